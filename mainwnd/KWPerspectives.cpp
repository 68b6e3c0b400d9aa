/*
 * Keeps the layout records (a name, a phase and an arrangement text) and carries arrangements
 * between the frame, the registry, the \DB_APP values and settings texts. Record and Arrangement
 * read the frame's docking state and pane visibility into a record. Apply and RestoreDockingState
 * give a record back to the frame: they post the toolbar visibility for DelayedToolBarShow to
 * apply later, and they ask for panes the frame has not made yet. ChangePhase records the phase
 * being left as its _Anon layout before restoring the next phase's. WriteSettings, ReadSettings,
 * Export and Import move the records through settings texts and do nothing while no frame is set
 * or layouts are switched off.
 */
#include "KWPerspectives.h"

#include "core/KWNoCase.h"
#include "core/KWSettingsFile.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWRegistry.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

// Every name and phase comparison below goes through this, ignoring case, so "debug" and "Debug"
// are one phase.
constexpr NoCaseEqual SameName{};
// The registry key that keeps the pane and toolbar lists (KWPaneHide, KWPaneNames, KWToolBarHide,
// KWToolBarFloating, KWWinFloating) between runs.
constexpr char16_t kInfoKey[] = u"Software\\Corvane\\Kilnworks\\Studio5\\WinData\\KWMainApp\\Workspace\\KWInfo";

const CKWDBAccess& Db() { return KWDatabase(); }
// App reads a value of the \DB_APP root as text; SetApp writes one there.
CKWStr App(const char16_t* name) { return Db().GetAppStr(name); }
void SetApp(const char16_t* name, const CKWStr& value) { Db().SetValue(Db().Root(KWRoot::App), name, value.c_str()); }

// Joins names with bare commas: {"Output", "Watch"} gives "Output,Watch", and an empty vector
// gives an empty text.
CKWStr Joined(const std::vector<CKWStr>& names) {
    CKWStr text;
    for (const CKWStr& name : names) {
        if (!text.IsEmpty())
            text += u",";
        text += name.View();
    }
    return text;
}

// The entry of a comma-separated list that is name (ignoring case), as the list writes it.
std::optional<std::u16string_view> InList(std::u16string_view list, std::u16string_view name) {
    // Each entry runs up to the next comma (or the end) and is trimmed before comparing: the list
    // " Design, Debug " with the name "debug" answers "Debug".
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(u','), list.size());
        if (const std::u16string_view entry = TrimBlanks(list.substr(0, comma)); SameName(entry, name))
            return entry;
        // With no comma left, comma equals the size, and the min keeps comma + 1 from running past
        // the end; the view empties and the loop stops.
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return std::nullopt;
}

bool Listed(std::u16string_view list, std::u16string_view name) { return InList(list, name).has_value(); }

// names with the entries of a comma-separated list it does not hold yet (ignoring case) added.
std::vector<CKWStr> Merged(std::vector<CKWStr> names, std::u16string_view list) {
    // Order is kept and new entries are appended: {"Output"} with "output,Watch,,Watch" gives
    // {"Output", "Watch"}, because the blank entry and both repeats are skipped.
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(u','), list.size());
        const CKWStr name(TrimBlanks(list.substr(0, comma)));
        list.remove_prefix(std::min(comma + 1, list.size()));
        if (!name.IsEmpty() && std::none_of(names.begin(), names.end(), [&](const CKWStr& known) { return SameName(known.View(), name.View()); }))
            names.push_back(name);
    }
    return names;
}

// True when IsSwitchOn accepts the text stored under that key path and value name.
bool SettingOn(const char16_t* keyPath, const char16_t* name) { return IsSwitchOn(Db().GetStr(Db().GetKeyId(keyPath), name).View()); }

} // namespace

// Gives "<name>.<phase>", e.g. "_Anon.Debug". Take splits this at the last dot, so a name may hold
// dots but a phase may not.
CKWStr KWLayoutRecord::FullName() const {
    CKWStr full = name;
    full += u".";
    full += phase.View();
    return full;
}

// Made on the first call and shared afterwards; its records live until the program ends.
CKWPerspectives& CKWPerspectives::Instance() {
    static CKWPerspectives perspectives;
    return perspectives;
}

