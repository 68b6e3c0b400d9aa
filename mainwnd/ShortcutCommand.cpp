// KWShortcut: the shortcut table. Registrations take one record per line ("/AddList,<lines>");
// changes answer -10 with the conflicting record "<window>,<menu>,<shortcut>"; /Type, /Init, /Adjust
// and an import store the table and post KWNotifyShortcutAdjusted.
#include "KWCustomDialogs.h"
#include "KWCustomForms.h"
#include "KWShortcutTable.h"
#include "MainWindowCommands.h"

#include "services/KWStrDic.h"

namespace {

using Forms = KWCustomForms<CKWShortcutTable, kKWShortcutsAdjusted>;
// These shared helpers are bound to the shortcut table and to the kKWShortcutsAdjusted
// notification.
constexpr auto Rest = &Forms::Rest;
constexpr auto PostAdjusted = &Forms::PostAdjusted;

CKWShortcutTable& Table() { return CKWShortcutTable::Instance(); }

std::vector<std::u16string> Fields(std::u16string_view text) { return kwcustomfile::Fields(text); }

// "<win>,<wincap>,<menu>,<menucap>[,<default>]", bound ones led by "<window handle>,<command id>".
int32_t Register(std::u16string_view lines, bool bound, bool main) {
    // Each non-blank line becomes one record. A bad line makes the whole answer -10, but the other
    // lines are still registered.
    int32_t code = kKWDone;
    ForEachLine(lines, [&](std::u16string_view line) {
        if (TrimBlanks(line).empty())
            return;
        const std::vector<std::u16string> fields = Fields(line);
        // Bound lines carry a handle and an id first, which shifts the four or five fields by two.
        // For example, "12,3,edit,Edit,copy,Copy" has 6 fields with first = 2, inside the allowed
        // 6..7.
        const std::size_t first = bound ? 2 : 0;
        KWShortcutRecord record;
        bool valid = fields.size() >= first + 4 && fields.size() <= first + 5;
        if (valid && bound) {
            // The window handle must be non-zero. The id defaults to -1, so an id that does not
            // parse rejects the line.
            record.boundWindow = ParseWholeNumber(CKWStr(fields[0]).c_str(), 0, 0);
            record.commandId = ParseWholeNumber(CKWStr(fields[1]).c_str(), 0, -1);
            valid = record.boundWindow != 0 && record.commandId >= 0;
        }
        if (valid) {
            record.window = CKWStr(fields[first]);
            // Captions are translated through the string dictionary, while window and menu names
            // are kept as given.
            record.windowCaption = CKWStrDic::Instance().Translate(fields[first + 1]);
            record.name = CKWStr(fields[first + 2]);
            record.caption = CKWStrDic::Instance().Translate(fields[first + 3]);
            if (fields.size() == first + 5)
                record.defaults = CKWStr(fields[first + 4]);
            record.main = main;
        }
        // Because of the short-circuit, an invalid record never reaches the table.
        if (!valid || !Table().Register(std::move(record)))
            code = kKWRefused;
    });
    return code;
}

template <bool bound, bool main>
int32_t AddList(const KWCommandCall& call) {
    return Register(Rest(call), bound, main);
}

// One record: only the first line counts.
template <bool bound>
int32_t AddOne(const KWCommandCall& call) {
    const std::u16string_view rest = Rest(call);
    // Without a newline, find gives npos and the whole text is used.
    return Register(rest.substr(0, rest.find(u'\n')), bound, false);
}

int32_t ChangeIn(const KWCommandCall& call, std::u16string_view window, std::u16string_view menu, std::u16string_view shortcut) {
    // Only a conflict writes the conflicting record into the result. Any other outcome except Done
    // answers -10 and leaves the result untouched.
    const CKWShortcutTable::ChangeOutcome outcome = Table().Change(window, menu, CKWStr(shortcut));
    if (outcome.kind == CKWShortcutTable::ChangeOutcome::Kind::Conflict)
        call.result = outcome.conflict;
    return outcome.kind == CKWShortcutTable::ChangeOutcome::Kind::Done ? kKWDone : kKWRefused;
}

// "<win>,<menu>,<shortcut>"; an empty shortcut clears.
int32_t ChangeWin(const KWCommandCall& call) {
    const std::vector<std::u16string> fields = Fields(Rest(call));
    if (fields.size() < 2 || fields.size() > 3)
        return kKWRefused;
    // With only two fields the shortcut is empty, which clears it.
    return ChangeIn(call, fields[0], fields[1], fields.size() == 3 ? std::u16string_view(fields[2]) : std::u16string_view());
}

// "<menu>,<shortcut>" of window "all".
int32_t Change(const KWCommandCall& call) {
    const std::vector<std::u16string> fields = Fields(Rest(call));
    if (fields.empty() || fields.size() > 2)
        return kKWRefused;
    return ChangeIn(call, kKWAllWindows, fields[0], fields.size() == 2 ? std::u16string_view(fields[1]) : std::u16string_view());
}

template <bool defaults>
int32_t Get(const KWCommandCall& call) {
    const std::vector<std::u16string> fields = Fields(Rest(call));
    if (fields.size() != 2)
        return kKWRefused;
    // An unknown record still answers done, with the result unchanged.
    if (const KWShortcutRecord* record = Table().Find(fields[0], fields[1]))
        call.result = defaults ? record->defaults : record->current;
    return kKWDone;
}

int32_t Type(const KWCommandCall& call) {
    const std::u16string_view type = TrimBlanks(Rest(call));
    if (type.empty()) {
        call.result = Table().Type();
        return kKWDone;
    }
    // The comparison runs before SetType, so the notification is posted only when the canonical
    // type really changes. Setting the same type again posts nothing.
    const bool changes = CKWShortcutTable::CanonicalType(type) != Table().Type();
    if (!Table().SetType(CKWStr(type)))
        return kKWRefused;
    if (changes)
        PostAdjusted();
    return kKWDone;
}

int32_t TypeList(const KWCommandCall& call) {
    // The result is "name:caption" pairs joined by commas, for example "a:A,b:B".
    for (const auto& [name, caption] : Table().Types()) {
        if (!call.result.IsEmpty())
            call.result += u",";
        call.result += name.View();
        call.result += u":";
        call.result += caption.View();
    }
    return kKWDone;
}

int32_t Init(const KWCommandCall&) {
    Table().Init();
    PostAdjusted();
    return kKWDone;
}

int32_t Import(const KWCommandCall& call) {
    // An import form that gives no lines is refused before the table is touched.
    const std::optional<std::vector<std::u16string>> lines = kwcustomfile::ImportForm(call, Rest(call));
    if (!lines)
        return kKWRefused;
    const std::vector<CKWStr> refused = Table().Import(*lines);
    // The notification is posted whether or not some lines were refused, since the accepted lines
    // may have changed the table.
    PostAdjusted();
    if (refused.empty())
        return kKWDone;
    // The answer is a translated heading followed by each refused line, one per line.
    call.result = CKWStrDic::Instance().Translate(u"Shortcut_Import_Refused");
    for (const CKWStr& line : refused) {
        call.result += u"\n";
        call.result += line.View();
    }
    return kKWRefused;
}

int32_t ShowDialog(const KWCommandCall&) { return OpenKWCustomDialog(KWCustomDialog::Shortcuts); }

constexpr KWSubCommand kForms[] = {
    {u"/Add", KWWhere::First, &AddOne<false>},
    {u"/AddList", KWWhere::First, &AddList<false, false>},
    {u"/AddListMain", KWWhere::First, &AddList<false, true>},
    {u"/AddCmd", KWWhere::First, &AddOne<true>},
    {u"/AddCmdList", KWWhere::First, &AddList<true, false>},
    {u"/AddCmdListMain", KWWhere::First, &AddList<true, true>},
    {u"/ChangeWin", KWWhere::First, &ChangeWin},
    {u"/Change", KWWhere::First, &Change},
    {u"/Get", KWWhere::First, &Get<false>},
    {u"/GetDefault", KWWhere::First, &Get<true>},
    {u"/GetAllName", KWWhere::First, &Forms::GetAllName<false>},
    {u"/GetAllName2", KWWhere::First, &Forms::GetAllName<true>},
    {u"/Type", KWWhere::First, &Type},
    {u"/TypeList", KWWhere::First, &TypeList},
    {u"/Backup", KWWhere::First, &Forms::Backup},
    {u"/Recover", KWWhere::First, &Forms::Recover},
    {u"/Export", KWWhere::First, &Forms::Export},
    {u"/Import", KWWhere::First, &Import},
    {u"/Adjust", KWWhere::First, &Forms::Adjust},
    {u"/Init", KWWhere::First, &Init},
    {u"/ReloadDBData", KWWhere::First, &Forms::ReloadDBData},
    {u"/ShowDialog", KWWhere::First, &ShowDialog},
};
// No default handler is given, so a form that matches none of these is not handled here.
constexpr KWCommandTable kTable{kForms, nullptr, 2, true};

} // namespace

int32_t KWShortcutCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
