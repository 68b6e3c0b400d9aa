// The watch list's forms: the items, their check boxes and comments (KWSETWATCH), moves and deletes
// (KWMOVEWATCHLIST), adding and editing (W?, KWShowWatchSetWindow), sets and ".wat" files
// (KWSAVEDEBUGSETTING, KWLOADDEBUGSETTING, KWGETDEBUGSETTING). None needs GDB, so all of them work
// disconnected and while the target runs. Key ids are those of the view list's keys; indices count
// its items from 0. A change the window did not make itself is told with KWNotifyChangeWatchList,
// posted: "ADD,<i>", "DEL,<i>", "CLEAR", "LOAD" or "CHANGE,<i>".
#include "components/target/TargetSock.h"
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/ui/WatchSetDialog.h"
#include "components/target/watch/NodeKeys.h"
#include "components/target/watch/WatchComments.h"
#include "components/target/watch/WatchFiles.h"
#include "components/target/watch/WatchList.h"
#include "components/target/watch/WatchSetRequest.h"
#include "components/target/watch/WatchSettings.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"

#include <algorithm>

using namespace kwtarget;
using namespace kwforms;

namespace {

// The first word of a form's arguments (leading blanks dropped) and the rest after its comma, as it is.
struct KWFormWords {
    std::u16string word; // lower case
    std::u16string_view rest;
};

KWFormWords FormWords(const char16_t* arguments) {
    const std::u16string_view text = TrimBlanks(arguments);
    const std::size_t comma = text.find(u',');
    return {ToLowerAscii(TrimBlanks(text.substr(0, comma))),
            comma == std::u16string_view::npos ? std::u16string_view() : text.substr(comma + 1)};
}

std::u16string Numbered(std::u16string_view text, int32_t number) {
    CKWStr line(text);
    line.AppendInt(number);
    return std::u16string(line.View());
}

void NotifyList(CTargetSock& target, std::u16string_view action, int32_t projectId,
                std::optional<int32_t> index = std::nullopt) {
    const std::u16string argument =
        index ? Numbered(std::u16string(action) + u",", *index) : std::u16string(action);
    Post(&target, u"KWNotifyChangeWatchList", argument.c_str(), projectId);
}

// The top item of a key id; nothing with the reason in result.
std::optional<int32_t> ItemOfKey(const CWatchList& list, std::u16string_view text, CKWStr& result) {
    const std::optional<int32_t> key = KeyIdOf(text);
    const std::optional<int32_t> index = key ? list.IndexOf(*key) : std::nullopt;
    if (!index)
        Refuse(result, CalcMessage(u"Watch_Unknown_Key", TrimBlanks(text)));
    return index;
}

// A zero-based index of the list; nothing with the reason in result.
std::optional<int32_t> ItemAt(const CWatchList& list, std::u16string_view text, CKWStr& result) {
    const std::optional<uint64_t> index = WholeDigits(TrimBlanks(text), 10, 10);
    if (!index || *index >= uint64_t(list.Count())) {
        Refuse(result, CalcMessage(u"Watch_Index_Out_Of_Range", TrimBlanks(text)));
        return std::nullopt;
    }
    return int32_t(*index);
}

// A file name, its double quotes taken away.
std::string FileNamed(std::u16string_view text) { return Utf16ToUtf8(WithoutQuotes(TrimBlanks(text))); }

// ---- KWSETWATCH

using KWWatchForm = int32_t (*)(CTargetSock& target, std::u16string_view rest, CKWStr& result,
                                int32_t projectId);

// "/CHECK,<id>" => "true" or "false"
int32_t Check(CTargetSock&, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    const CWatchList list = CWatchList::Of(projectId);
    const std::optional<int32_t> index = ItemOfKey(list, rest, result);
    if (!index)
        return kKWRefused;
    return Answer(result, list.Item(*index).check == u"true" ? u"true" : u"false");
}

template <bool on>
int32_t CheckOnOff(CTargetSock& target, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    CWatchList list = CWatchList::Of(projectId);
    const std::optional<int32_t> index = ItemOfKey(list, rest, result);
    if (!index)
        return kKWRefused;
    list.SetCheck(*index, on);
    NotifyList(target, u"CHANGE", projectId, *index);
    return kKWDone;
}

// A node's key of the watch window (a top item or a child below one); nothing with the reason in
// result.
std::optional<int32_t> LiveKey(std::u16string_view text, CKWStr& result, int32_t projectId) {
    const std::optional<int32_t> key = KeyIdOf(text);
    if (key && IsWindowNodeKey(KWWatchWindow::Watch, *key, projectId) && KWDatabase().HasValue(*key, u"NodeName"))
        return key;
    Refuse(result, CalcMessage(u"Watch_Unknown_Key", TrimBlanks(text)));
    return std::nullopt;
}

// Sets the comment of a name, or removes it when text is empty.
void ChangeComment(const std::u16string& name, std::u16string_view text, int32_t projectId) {
    const CWatchList list = CWatchList::Of(projectId);
    CWatchComments comments(list.SettingsKey());
    if (text.empty())
        comments.Remove(name, list.ViewTop());
    else
        comments.Set({name, std::u16string(text)}, list.ViewTop());
}

// Whether a comment form names a node by its key ("/KEYID<id>") rather than by its name.
bool ByKey(std::u16string_view rest) { return ToLowerAscii(TrimBlanks(rest)).starts_with(u"/keyid"); }

// "/SETCOMMENT,/KEYID<id>,<text>": the text is the rest of the line; a comma in it would split the
// comment file's line, so it is refused. "/SETCOMMENT,<name>,<text>" (the comment list's): the name is
// everything up to the last comma, as the comment file splits its lines.
int32_t SetComment(CTargetSock&, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    if (!ByKey(rest)) {
        const std::size_t last = rest.rfind(u',');
        if (last == std::u16string_view::npos || TrimBlanks(rest.substr(0, last)).empty())
            return Refuse(result, CalcMessage(u"Watch_Unknown_Key", rest));
        ChangeComment(std::u16string(rest.substr(0, last)), rest.substr(last + 1), projectId);
        return kKWDone;
    }
    const std::size_t comma = rest.find(u',');
    const std::optional<int32_t> key = LiveKey(rest.substr(0, comma), result, projectId);
    if (!key)
        return kKWRefused;
    const std::u16string_view text =
        comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
    if (text.find(u',') != std::u16string_view::npos)
        return Refuse(result, CalcMessage(u"Comma_Notuse_In_Comment"));
    ChangeComment(NamePath(*key), text, projectId);
    return kKWDone;
}

// "/DELCOMMENT,/KEYID<id>" or "/DELCOMMENT,<name>"
int32_t DeleteComment(CTargetSock&, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    if (!ByKey(rest)) {
        if (TrimBlanks(rest).empty())
            return Refuse(result, CalcMessage(u"Watch_Unknown_Key", rest));
        ChangeComment(std::u16string(rest), {}, projectId);
        return kKWDone;
    }
    const std::optional<int32_t> key = LiveKey(rest.substr(0, rest.find(u',')), result, projectId);
    if (!key)
        return kKWRefused;
    ChangeComment(NamePath(*key), {}, projectId);
    return kKWDone;
}

// "/GETCOMMENT" => "<name>,<comment>" lines
int32_t GetComments(CTargetSock&, std::u16string_view, CKWStr& result, int32_t projectId) {
    return Answer(result, CommentLines(CWatchComments(CWatchList::Of(projectId).SettingsKey()).All()));
}

// "/SAVECOMMENT,<file>"
int32_t SaveComments(CTargetSock&, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    if (TrimBlanks(rest).empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    std::u16string why;
    if (!SaveCommentFile(FileNamed(rest), CWatchComments(CWatchList::Of(projectId).SettingsKey()).All(), why))
        return Refuse(result, why);
    return kKWDone;
}

// "/LOADCOMMENT,<file>": the file's comments join the kept ones, replacing those of the same names.
int32_t LoadComments(CTargetSock&, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    if (TrimBlanks(rest).empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    std::u16string why;
    const std::optional<std::vector<KWComment>> loaded = LoadCommentFile(FileNamed(rest), why);
    if (!loaded)
        return Refuse(result, why);
    const CWatchList list = CWatchList::Of(projectId);
    CWatchComments comments(list.SettingsKey());
    for (const KWComment& comment : *loaded)
        comments.Set(comment, list.ViewTop());
    return kKWDone;
}

struct KWWatchSubForm {
    std::u16string_view word;
    KWWatchForm run;
};

constexpr KWWatchSubForm kSetWatchForms[] = {
    {u"/check", &Check},
    {u"/checkon", &CheckOnOff<true>},
    {u"/checkoff", &CheckOnOff<false>},
    {u"/setcomment", &SetComment},
    {u"/delcomment", &DeleteComment},
    {u"/getcomment", &GetComments},
    {u"/savecomment", &SaveComments},
    {u"/loadcomment", &LoadComments},
};

int32_t SetWatch(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    const KWFormWords words = FormWords(arguments);
    for (const KWWatchSubForm& form : kSetWatchForms)
        if (form.word == words.word)
            return form.run(target, words.rest, result, projectId);
    return kKWUnknown;
}

// ---- KWMOVEWATCHLIST

// "/moveup,<i>", "/movedown,<i>": the item changes place with its neighbour; nothing at the ends.
int32_t MoveBy(CTargetSock& target, std::u16string_view rest, int32_t delta, CKWStr& result,
               int32_t projectId) {
    CWatchList list = CWatchList::Of(projectId);
    const std::optional<int32_t> index = ItemAt(list, rest, result);
    if (!index)
        return kKWRefused;
    const int32_t other = *index + delta;
    if (other < 0 || other >= list.Count())
        return kKWDone;
    list.Swap(*index, other);
    NotifyList(target, u"LOAD", projectId);
    return kKWDone;
}

// "/DEL,<i>" or "/DEL,*"
int32_t Delete(CTargetSock& target, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    CWatchList list = CWatchList::Of(projectId);
    if (TrimBlanks(rest) == u"*") {
        list.Clear();
        NotifyList(target, u"CLEAR", projectId);
        return kKWDone;
    }
    const std::optional<int32_t> index = ItemAt(list, rest, result);
    if (!index)
        return kKWRefused;
    list.Remove(*index);
    NotifyList(target, u"DEL", projectId, *index);
    return kKWDone;
}

// "<key id>,<key id>": the window that sends it has swapped its nodes already, so nothing is told.
int32_t SwapKeys(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    CWatchList list = CWatchList::Of(projectId);
    const std::size_t comma = arguments.find(u',');
    if (comma == std::u16string_view::npos)
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    const std::optional<int32_t> first = ItemOfKey(list, arguments.substr(0, comma), result);
    const std::optional<int32_t> second =
        first ? ItemOfKey(list, arguments.substr(comma + 1), result) : std::nullopt;
    if (!second)
        return kKWRefused;
    list.Swap(*first, *second);
    return kKWDone;
}

int32_t MoveWatchList(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    const KWFormWords words = FormWords(arguments);
    if (words.word == u"/moveup")
        return MoveBy(target, words.rest, -1, result, projectId);
    if (words.word == u"/movedown")
        return MoveBy(target, words.rest, +1, result, projectId);
    if (words.word == u"/del")
        return Delete(target, words.rest, result, projectId);
    if (words.word.starts_with(u'/'))
        return kKWUnknown;
    return SwapKeys(TrimBlanks(arguments), result, projectId);
}

// ---- Adding and editing

// Adds item; its index.
int32_t Add(CTargetSock& target, const KWKeptItem& item, CKWStr& result, int32_t projectId) {
    const int32_t index = CWatchList::Of(projectId).Append(item);
    NotifyList(target, u"ADD", projectId, index);
    result.AppendInt(index);
    return kKWDone;
}

// "W? <expression>" => the new item's index
int32_t WatchExpression(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    KWKeptItem item;
    item.nodeName = TrimBlanks(arguments);
    std::u16string why;
    const std::optional<KWKeptItem> checked = CheckedItem(std::move(item), why);
    return checked ? Add(target, *checked, result, projectId) : Refuse(result, why);
}

// "[/KEYID<id>,][/Expr=<e>][,/Kind=<kind>][,/Count=<n>][,/Radix=<r>][,/Func=<f>][,/File=<f>]" => the
// item's index. Without /Expr= the dialog asks, starting from the edited item or the words given.
int32_t ShowWatchSet(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    std::u16string why;
    const std::optional<KWWatchSetRequest> request = ParseWatchSetRequest(arguments, why);
    if (!request)
        return Refuse(result, why);
    CWatchList list = CWatchList::Of(projectId);
    const std::optional<int32_t> edited = request->key != 0 ? list.IndexOf(request->key) : std::nullopt;
    if (request->key != 0 && !edited)
        return Refuse(result, CalcMessage(u"Watch_Unknown_Key", Numbered(u"", request->key)));
    const KWKeptItem start = MergedItem(*request, edited ? list.Item(*edited) : KWKeptItem{});
    if (!request->expression)
        return ShowWatchSetDialog(&target, request->key, start, result, projectId);
    const std::optional<KWKeptItem> item = CheckedItem(start, why);
    if (!item)
        return Refuse(result, why);
    if (!edited)
        return Add(target, *item, result, projectId);
    list.Change(*edited, *item);
    NotifyList(target, u"CHANGE", projectId, *edited);
    result.AppendInt(*edited);
    return kKWDone;
}

// ---- Sets and files

// "Watch,<n>" or "Watch,/F<file>": the set's number or the file; nothing for another kind than Watch
// (unknown is set), or with the reason in result.
struct KWSetPlace {
    int set = 0;
    std::string file;
};

std::optional<KWSetPlace> SetPlace(const char16_t* arguments, CKWStr& result, bool& unknown) {
    const KWFormWords words = FormWords(arguments);
    unknown = words.word != u"watch";
    if (unknown)
        return std::nullopt;
    const std::vector<std::u16string_view> rest = SplitTopLevel(words.rest);
    const std::u16string_view place = rest.empty() ? std::u16string_view() : rest.front();
    if (place.size() > 2 && SameTextNoCase(place.substr(0, 2), u"/F"))
        return KWSetPlace{0, FileNamed(place.substr(2))};
    const std::optional<uint64_t> set = WholeDigits(place, 10, 1);
    if (!set || *set < 1 || *set > uint64_t(kWatchSets)) {
        Refuse(result, CalcMessage(u"Watch_Bad_Set", place));
        return std::nullopt;
    }
    return KWSetPlace{int(*set), {}};
}

// "Watch,<n>" or "Watch,/F<file>"
int32_t SaveSetting(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    bool unknown = false;
    const std::optional<KWSetPlace> place = SetPlace(arguments, result, unknown);
    if (!place)
        return unknown ? kKWUnknown : kKWRefused;
    const CWatchList list = CWatchList::Of(projectId);
    if (place->set != 0) {
        SaveSet(list, place->set);
        return kKWDone;
    }
    std::u16string why;
    return SaveWatchFile(place->file, list.Items(), why) ? kKWDone : Refuse(result, why);
}

// "Watch,<n>" or "Watch,/F<file>": the list replaced, every item checked first.
int32_t LoadSetting(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    bool unknown = false;
    const std::optional<KWSetPlace> place = SetPlace(arguments, result, unknown);
    if (!place)
        return unknown ? kKWUnknown : kKWRefused;
    CWatchList list = CWatchList::Of(projectId);
    std::u16string why;
    std::optional<std::vector<KWKeptItem>> items =
        place->set != 0 ? SetItems(list, place->set) : LoadWatchFile(place->file, why);
    if (!items && place->set != 0)
        why = CalcMessage(u"Watch_No_Set", Numbered(u"", place->set));
    if (!items)
        return Refuse(result, why);
    for (KWKeptItem& item : *items) {
        std::optional<KWKeptItem> checked = CheckedItem(item, why);
        if (!checked)
            return Refuse(result, why);
        item = std::move(*checked);
    }
    list.Replace(*items);
    NotifyList(target, u"LOAD", projectId);
    return kKWDone;
}

// "Watch,<n>[,/CHECK]" => "True" when set n was saved (with /CHECK: and holds an item), else "False"
int32_t GetSetting(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    bool unknown = false;
    const std::optional<KWSetPlace> place = SetPlace(arguments, result, unknown);
    if (!place)
        return unknown ? kKWUnknown : kKWRefused;
    if (place->set == 0)
        return Refuse(result, CalcMessage(u"Watch_Bad_Set", u"/F"));
    const std::optional<std::vector<KWKeptItem>> items = SetItems(CWatchList::Of(projectId), place->set);
    const std::vector<std::u16string_view> words = SplitTopLevel(FormWords(arguments).rest);
    const bool withItems = words.size() > 1 && SameTextNoCase(words[1], u"/CHECK");
    return Answer(result, items && (!withItems || !items->empty()) ? u"True" : u"False");
}

constexpr KWTargetCommand kCommands[] = {
    {u"KWSETWATCH", &SetWatch,
     u"KWSETWATCH /CHECK,<key id> => true|false; /CHECKON,<key id>; /CHECKOFF,<key id>; "
     u"/SETCOMMENT,/KEYID<id>|<name>,<text>; "
     u"/DELCOMMENT,/KEYID<id>|<name>; /GETCOMMENT => <name>,<comment> lines; /SAVECOMMENT,<file>; "
     u"/LOADCOMMENT,<file>"},
    {u"KWMOVEWATCHLIST", &MoveWatchList,
     u"KWMOVEWATCHLIST <key id>,<key id>: swaps two items; /moveup,<index>; /movedown,<index>; /DEL,<index>; "
     u"/DEL,*"},
    {u"W?", &WatchExpression, u"W? <expression> => <index>: adds the expression to the watch list"},
    {u"KWShowWatchSetWindow", &ShowWatchSet,
     u"KWShowWatchSetWindow "
     u"[/KEYID<id>,][/Expr=<expression>][,/Kind=SYMBOL|BYTE|WORD|DWORD|ASCII|FLOAT][,/Count=<n>]"
     u"[,/Radix=DEC|UDEC|OCT|BIN|HEX][,/Func=<function>][,/File=<file>] => <index>: adds or edits an item "
     u"(the dialog without /Expr=)"},
    {u"KWSAVEDEBUGSETTING", &SaveSetting,
     u"KWSAVEDEBUGSETTING Watch,{<1..3> | /F<file>}: saves the watch list as a set or a .wat file"},
    {u"KWLOADDEBUGSETTING", &LoadSetting,
     u"KWLOADDEBUGSETTING Watch,{<1..3> | /F<file>}: replaces the watch list with a set or a .wat file"},
    {u"KWGETDEBUGSETTING", &GetSetting,
     u"KWGETDEBUGSETTING Watch,<1..3>[,/CHECK] => True|False: whether the set exists (holds an item)"},
};

} // namespace

std::span<const KWTargetCommand> WatchListCommands() { return kCommands; }