// A linear search that answers the first match. Put adds a record only when this finds none, so
// each name and phase pair has at most one record.
const KWLayoutRecord* CKWPerspectives::Find(const CKWStr& name, const CKWStr& phase) const {
    for (const KWLayoutRecord& record : m_records)
        if (SameName(record.name.View(), name.View()) && SameName(record.phase.View(), phase.View()))
            return &record;
    return nullptr;
}

// The docking state part of a layout's data.
std::u16string_view CKWPerspectives::StatePart(const CKWStr& data) {
    // The text before the first separator; data without a separator is answered whole.
    const std::u16string_view text = data.View();
    return text.substr(0, text.find(kSeparator));
}

// The docking state, the separator and the hidden panes; the pane and toolbar lists go to the
// registry as they are now.
CKWStr CKWPerspectives::Arrangement() const {
    // Besides building the text, this writes the registry lists. Only the hidden panes go into the
    // record itself; the floating panes and the toolbar lists are kept in the registry alone.
    std::vector<CKWStr> hidden, floating, hiddenBars, floatingBars;
    const std::vector<CKWStr> panes = m_frame->PaneNames();
    for (const CKWStr& pane : panes) {
        if (!m_frame->PaneShown(pane))
            hidden.push_back(pane);
        if (m_frame->PaneFloating(pane))
            floating.push_back(pane);
    }
    for (const CKWStr& toolBar : m_frame->ToolBarNames()) {
        if (!m_frame->ToolBarShown(toolBar))
            hiddenBars.push_back(toolBar);
        if (m_frame->ToolBarFloating(toolBar))
            floatingBars.push_back(toolBar);
    }
    const CKWStr hiddenText = Joined(hidden);
    // Panes of earlier runs stay known: a list or tree window's pane exists only once it was first shown.
    const std::vector<CKWStr> known = Merged(panes, CKWRegistry::GetString(kInfoKey, u"KWPaneNames").View());
    CKWRegistry::SetStrings(kInfoKey, {{u"KWPaneHide", hiddenText},
                                       {u"KWPaneNames", Joined(known)},
                                       {u"KWToolBarHide", Joined(hiddenBars)},
                                       {u"KWToolBarFloating", Joined(floatingBars)},
                                       {u"KWWinFloating", Joined(floating)}});
    // The result reads "<docking state>--DataSeparator--Output,Watch" when Output and Watch are
    // hidden.
    CKWStr text = m_frame->DockingState();
    text += kSeparator;
    text += hiddenText.View();
    return text;
}

void CKWPerspectives::Record(const CKWStr& name, const CKWStr& phase) {
    // Records need a name and a phase; an existing record of the pair is replaced.
    if (!LayoutsOn() || name.IsEmpty() || phase.IsEmpty())
        return;
    Put(name, phase, Arrangement());
}

// New records are appended, so List and NamedLayouts show them in the order they were made.
void CKWPerspectives::Put(const CKWStr& name, const CKWStr& phase, const CKWStr& data) {
    if (const KWLayoutRecord* record = Find(name, phase)) {
        const_cast<KWLayoutRecord*>(record)->data = data;
        return;
    }
    m_records.push_back({name, phase, data});
    RecordsChanged();
}

std::vector<CKWStr> CKWPerspectives::NamedLayouts() const {
    const CKWStr phase = App(u"CurPhase");
    std::vector<CKWStr> names;
    for (const KWLayoutRecord& record : m_records)
        if (SameName(record.phase.View(), phase.View()) && !SameName(record.name.View(), kDefault) &&
            !SameName(record.name.View(), kAnon))
            names.push_back(record.name);
    return names;
}

// Records the current arrangement as the current phase's _Anon layout.
void CKWPerspectives::RecordCurrent() { Record(CKWStr(kAnon), App(u"CurPhase")); }

