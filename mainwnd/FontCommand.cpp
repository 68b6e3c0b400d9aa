// KWFont: the font table. Registrations take one record per line ("/AddList,<lines>" with "<win>,
// <wincap>,<target>,<tgtcap>,<default font names>,<size>,<style>,<color>,<bgcolor>,<fixedPitch>,
// <styleOption>"); a change, /Init, /Adjust and an import post KWNotifyFontAdjusted, changes and /Init
// store the table. A font name holding a comma or a line break is refused: it would break the stored
// line.
#include "KWCustomDialogs.h"
#include "KWCustomForms.h"
#include "KWFontTable.h"
#include "MainWindowCommands.h"

#include "services/KWStrDic.h"

#include <utility>

namespace {

using Forms = KWCustomForms<CKWFontTable, kKWFontsAdjusted>;
constexpr auto Rest = &Forms::Rest;
constexpr auto PostAdjusted = &Forms::PostAdjusted;

CKWFontTable& Table() { return CKWFontTable::Instance(); }

std::vector<std::u16string> Fields(std::u16string_view text) { return kwcustomfile::Fields(text); }

// Each non-blank line is registered on its own; a bad line makes the answer kKWRefused, but the
// lines after it are still registered.
int32_t Register(std::u16string_view lines) {
    int32_t code = kKWDone;
    ForEachLine(lines, [&](std::u16string_view line) {
        if (TrimBlanks(line).empty())
            return;
        const std::vector<std::u16string> fields = Fields(line);
        // A line needs exactly 11 fields; the values are read from field 4 on, starting with the
        // default font names.
        std::optional<KWFontValues> defaults = fields.size() == 11 ? KWFontValues::From(fields, 4) : std::nullopt;
        if (!defaults) {
            code = kKWRefused;
            return;
        }
        KWFontRecord record;
        record.window = CKWStr(fields[0]);
        // Only the two captions go through the dictionary; the window and target names are kept as
        // written.
        record.windowCaption = CKWStrDic::Instance().Translate(fields[1]);
        record.name = CKWStr(fields[2]);
        record.caption = CKWStrDic::Instance().Translate(fields[3]);
        // The font names move into defaultNames and defaults->name is left empty before the rest
        // of the values move into the record.
        record.defaultNames = std::exchange(defaults->name, CKWStr());
        record.defaults = std::move(*defaults);
        if (!Table().Register(std::move(record)))
            code = kKWRefused;
    });
    return code;
}

int32_t AddList(const KWCommandCall& call) { return Register(Rest(call)); }

int32_t AddOne(const KWCommandCall& call) {
    const std::u16string_view rest = Rest(call);
    // Only the first line counts; without a line break find answers npos and substr keeps the
    // whole text.
    return Register(rest.substr(0, rest.find(u'\n')));
}

int32_t ChangeIn(std::u16string_view window, const std::vector<std::u16string>& fields, std::size_t first) {
    // The target name is fields[first] and the values follow it, so "/Change" reads them from
    // field 1 and "/ChangeWin" from field 2.
    const std::optional<KWFontValues> values = KWFontValues::From(fields, first + 1);
    if (!values || !Table().Change(window, fields[first], *values))
        return kKWRefused;
    // The table is stored and the adjustment posted only after a change succeeds.
    Table().Store();
    PostAdjusted();
    return kKWDone;
}

// "<win>,<target>,<font name>,<size>,<style>,<color>,<bgcolor>,<fixedPitch>,<styleOption>".
int32_t ChangeWin(const KWCommandCall& call) {
    const std::vector<std::u16string> fields = Fields(Rest(call));
    // Nine fields: the window, the target and seven values.
    return fields.size() == 9 ? ChangeIn(fields[0], fields, 1) : kKWRefused;
}

// The same without the window: window "all".
int32_t Change(const KWCommandCall& call) { return ChangeIn(kKWAllWindows, Fields(Rest(call)), 0); }

int32_t Get(const KWCommandCall& call) {
    const std::vector<std::u16string> fields = Fields(Rest(call));
    if (fields.size() != 2)
        return kKWRefused;
    // An unknown window or target leaves the result empty and still answers kKWDone.
    if (const KWFontRecord* record = Table().Find(fields[0], fields[1]))
        call.result = Table().Effective(*record).Answer();
    return kKWDone;
}

int32_t Lang(const KWCommandCall& call) {
    // A blank argument reads the language; any other text sets it, without storing the table or
    // posting.
    const std::u16string_view language = TrimBlanks(Rest(call));
    if (language.empty()) {
        call.result = Table().Language();
        return kKWDone;
    }
    Table().SetLanguage(CKWStr(language));
    return kKWDone;
}

int32_t Init(const KWCommandCall&) {
    Table().Init();
    Table().Store();
    PostAdjusted();
    return kKWDone;
}

int32_t Import(const KWCommandCall& call) {
    // A refused import answers kKWRefused; unlike a change, an import posts the adjustment without
    // storing the table.
    const std::optional<std::vector<std::u16string>> lines = kwcustomfile::ImportForm(call, Rest(call));
    if (!lines)
        return kKWRefused;
    Table().Import(*lines);
    PostAdjusted();
    return kKWDone;
}

// "/ShowDialog[,<window>]": at the window's text areas when one is named (a list window's Customize).
int32_t ShowDialog(const KWCommandCall& call) {
    // The window name is trimmed; without a second token the dialog gets an empty window name.
    return OpenKWCustomDialog(KWCustomDialog::Fonts, call.Count() > 1 ? CKWStr(TrimBlanks(call.Token(1))) : CKWStr());
}

constexpr KWSubCommand kForms[] = {
    {u"/Add", KWWhere::First, &AddOne},
    {u"/AddList", KWWhere::First, &AddList},
    {u"/ChangeWin", KWWhere::First, &ChangeWin},
    {u"/Change", KWWhere::First, &Change},
    {u"/Get", KWWhere::First, &Get},
    {u"/GetAllName", KWWhere::First, &Forms::GetAllName<false>},
    {u"/GetAllName2", KWWhere::First, &Forms::GetAllName<true>},
    {u"/Lang", KWWhere::First, &Lang},
    {u"/Backup", KWWhere::First, &Forms::Backup},
    {u"/Recover", KWWhere::First, &Forms::Recover},
    {u"/Export", KWWhere::First, &Forms::Export},
    {u"/Import", KWWhere::First, &Import},
    {u"/Adjust", KWWhere::First, &Forms::Adjust},
    {u"/Init", KWWhere::First, &Init},
    {u"/ReloadDBData", KWWhere::First, &Forms::ReloadDBData},
    {u"/ShowDialog", KWWhere::First, &ShowDialog},
};
constexpr KWCommandTable kTable{kForms, nullptr, 2, true};

} // namespace

// The first argument is not used; the dispatch receives the arguments, the result, the project and
// the requester.
int32_t KWFontCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
