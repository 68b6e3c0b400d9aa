// WInfo: scripts and other components query and drive the watch window. The first field is the option;
// the list-tree component hands the whole argument here.
#include "WInfoCommand.h"

#include "WatchCtrl.h"
#include "WatchOutputFile.h"
#include "WatchPopupTable.h"
#include "WatchText.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "debugwin/MemValueText.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::u16string>;

// Options match without regard to case, so "/gettext" picks the same form as "/GetText".
bool Is(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }

// Splits at every comma and trims each field, so fields[0] always exists: an empty argument gives
// one empty field, and " /moveup , 2" gives "/moveup" and "2". Empty fields are kept, so "a,,b"
// gives three fields.
Fields Split(const CKWStr& arguments) {
    Fields fields;
    for (std::u16string_view rest = arguments.View();;) {
        const std::size_t comma = rest.find(u',');
        fields.emplace_back(TrimBlanks(rest.substr(0, comma)));
        if (comma == std::u16string_view::npos)
            return fields;
        rest.remove_prefix(comma + 1);
    }
}

// An absent field reads as an empty view, so forms can ask for any field without checking the
// count first.
std::u16string_view Field(const Fields& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::u16string_view();
}

// -10 naming the option's arguments the form could not take.
int32_t Refuse(const Fields& fields, CKWStr& result) {
    // The second and later fields are joined again with commas, so "/save,7" is answered as the
    // translated message, then " /save", then ",7". An option given alone gets no comma.
    std::u16string given;
    for (std::size_t i = 1; i < fields.size(); ++i)
        given += (i > 1 ? u"," : u"") + fields[i];
    result = CKWStrDic::Instance().Translate(u"WInfo_Bad_Argument");
    (result += u" ") += Field(fields, 0);
    if (!given.empty())
        (result += u",") += given;
    return kKWRefused;
}

int32_t GetText(CWatchCtrl& watch, const Fields&, CKWStr& result) {
    // The text covers every node, not only the shown ones.
    result = WatchTreeText(watch, KWWatchNodes::All);
    return kKWDone;
}

int32_t FullExpand(CWatchCtrl& watch, const Fields&, CKWStr&) {
    watch.ExpandAll(false);
    return kKWDone;
}

int32_t FullExpandAll(CWatchCtrl& watch, const Fields&, CKWStr&) {
    watch.ExpandAll(true);
    return kKWDone;
}

// "/radix" answers 10 for DEC, 16 for HEX and "10(16)" for any other radix setting, including
// none. "/display" lists the view options that read "true", joined by " + ": char and type on
// gives "char + type", and none on gives empty text. Any other word is refused.
int32_t PopStatus(CWatchCtrl& watch, const Fields& fields, CKWStr& result) {
    const std::u16string_view what = Field(fields, 1);
    if (Is(what, u"/radix")) {
        const CKWStr radix = watch.ViewOption(u"Radix");
        result = Is(radix.View(), u"DEC") ? u"10" : Is(radix.View(), u"HEX") ? u"16" : u"10(16)";
        return kKWDone;
    }
    if (!Is(what, u"/display"))
        return Refuse(fields, result);
    static constexpr std::pair<const char16_t*, const char16_t*> kOptions[] = {
        {u"ViewChar", u"char"}, {u"ViewAddress", u"address"}, {u"ViewType", u"type"}};
    result = CKWStr();
    for (const auto& [option, word] : kOptions) {
        if (!Is(watch.ViewOption(option).View(), u"true"))
            continue;
        if (!result.IsEmpty())
            result += u" + ";
        result += word;
    }
    return kKWDone;
}

// The index must be a non-negative decimal number. An index past the last top item still answers
// done, without moving anything.
template <int delta>
int32_t Move(CWatchCtrl& watch, const Fields& fields, CKWStr& result) {
    const std::optional<int64_t> index = kwmemtext::ParseTyped(Field(fields, 1), 10);
    if (!index || *index < 0)
        return Refuse(fields, result);
    if (*index < int64_t(watch.Roots().size()))
        watch.MoveTop(int(*index), delta); // nothing at the ends
    return kKWDone;
}

// Only sets 1 to 3 are accepted. The host gets "Watch,<n>", and its return code and answer text
// come straight back as this command's own.
template <bool save>
int32_t Set(CWatchCtrl&, const Fields& fields, CKWStr& result) {
    const std::optional<int64_t> set = kwmemtext::ParseTyped(Field(fields, 1), 10);
    if (!set || *set < 1 || *set > 3)
        return Refuse(fields, result);
    CKWStr arguments(u"Watch,");
    arguments.AppendInt(int32_t(*set));
    return SendAsHost(save ? u"KWSAVEDEBUGSETTING" : u"KWLOADDEBUGSETTING", arguments.c_str(), &result);
}

// Refused when the window has no actions, or when PopupCommand declines the id. PopupCommand
// answers true even for a disabled item, so a disabled copy still reads as done.
template <int32_t command>
int32_t Popup(CWatchCtrl& watch, const Fields&, CKWStr&) {
    return watch.Actions() != nullptr && watch.Actions()->PopupCommand(command) ? kKWDone : kKWRefused;
}

// At least three fields are needed: "/FileOutPut,a,b.txt,All" gives the file "a,b.txt" and the
// kind "All". With two fields the kind stays empty and the command is refused.
int32_t FileOutput(CWatchCtrl&, const Fields& fields, CKWStr& result) {
    // The file may hold commas: the kind is the last field.
    std::u16string file;
    for (std::size_t i = 1; i + 1 < fields.size(); ++i)
        file += (i > 1 ? u"," : u"") + fields[i];
    const std::u16string_view kind =
        fields.size() > 2 ? std::u16string_view(fields.back()) : std::u16string_view();
    if (file.empty() || kind.empty() || (!Is(kind, u"DisplayOnly") && !Is(kind, u"All")))
        return Refuse(fields, result);
    // The settings are read first, so any fields not set here keep their stored values. Output
    // then overwrites the file and continues at every refresh.
    KWWatchOutputSettings settings = KWWatchOutputSettings::Read();
    settings.fileName = file;
    settings.overWrite = true;
    settings.outputType = Is(kind, u"All") ? u"All" : u"Disp";
    settings.continueOutput = true;
    settings.Store();
    return kKWDone;
}

using Form = int32_t (*)(CWatchCtrl&, const Fields&, CKWStr&);

// Scanned in order by WInfoCommand, and the first entry whose word matches field 0 takes the whole
// field list.
constexpr std::pair<const char16_t*, Form> kForms[] = {
    {u"/GetText", &GetText},
    {u"/FullExpand", &FullExpand},
    {u"/FullExpandAll", &FullExpandAll},
    {u"/GetPopStatus", &PopStatus},
    {u"/moveup", &Move<-1>},
    {u"/movedown", &Move<1>},
    {u"/save", &Set<true>},
    {u"/Load", &Set<false>},
    {u"/PageCopy", &Popup<POP_PageCopy>},
    {u"/CopyAll", &Popup<POP_CopyAllVisibleNode>},
    {u"/FileOutPut", &FileOutput},
};

} // namespace

// An option that is absent from the table gives kKWUnknown and leaves result untouched. This keeps
// it apart from kKWRefused, which means a known option with bad arguments.
int32_t WInfoCommand(CWatchCtrl& watch, const CKWStr& arguments, CKWStr& result) {
    const Fields fields = Split(arguments);
    for (const auto& [word, form] : kForms)
        if (Is(Field(fields, 0), word))
            return form(watch, fields, result);
    return kKWUnknown;
}