// The docking state back, each pane shown or hidden as recorded; the toolbars follow once the frame
// has settled (DelayedToolBarShow).
bool CKWPerspectives::Apply(const KWLayoutRecord& record) {
    if (!LayoutsOn())
        return false;
    const std::u16string_view data = record.data.View();
    const std::size_t separator = data.find(kSeparator);
    const std::u16string_view state = data.substr(0, separator);
    const std::u16string_view hidden =
        separator == std::u16string_view::npos ? std::u16string_view() : data.substr(separator + std::char_traits<char16_t>::length(kSeparator));
    // Checked before the registry or the frame is touched, so a refused layout leaves both as they
    // were.
    if (!m_frame->CanRestore(CKWStr(state)))
        return false; // a layout this frame cannot read changes nothing
    // KWPaneHide is written before the restore, so the registry agrees with the panes hidden
    // below.
    CKWRegistry::SetString(kInfoKey, u"KWPaneHide", CKWStr(hidden).c_str());
    RestoreDockingState(CKWStr(state));
    const std::vector<CKWStr> panes = m_frame->PaneNames();
    for (const CKWStr& pane : panes)
        m_frame->ShowPane(pane, !Listed(hidden, pane.View()));
    // A pane the frame does not have yet (a list window not shown in this run) is asked for.
    const CKWStr known = CKWRegistry::GetString(kInfoKey, u"KWPaneNames");
    // Panes named in KWPaneNames that the frame lacks are posted through m_postShowPane, unless
    // the layout hides them; with no poster set, nothing is asked for.
    for (std::u16string_view rest = known.View(); !rest.empty();) {
        const std::size_t comma = std::min(rest.find(u','), rest.size());
        const std::u16string_view name = TrimBlanks(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        if (!name.empty() && !Listed(hidden, name) &&
            std::none_of(panes.begin(), panes.end(), [&](const CKWStr& pane) { return SameName(pane.View(), name); }) && m_postShowPane)
            m_postShowPane(CKWStr(name));
    }
    // CurPerspective takes the record's name, reserved ones included, so it reads "_Anon" after a
    // phase change restores one.
    SetApp(u"CurPerspective", record.name);
    return true;
}

// The toolbars shown by a restored state are handed on after the frame has settled, so the menus'
// own record of them (and View > Toolbars) follows.
void CKWPerspectives::RestoreDockingState(const CKWStr& state) {
    // If the frame refuses the state, the list stays empty; the pending flag is still set and the
    // post still goes, but DelayedToolBarShow then changes no toolbar.
    m_restoredToolBars.clear();
    if (m_frame->RestoreDockingState(state))
        for (const CKWStr& toolBar : m_frame->ToolBarNames())
            m_restoredToolBars.emplace_back(toolBar, m_frame->ToolBarShown(toolBar));
    // The flag is set before posting, so the posted call finds it even if it runs at once.
    m_toolBarsPending = true;
    if (m_postToolBarShow)
        m_postToolBarShow();
}

void CKWPerspectives::DelayedToolBarShow() {
    // exchange clears the flag, so each restore is applied at most once and a repeated post does
    // nothing.
    if (!std::exchange(m_toolBarsPending, false))
        return;
    // With no toolbar state recorded with the layout the toolbars stay as they are.
    for (const auto& [toolBar, shown] : m_restoredToolBars)
        if (m_toolBarShow)
            m_toolBarShow(toolBar, shown);
}

CKWStr CKWPerspectives::List() const {
    const CKWStr phase = App(u"CurPhase"), current = App(u"CurPerspective");
    // With no records the answer is one line such as "Debug,MyLayout" (phase, then perspective);
    // otherwise each record is a line such as "* Debug, MyLayout".
    if (m_records.empty()) {
        CKWStr text = phase;
        text += u",";
        text += current.View();
        return text;
    }
    CKWStr text;
    for (const KWLayoutRecord& record : m_records) {
        if (!text.IsEmpty())
            text += u"\n";
        const bool marked = SameName(record.name.View(), current.View()) && SameName(record.phase.View(), phase.View());
        text += marked ? u"* " : u"  ";
        text += record.phase.View();
        text += u", ";
        text += record.name.View();
    }
    return text;
}

bool CKWPerspectives::Save(const CKWStr& name) {
    // The trimmed name is recorded, so " Edit " and "Edit" are one layout of the current phase.
    if (!LayoutsOn() || TrimBlanks(name.View()).empty())
        return false;
    Record(CKWStr(TrimBlanks(name.View())), App(u"CurPhase"));
    return true;
}

bool CKWPerspectives::Load(const CKWStr& name) {
    // LayoutsOn is not checked here, because Apply checks it.
    const KWLayoutRecord* record = Find(CKWStr(TrimBlanks(name.View())), App(u"CurPhase"));
    return record != nullptr && Apply(*record);
}

bool CKWPerspectives::Reset(const CKWStr& phase) {
    if (!LayoutsOn())
        return false;
    const CKWStr target = phase.IsEmpty() ? App(u"CurPhase") : phase;
    const KWLayoutRecord* defaults = Find(CKWStr(kDefault), target);
    if (defaults == nullptr)
        return false;
    // Only the current phase changes the frame. For another phase, _Default's data is copied into
    // its _Anon, so ChangePhase restores it on entry.
    if (SameName(target.View(), App(u"CurPhase").View()))
        return Apply(*defaults);
    // Another phase: entering it shows its default.
    Take(KWLayoutRecord{CKWStr(kAnon), target, {}}.FullName(), CKWStr(defaults->data));
    return true;
}

bool CKWPerspectives::Restore(const CKWStr& phase) {
    if (!LayoutsOn())
        return false;
    const CKWStr target = phase.IsEmpty() ? App(u"CurPhase") : phase;
    const KWLayoutRecord* anon = Find(CKWStr(kAnon), target);
    if (anon == nullptr)
        return false;
    // For another phase this answers true without changing anything, once its _Anon exists.
    return !SameName(target.View(), App(u"CurPhase").View()) || Apply(*anon); // only the current phase rearranges
}

bool CKWPerspectives::Delete(const CKWStr& name) {
    const std::u16string_view plain = TrimBlanks(name.View());
    if (plain.empty() || SameName(plain, kDefault) || SameName(plain, kAnon))
        return false;
    // Removes the name from every phase; answers true even when no record had it.
    std::erase_if(m_records, [&](const KWLayoutRecord& record) { return SameName(record.name.View(), plain); });
    RecordsChanged();
    return true;
}

void CKWPerspectives::DeleteAll() {
    // Keeps only the _Default and _Anon records.
    std::erase_if(m_records, [](const KWLayoutRecord& record) {
        return !SameName(record.name.View(), kDefault) && !SameName(record.name.View(), kAnon);
    });
    RecordsChanged();
}

bool CKWPerspectives::Take(const CKWStr& fullName, const CKWStr& data) {
    const std::u16string_view full = fullName.View();
    const std::size_t dot = full.rfind(u'.');
    // "Edit.Layout.Debug" gives the name "Edit.Layout" and the phase "Debug"; ".Debug", "Edit."
    // and a name without a dot are refused.
    if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == full.size() || !CanTake(data))
        return false;
    Put(CKWStr(full.substr(0, dot)), CKWStr(full.substr(dot + 1)), data);
    return true;
}

bool CKWPerspectives::CanTake(const CKWStr& data) const {
    // Only the docking part is checked; the hidden-pane list after the separator is not.
    return m_frame != nullptr && m_frame->CanRestore(CKWStr(StatePart(data)));
}

void CKWPerspectives::ChangePhase(const CKWStr& phase) {
    CKWStr next(TrimBlanks(phase.View()));
    // A blank phase changes nothing and calls no one.
    if (next.IsEmpty())
        return;
    // A phase of the list is written as the list writes it.
    const CKWStr list = App(u"PhaseList");
    // The spelling is taken from PhaseList: "debug" with the list "Design,Debug" becomes "Debug".
    if (const auto known = InList(list.View(), next.View()))
        next = CKWStr(*known);
    // WinInitState stays 2 while the phase changes and goes back to 0 at the end.
    Db().SetInt(Db().Root(KWRoot::App), u"WinInitState", 2);
    const CKWStr current = App(u"CurPhase");
    // The phase being left is recorded even when next equals it, so changing to the same phase
    // only refreshes its _Anon.
    Record(CKWStr(kAnon), current);
    if (!SameName(next.View(), current.View())) {
        SetApp(u"CurPhase", next);
        // Debug keeps the arrangement as it is unless its positions are to be kept.
        const bool keep = SameName(next.View(), u"Debug") && !SettingOn(u"\\DB_Customize\\Customize\\General", u"SaveDebugPosition");
        if (!keep)
            if (const KWLayoutRecord* anon = Find(CKWStr(kAnon), next))
                Apply(KWLayoutRecord(*anon));
    }
    // Listeners hear of the phase even when it did not change.
    if (m_phaseChanged)
        m_phaseChanged(next);
    RecordsChanged();
    Db().SetInt(Db().Root(KWRoot::App), u"WinInitState", 0);
}

void CKWPerspectives::MakeDefaults(const std::vector<std::pair<CKWStr, CKWStr>>& startupLines) {
    if (!LayoutsOn())
        return;
    const CKWStr phases = App(u"PhaseList");
    for (const auto& [key, value] : startupLines) {
        if (!SameName(key.View(), u"PhaseLayout"))
            continue;
        // A line value such as "Debug,Output,Watch" gives the phase "Debug" and the shown list
        // "Output,Watch".
        const std::u16string_view line = value.View();
        const std::size_t comma = std::min(line.find(u','), line.size());
        const CKWStr phase(TrimBlanks(line.substr(0, comma)));
        // Phases missing from PhaseList, and phases that already have a _Default (read from
        // settings), are skipped.
        if (phase.IsEmpty() || !Listed(phases.View(), phase.View()) || Find(CKWStr(kDefault), phase) != nullptr)
            continue;
        const std::u16string_view shown = comma < line.size() ? line.substr(comma + 1) : std::u16string_view();
        // A named pane the frame does not have yet (a window made when first shown) becomes known, so
        // that showing the layout asks for it.
        const CKWStr inFrame = Joined(Merged(m_frame->PaneNames(), Joined(m_frame->ToolBarNames()).View()));
        std::vector<CKWStr> known = Merged({}, CKWRegistry::GetString(kInfoKey, u"KWPaneNames").View());
        for (const CKWStr& name : Merged({}, shown))
            if (!Listed(inFrame.View(), name.View()))
                known = Merged(std::move(known), name.View());
        // Names the frame lacks are added to KWPaneNames, so Apply later posts a request for them.
        CKWRegistry::SetString(kInfoKey, u"KWPaneNames", Joined(known).c_str());
        // Every toolbar and pane is set explicitly, shown only if the line names it, before the
        // arrangement is recorded as _Default.
        for (const CKWStr& toolBar : m_frame->ToolBarNames())
            if (m_toolBarShow)
                m_toolBarShow(toolBar, Listed(shown, toolBar.View()));
        for (const CKWStr& pane : m_frame->PaneNames())
            m_frame->ShowPane(pane, Listed(shown, pane.View()));
        Record(CKWStr(kDefault), phase);
        // A phase not entered yet shows its default when it is.
        if (Find(CKWStr(kAnon), phase) == nullptr)
            Take(KWLayoutRecord{CKWStr(kAnon), phase, {}}.FullName(), CKWStr(Find(CKWStr(kDefault), phase)->data));
    }
    // The current phase as it was last seen (a group's settings read before), else its default.
    if (const KWLayoutRecord* anon = Find(CKWStr(kAnon), App(u"CurPhase")); anon == nullptr || !Apply(KWLayoutRecord(*anon)))
        Reset({});
}

bool CKWPerspectives::ShowPane(const CKWStr& pane, bool shown) {
    if (m_frame == nullptr || !m_frame->ShowPane(pane, shown))
        return false;
    // Only a successful show is remembered as the last docked pane; hiding leaves it as it was.
    if (shown)
        m_lastDocked = pane;
    return true;
}

CKWStr CKWPerspectives::ConfStamp(const char16_t* file) {
    CKWStr path = InstallFolder();
    path += u"conf/";
    path += file;
    struct stat info {};
    if (::stat(path.ToUtf8().c_str(), &info) != 0)
        return {};
    CKWStr stamp;
    // Whole seconds of the modification time, then the size: a 2048-byte file with st_mtim seconds
    // 5 gives "5,2048".
    stamp.Format(u"%lld,%lld", static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_size));
    return stamp;
}

void CKWPerspectives::WriteSettings(KWGroupSettings& settings) {
    if (!LayoutsOn())
        return; // what was read stays as it was
    // The live arrangement is stored as _Anon first, so the text holds what is on screen.
    RecordCurrent();
    const bool withoutDesign = SettingOn(u"\\DB_ProjGrp\\Customize\\General", u"NotSaveDesignPosition");
    const bool withoutDebugDefault = SettingOn(u"\\DB_ProjGrp\\Customize\\General", u"NotSaveDebugPosition");
    settings.dockingState = withoutDesign ? CKWStr() : m_frame->DockingState();
    settings.perspectives.clear();
    for (const KWLayoutRecord& record : m_records) {
        const bool design = SameName(record.phase.View(), u"Design") &&
                            (SameName(record.name.View(), kDefault) || SameName(record.name.View(), kAnon));
        const bool debugDefault = SameName(record.phase.View(), u"Debug") && SameName(record.name.View(), kDefault);
        // Skipped records stay in m_records; they are only left out of the text.
        if ((withoutDesign && design) || (withoutDebugDefault && debugDefault))
            continue; // kept in memory, not written
        settings.perspectives.emplace_back(record.FullName(), record.data);
    }
    // The stamps let ReadSettings tell whether the text was written against these start-up and
    // menu files.
    settings.dockStamp = ConfStamp(u"KWStartup.ini");
    settings.menuStamp = ConfStamp(u"KWMenu.ini");
}

void CKWPerspectives::ReadSettings(const KWGroupSettings& settings) {
    if (!LayoutsOn())
        return;
    // A reset request is used up by the first read, whatever that text holds.
    if (std::exchange(m_resetRequested, false))
        return; // asked once: the window is placed, the layouts are not taken
    if (!LayoutIsCurrent(settings, ConfStamp(u"KWStartup.ini"), ConfStamp(u"KWMenu.ini")))
        return;
    // Each record is taken or refused on its own here; unlike Import, one unreadable layout does
    // not stop the others.
    for (const auto& [fullName, data] : settings.perspectives)
        Take(fullName, data);
    if (!settings.dockingState.IsEmpty())
        RestoreDockingState(settings.dockingState);
}

namespace {

// A name relative to the current project's folder, else the user folder.
CKWStr LayoutFile(const CKWStr& file) {
    // Quotes and blanks are stripped and the slashes normalised; an empty or absolute name is
    // returned as it is.
    const CKWStr name = kwpath::WithSlashes(TrimBlanks(WithoutQuotes(TrimBlanks(file.View()))));
    if (name.IsEmpty() || kwpath::IsAbsolute(name.View()))
        return name;
    CKWStr folder = Db().GetStr(Db().Root(KWRoot::Proj), u"CurProjDir");
    if (folder.IsEmpty())
        folder = App(u"UserDir");
    // When Combine gives nothing, the empty path makes Export and Import answer false.
    return kwpath::Combine(folder.View(), name.View()).value_or(CKWStr());
}

} // namespace

bool CKWPerspectives::Export(const CKWStr& file) const {
    const CKWStr path = LayoutFile(file);
    if (path.IsEmpty() || !LayoutsOn())
        return false;
    // The text reads "#Setting", the docking state, then a "#Perspective=<name>.<phase>" line
    // followed by the data for each record.
    std::u16string text = u"#Setting\n";
    text += m_frame->DockingState().View();
    for (const KWLayoutRecord& record : m_records) {
        text += u"\n#Perspective=";
        text += record.FullName().View();
        text += u"\n";
        text += record.data.View();
    }
    text += u"\n";
    return WriteSettingsFile(path.ToUtf8(), text, KWLineEnd::CrLf);
}

bool CKWPerspectives::Import(const CKWStr& file) {
    const CKWStr path = LayoutFile(file);
    const std::optional<std::u16string> text = path.IsEmpty() ? std::nullopt : ReadSettingsFile(path.ToUtf8());
    if (!text)
        return false;
    const KWGroupSettings settings = ParseGroupSettings(*text);
    // A file holding no layout, no docking state and no window line is refused.
    if (!LayoutsOn() || (settings.perspectives.empty() && settings.dockingState.IsEmpty() && settings.mainWindowLine.IsEmpty()))
        return false;
    // A file with any layout this frame cannot read is not taken at all.
    if (!settings.dockingState.IsEmpty() && !m_frame->CanRestore(settings.dockingState))
        return false;
    for (const auto& [fullName, data] : settings.perspectives)
        if (!CanTake(data))
            return false;
    for (const auto& [fullName, data] : settings.perspectives)
        Take(fullName, data);
    if (!settings.dockingState.IsEmpty())
        RestoreDockingState(settings.dockingState);
    // The window is placed only when SetPlaceWindow gave a handler.
    if (!settings.mainWindowLine.IsEmpty() && m_placeWindow)
        m_placeWindow(settings.mainWindowLine);
    return true;
}
