/*
 * Drives a list tree whose items and values live in database keys written by the target component.
 * For each node it sends the fetch command with the node's key, then reads ViewDataSymbol,
 * ViewDataValue, Comment, Live and ChildCount back into the node. Receive dispatches the
 * notifications by name to the mode, list, run/stop/reset, load/save and font handlers. While the
 * target runs, a timer calls Tick every m_interval tenths of a second; Tick refreshes only checked
 * top nodes and writes one output record. m_updating and refreshAgain fold refresh requests made
 * during a refresh into one more pass. The rebuilds counter lets a walk under way see that the
 * tree was cleared.
 */
#include "WatchCtrl.h"

#include "WatchExpandState.h"
#include "WatchRefresh.h"
#include "WatchViewOptions.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

bool Is(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }

CKWStr Decimal(int64_t value) { return CKWStr::FromUtf8(std::to_string(value)); }

// Blanks are trimmed and the text parsed as a whole number. Text that does not parse counts as 0,
// and negatives clamp to 0: "-3" and "abc" both give 0.
int64_t Count(const CKWStr& text) { return std::max<int64_t>(WholeInt64(TrimBlanks(text.View())).value_or(0), 0); }

// The first comma field of text, and the rest after it.
std::pair<std::u16string_view, std::u16string_view> FirstField(std::u16string_view text) {
    // "ADD, 3" gives {"ADD", "3"}. Text without a comma gives the whole trimmed text and an empty
    // rest.
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos)
        return {TrimBlanks(text), {}};
    return {TrimBlanks(text.substr(0, comma)), TrimBlanks(text.substr(comma + 1))};
}

// The watch window's output settings: DebugSetting\WatchSet of the project's default branch.
int32_t WatchSetKey() {
    const int32_t top = Db().ProjectTop(u"GetCurrentDBDftTop", 0);
    return Db().GetKeyIdByName(Db().GetKeyIdByName(top, u"DebugSetting", true), u"WatchSet", true);
}

// "Disp" or "All" when the output records the shown or all nodes, else "None".
CKWStr StoredOutputType() {
    const CKWStr type = Db().GetStr(WatchSetKey(), u"OutputType");
    // The comparison ignores case, and anything else, empty included, gives "None", so callers
    // compare against exactly these three spellings.
    if (Is(type.View(), u"Disp"))
        return CKWStr(u"Disp");
    if (Is(type.View(), u"All"))
        return CKWStr(u"All");
    return CKWStr(u"None");
}

int64_t NowMs() {
    using namespace std::chrono;
    // The steady clock does not jump with wall-clock changes; only differences between its values
    // mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct CWatchCtrl::Impl {
    // The timer's callback holds the owner by reference; Impl lives in the owner's unique_ptr, so
    // it never outlives the control it ticks.
    explicit Impl(CWatchCtrl& owner) : timer([&owner] { owner.Tick(); }) {}

    CWatchTimer timer;
    bool realTime = false;     // between a run and the next stop
    int batchDepth = 0;        // KWRAMMON /CACHEON sent while above 0
    uint64_t rebuilds = 0;     // how often the tree was made anew: a walk under way stops
    bool refreshAgain = false; // a refresh was asked while one ran
    uint32_t building = 0;     // the node whose children are being made: fetched with their pages
    uint32_t freshlyBuilt = 0; // the node whose children were made just now (its opening follows)
    // Whether the kept expand state was put back since the list was loaded: until then the tree says
    // nothing of it, and saving the tree would wipe it (a project opened and closed without a load).
    bool stateRestored = false;
    // Each node's NodeName when it was filled: a list loaded anew replaces the keys before the window
    // hears of it, and what was open is found again by these names.
    std::unordered_map<uint32_t, CKWStr> names;

    CKWStr NameOf(const KWLTNode& node) const {
        const auto found = names.find(node.serial);
        // A serial that was never filled gives an empty name.
        return found != names.end() ? found->second : CKWStr();
    }
};

CWatchCtrl::CWatchCtrl(const CKWStr& modeCommand, const CKWStr& fetchCommand, const CKWStr& windowName)
    : CListTreeCtrl(windowName), m_impl(std::make_unique<Impl>(*this)), m_modeCommand(modeCommand),
      m_fetchCommand(fetchCommand) {}

CWatchCtrl::~CWatchCtrl() = default;

std::unique_ptr<CWatchCtrl> CWatchCtrl::WatchWin() {
    return std::make_unique<CWatchCtrl>(u"KWSETWATCHWINMODE", u"KWGETWATCHWIN_DB", u"WatchWin");
}

int32_t CWatchCtrl::LineInfoKey() const {
    const int32_t project = Db().ProjectTop(u"GetCurrentDBViewTop", 0);
    // The path is: the current project's view top, then a key named as the window, then LineInfo
    // under it.
    return Db().GetKeyIdByName(Db().GetKeyIdByName(project, Name().c_str()), u"LineInfo");
}

// For example, window name "WatchWin" looks up "WatchWin_Caption" in the dictionary.
CKWStr CWatchCtrl::Caption() { return CKWStrDic::Instance().Translate((Name() + u"_Caption").c_str()); }

// --- Life ---

void CWatchCtrl::Create() {
    // The stored interval and column widths are read first; then the stored mode words are sent to
    // the component.
    m_interval = kwwatchview::StoredInterval(Name());
    SetColumnWidths(kwwatchview::StoredWidths(Name(), ColumnWidths()));
    SendViewOptions();
}

void CWatchCtrl::Destroy() {
    StopRealTime();
    ClearNodes();
}

void CWatchCtrl::SendViewOptions() {
    for (const CKWStr& word : kwwatchview::StoredModeWords(Name()))
        SetDisplayMode(word);
}

// --- Notifications ---

void CWatchCtrl::Receive(const CKWStr& notification, const CKWStr& argument) {
    using Reaction = void (*)(CWatchCtrl&, const CKWStr&);
    // The table is built once. Names compare without case, the first match runs, and unknown
    // notifications are ignored. Both font and shortcut changes reread the fonts.
    static const std::pair<const char16_t*, Reaction> kReactions[] = {
        {u"KWNotifyChangeMode", [](CWatchCtrl& w, const CKWStr& a) { w.ChangeMode(a); }},
        {u"KWNotifyChangeWatchList", [](CWatchCtrl& w, const CKWStr& a) { w.ReactToWatchList(a); }},
        {u"KWNotifyTargetRun", [](CWatchCtrl& w, const CKWStr&) { w.TargetRunning(); }},
        {u"KWNotifyTargetStop", [](CWatchCtrl& w, const CKWStr&) { w.TargetStopped(); }},
        {u"KWNotifyTargetReset", [](CWatchCtrl& w, const CKWStr&) { w.TargetReset(); }},
        {u"KWNotifyLoadObject", [](CWatchCtrl& w, const CKWStr&) { w.RestoreExpandState(); }},
        {u"KWNotifyChangeMem", [](CWatchCtrl& w, const CKWStr&) { w.MemoryChanged(); }},
        {u"KWNotifyLoadDebugSetting", [](CWatchCtrl& w, const CKWStr&) { w.LoadSetting(); }},
        {u"KWNotifySaveDebugSetting", [](CWatchCtrl& w, const CKWStr&) { w.SaveSetting(); }},
        {u"KWNotifyFontAdjusted", [](CWatchCtrl& w, const CKWStr&) { w.FontsChanged(); }},
        {u"KWNotifyShortcutAdjusted", [](CWatchCtrl& w, const CKWStr&) { w.FontsChanged(); }},
    };
    for (const auto& [name, react] : kReactions)
        if (Is(notification.View(), name))
            return react(*this, argument);
}

void CWatchCtrl::ChangeMode(const CKWStr& argument) {
    // Leaving debug mode only stores the column widths. Entering it reloads the interval, converts
    // an old setting, and sends the view options again.
    if (!Is(FirstField(argument.View()).first, u"debug")) {
        kwwatchview::StoreWidths(Name(), ColumnWidths());
        return;
    }
    m_interval = kwwatchview::StoredInterval(Name());
    // Settings of older versions said only whether to go on writing: the shown nodes, or nothing.
    const int32_t settings = WatchSetKey();
    // Old settings held only ContinueOutput: "true" becomes OutputType "Disp", anything else
    // "None". The old value is deleted, so this conversion runs once.
    if (Db().GetStr(settings, u"OutputType").IsEmpty()) {
        const bool continued = Is(Db().GetStr(settings, u"ContinueOutput").View(), u"true");
        Db().SetValue(settings, u"OutputType", continued ? u"Disp" : u"None");
        Db().DeleteValue(settings, u"ContinueOutput");
    }
    SendViewOptions(); // the target component may have come on the bus since
}

void CWatchCtrl::ReactToWatchList(const CKWStr& argument) {
    const auto [action, rest] = FirstField(argument.View());
    // For "DEL,2" the action is DEL and the index 2; a missing or unparseable index is -1. atNode
    // keeps DEL and CHANGE inside Roots, while ADD passes the index on and AddItem rejects
    // negatives.
    const int index = int(WholeInt64(FirstField(rest).first).value_or(-1));
    const bool atNode = index >= 0 && std::size_t(index) < Roots().size();
    if (Is(action, u"ADD")) {
        if (!Shown()) {
            RequestShow(true);
            CKWStr focus;
            // Showing the window could take focus from the command window, so when that window
            // held focus it is asked for again.
            if (SendAsHost(u"KWGetCmdWinFocus", u"", &focus) >= 0 && Is(focus.View(), u"True"))
                SendAsHost(u"KWSetCmdWinFocus", u"");
        }
        AddItem(index);
    } else if (Is(action, u"DEL") && atNode) {
        Remove(Roots()[std::size_t(index)]->serial);
    } else if (Is(action, u"CLEAR")) {
        ClearNodes();
    } else if (Is(action, u"LOAD")) {
        Rebuild();
    } else if (Is(action, u"CHANGE") && atNode) {
        const uint32_t serial = Roots()[std::size_t(index)]->serial;
        if (HasCheckBoxes())
            SetCheckFromList(serial);
        RefreshNode(serial);
        // The node is looked up again by serial because the fetch talks to the component and the
        // node may be gone afterwards.
        if (KWLTNode* node = FindBySerial(serial))
            node->changed = true;
        Repaint();
    }
}

bool CWatchCtrl::NotLive(const CKWStr& live) const {
    // "false" is always greyed. While running, anything but "true" is greyed, empty included;
    // while stopped, only "false" is.
    return Is(live.View(), u"false") || (m_running && !Is(live.View(), u"true"));
}

void CWatchCtrl::TargetRunning() {
    m_running = true;
    // Until a tick reads them live, every value shown is the last stop's.
    Walk([this](KWLTNode& node) { node.grey = NotLive(Db().GetStr(node.key, u"Live")); });
    Repaint();
    m_outputMode = StoredOutputType();
    m_outputStart = NowMs();
    if (m_outputMode != CKWStr(u"None") && m_actions)
        m_actions->OutputStarted();
    m_impl->realTime = true;
    // The interval is in tenths of a second, so the default 5 starts a 500 ms timer; Tick starts
    // it again each time.
    m_impl->timer.Start(m_interval * 100);
}

void CWatchCtrl::TargetStopped() {
    // Real time ends first, so the full refresh that follows runs outside it; RefreshAll reads the
    // run state again itself.
    StopRealTime();
    RefreshAll();
}

void CWatchCtrl::TargetReset() { TargetStopped(); }

void CWatchCtrl::MemoryChanged() { RefreshAll(); }

void CWatchCtrl::ShownChanged(bool shown) {
    // A window coming into sight with no nodes has nothing to read.
    if (shown && !Roots().empty())
        RefreshAll();
}

void CWatchCtrl::LoadSetting() {
    // Until RestoreExpandState runs again, a save with nothing open leaves the kept state alone.
    m_impl->stateRestored = false;
    Rebuild();
}

void CWatchCtrl::SaveSetting() {
    if (kwwatchexpand::Kept()) {
        const kwwatchexpand::KWExpandState open = OpenNodes();
        // An empty tree that never had its state put back would otherwise overwrite the kept state
        // with nothing.
        if (m_impl->stateRestored || !open.expanded.empty() || !open.ranged.empty())
            kwwatchexpand::Save(Name(), open);
    }
    ClearNodes();
}

void CWatchCtrl::FontsChanged() {
    ReadFonts();
    Repaint();
}

void CWatchCtrl::RestoreExpandState() {
    if (!kwwatchexpand::Kept())
        return;
    ApplyExpandState(kwwatchexpand::Load(Name()));
    m_impl->stateRestored = true;
}

// --- Real-time refresh ---

void CWatchCtrl::StopRealTime() {
    // realTime is cleared first so that a Tick whose refresh is pumping does not start the timer
    // again.
    m_impl->realTime = false;
    m_impl->timer.Stop();
    // OutputStopped is paired with OutputStarted: it is called only when output was on.
    if (m_outputMode != CKWStr(u"None") && m_actions)
        m_actions->OutputStopped();
    m_outputMode = u"None";
}

void CWatchCtrl::Tick() {
    // A tick that arrives while a refresh is still under way skips its own refresh, but the timer
    // still restarts below.
    if (!m_updating) {
        CWatchBatch batch(*this);
        RefreshAll();
        RecordOutput();
    }
    // A stop handled while the refresh pumped ended the real-time refresh.
    if (m_impl->realTime)
        m_impl->timer.Start(m_interval * 100);
}

void CWatchCtrl::RecordOutput() {
    if (m_outputMode == CKWStr(u"None") || !m_actions)
        return;
    // The settings may have ended the output meanwhile (after its one record, or from the menu).
    if (StoredOutputType() == CKWStr(u"None")) {
        m_actions->OutputStopped();
        m_outputMode = u"None";
        return;
    }
    m_actions->Record();
}

void CWatchCtrl::SetInterval(int32_t tenths) {
    // Zero or negative tenths become 1, and the value is stored as decimal text.
    m_interval = std::max(tenths, 1);
    kwwatchview::Store(Name(), u"Interval", Decimal(m_interval));
}

// --- Refresh ---

CKWStr CWatchCtrl::TargetStatus() {
    CKWStr state;
    // If the request fails, state stays empty, which never equals "RUN".
    SendAsHost(u"KWGETBIOSSTATUS", u"/RUN", &state);
    return state;
}

void CWatchCtrl::RefreshAll() {
    // A call made from a pump during the walk only sets the flag, and the loop below runs one more
    // pass.
    if (m_updating) {
        m_impl->refreshAgain = true; // asked from a pump inside the walk: once more when it ends
        return;
    }
    m_updating = true;
    do {
        m_impl->refreshAgain = false;
        // The run state is read again on each pass. While running, only top nodes with a set, true
        // check are fetched; a check with no value counts as unchecked. While stopped, every top
        // node is fetched.
        m_running = Is(TargetStatus().View(), u"RUN");
        std::vector<uint32_t> tops;
        for (const auto& top : Roots())
            if (!m_running || top->check.value_or(false))
                tops.push_back(top->serial);
        Refresh(tops);
    } while (m_impl->refreshAgain);
    m_updating = false;
    Repaint();
}

void CWatchCtrl::RefreshNode(uint32_t serial) {
    Refresh({serial});
    Repaint();
}

void CWatchCtrl::Refresh(const std::vector<uint32_t>& serials) {
    CWatchBatch batch(*this);
    kwwatchrefresh::Walk(
        *this, serials, [this](KWLTNode& node) { Fetch(node); }, [this] { return m_impl->rebuilds; });
}

void CWatchCtrl::CacheBracket(bool on) {
    // Nested brackets share one depth counter: /CACHEON goes out only on the 0→1 step and
    // /CACHEOFF only on the return to 0, so nested batches send a single pair.
    if (on ? m_impl->batchDepth++ == 0 : --m_impl->batchDepth == 0)
        SendAsHost(u"KWRAMMON", on ? u"/CACHEON" : u"/CACHEOFF");
}

void CWatchCtrl::ClearNodes() {
    // The walk in Refresh reads this counter, so a walk under way sees that the tree was replaced
    // and stops.
    ++m_impl->rebuilds;
    Clear();
    m_impl->names.clear();
}

void CWatchCtrl::Rebuild() { RebuildKeeping(OpenNodes()); }

kwwatchexpand::KWExpandState CWatchCtrl::OpenNodes() const {
    return kwwatchexpand::Capture(*this, [this](const KWLTNode& node) { return m_impl->NameOf(node); });
}

void CWatchCtrl::RebuildKeeping(const kwwatchexpand::KWExpandState& open) {
    ClearNodes();
    // Each sub key of LineInfo becomes a top node at its own index, in the list's order.
    const std::vector<int32_t> keys = Db().GetKeyIdList(LineInfoKey());
    std::vector<uint32_t> serials;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        KWLTNode& node = AddTop(keys[i], i);
        FillTexts(node);
        serials.push_back(node.serial);
    }
    if (HasCheckBoxes())
        for (const uint32_t serial : serials)
            SetCheckFromList(serial);
    // The batch spans both the refresh and the re-expansion, so the cache is switched on once for
    // both.
    CWatchBatch batch(*this);
    RefreshAll();
    ApplyExpandState(open);
}

void CWatchCtrl::AddItem(int index) {
    // A negative index or a missing key (0) adds nothing.
    const int32_t key = index >= 0 ? Db().GetKeyIdByIndex(LineInfoKey(), index) : 0;
    if (key == 0)
        return;
    const uint32_t serial = AddTop(key, std::size_t(index)).serial;
    if (HasCheckBoxes())
        SetCheckFromList(serial);
    RefreshNode(serial);
}

void CWatchCtrl::SetCheckFromList(uint32_t serial) {
    const KWLTNode* node = FindBySerial(serial);
    if (node == nullptr)
        return;
    CKWStr answer;
    // The request is "/CHECK,<key>". The trimmed answer "true", in any case, checks the box; any
    // other answer clears it.
    SendAsHost(u"KWSETWATCH", (CKWStr(u"/CHECK,") += Decimal(node->key).View()).c_str(), &answer);
    if (KWLTNode* again = FindBySerial(serial)) // the component may have pumped
        again->check = Is(TrimBlanks(answer.View()), u"true");
}

// --- Nodes and their values ---

std::pair<int64_t, int64_t> CWatchCtrl::ShownSpan(const std::optional<std::pair<int64_t, int64_t>>& range,
                                                 int64_t count) {
    // With no range the first page is shown: 250 children give {0, 100} and 30 give {0, 30}. A
    // range {240, 400} over 250 children clamps to {240, 250}. A range {300, 400} clamps to the
    // empty {250, 250}.
    if (!range)
        return {0, std::min(count, kPage)};
    const int64_t first = std::clamp<int64_t>(range->first, 0, count);
    return {first, std::clamp<int64_t>(range->second, first, count)};
}

void CWatchCtrl::Fetch(KWLTNode& node) {
    if (node.key == 0)
        return;
    // The node may go while the target component answers (it pumps): only its serial is kept.
    const uint32_t serial = node.serial;
    const int32_t key = node.key;
    const auto range = node.range;
    // Children are fetched when the node is open, or while BuildChildren or SetRange is making
    // them.
    const bool withChildren = node.expanded || m_impl->building == serial;
    const auto send = [&](const CKWStr& arguments) {
        CKWStr line(u"/KEYID");
        line += Decimal(key).View();
        line += arguments.View();
        SendAsHost(m_fetchCommand.c_str(), line.c_str());
        // Each send recomputes the span from the ChildCount the component has just written, so the
        // page loop follows the latest count.
        return ShownSpan(range, Count(Db().GetStr(key, u"ChildCount")));
    };
    std::pair<int64_t, int64_t> span = ShownSpan(range, node.childCount);
    // A plain fetch is sent when no children are wanted, or when the span is still empty (for
    // example a count of 0 before the first fetch); its fresh count then gives the pages.
    if (!withChildren || span.first >= span.second)
        span = send({});
    // Only the pages shown: a display range at the end of a large array costs its own pages alone.
    for (int64_t from = span.first; withChildren && from < span.second; from += kPage) {
        CKWStr page(u",");
        page += Decimal(from).View();
        page += u",";
        page += Decimal(std::min(from + kPage, span.second)).View();
        span = send(page);
    }
    KWLTNode* again = FindBySerial(serial);
    if (again == nullptr)
        return;
    FillTexts(*again);
    if (withChildren)
        SyncChildren(*again);
}

void CWatchCtrl::SyncChildren(KWLTNode& node) {
    const auto [first, end] = ShownSpan(node.range, node.childCount);
    std::vector<int32_t> keys;
    for (int64_t position = first; position < end; ++position)
        keys.push_back(Db().GetKeyIdByName(node.key, (CKWStr(u"C") += Decimal(position).View()).c_str()));
    // Children are made anew only when their number differs. Otherwise the existing children are
    // kept, with their open state, and just get the new keys.
    if (node.children.size() != keys.size()) {
        DropChildren(node);
        for (const int32_t key : keys)
            AddChild(node, key);
    }
    node.built = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        node.children[i]->key = keys[i];
        FillTexts(*node.children[i]);
    }
}

void CWatchCtrl::FillTexts(KWLTNode& node) {
    CKWStr symbol = Db().GetStr(node.key, u"ViewDataSymbol");
    if (symbol.IsEmpty())
        symbol = Db().GetStr(node.key, u"NodeName");
    CKWStr value = Db().GetStr(node.key, u"ViewDataValue");
    if (value.IsEmpty()) // never read (no target yet) or written without a value: it cannot be read now
        value = u"???";
    // A node counts as changed only when it had a value before and the new one differs, so the
    // first fill never marks it.
    node.changed = !node.texts[1].IsEmpty() && !(node.texts[1] == value);
    node.texts = {symbol, value, Db().GetStr(node.key, u"Comment")};
    node.grey = NotLive(Db().GetStr(node.key, u"Live"));
    node.childCount = Count(Db().GetStr(node.key, u"ChildCount"));
    // The names are kept so that OpenNodes can find the same nodes again after a list is loaded
    // anew.
    m_impl->names[node.serial] = Db().GetStr(node.key, u"NodeName");
}

void CWatchCtrl::BuildChildren(KWLTNode& node) {
    const uint32_t serial = node.serial;
    // building lets Fetch take the children of a node that is not open yet. freshlyBuilt then
    // tells Expanded to skip a second fetch.
    m_impl->building = serial;
    Fetch(node);
    m_impl->building = 0;
    m_impl->freshlyBuilt = serial;
}

void CWatchCtrl::Expanded(KWLTNode& node) {
    const bool fresh = m_impl->freshlyBuilt == node.serial;
    m_impl->freshlyBuilt = 0;
    if (!fresh) // opened again: its children were made before and may be stale
        RefreshNode(node.serial);
}

void CWatchCtrl::SetRange(uint32_t serial, int64_t first, int64_t end) {
    KWLTNode* node = FindBySerial(serial);
    // Unknown serials and ranges with a negative start or an end not beyond the start are ignored.
    if (node == nullptr || first < 0 || end <= first)
        return;
    node->range = std::pair(first, end);
    const bool open = node->expanded;
    // The old children no longer match the range. An open node gets them again at once, with
    // building set so that Fetch takes the pages.
    DropChildren(*node);
    if (open) {
        m_impl->building = serial;
        RefreshNode(serial);
        m_impl->building = 0;
    }
}

// --- Expansion ---

void CWatchCtrl::ExpandAll(bool wholeTree) {
    CWatchBatch batch(*this);
    // Every node present now; or, for the whole tree, a work queue from the top nodes to which each
    // expansion adds the children it made.
    std::vector<uint32_t> pending;
    if (wholeTree)
        for (const auto& top : Roots())
            pending.push_back(top->serial);
    else
        Walk([&](KWLTNode& node) { pending.push_back(node.serial); });
    // The queue grows while it is walked, so it is indexed instead of iterated: push_back may
    // reallocate.
    for (std::size_t next = 0; next < pending.size(); ++next) {
        KWLTNode* node = FindBySerial(pending[next]);
        // Nodes are found again by serial because Expand fetches and may pump. Nodes without
        // children, or where StopsHere says to stop at kMaxExpandDepth, are skipped.
        if (node == nullptr || node->childCount == 0 || kwwatchexpand::StopsHere(*node, kMaxExpandDepth))
            continue;
        if (!node->expanded)
            Expand(*node);
        if (KWLTNode* again = FindBySerial(pending[next]); again != nullptr && wholeTree)
            for (const auto& child : again->children)
                pending.push_back(child->serial);
    }
    Repaint();
}

void CWatchCtrl::ApplyExpandState(const kwwatchexpand::KWExpandState& state) {
    if (state.expanded.empty() && state.ranged.empty())
        return;
    CWatchBatch batch(*this);
    const auto nameOf = [this](const KWLTNode& node) { return m_impl->NameOf(node); };
    for (const kwwatchexpand::KWRangedNode& ranged : state.ranged)
        if (KWLTNode* node = kwwatchexpand::Find(*this, ranged.index, ranged.name, nameOf); node != nullptr && ranged.end > ranged.first) {
            node->range = std::pair(ranged.first, ranged.end);
            DropChildren(*node);
        }
    for (const kwwatchexpand::KWExpandedNode& open : state.expanded) {
        KWLTNode* node = kwwatchexpand::Find(*this, open.index, open.name, nameOf);
        if (node != nullptr && !node->expanded && !kwwatchexpand::StopsHere(*node, kMaxExpandDepth))
            Expand(*node);
    }
    Repaint();
}

// --- Items ---

std::optional<int> CWatchCtrl::SelectedTop() const {
    const KWLTNode* node = SelectedNode();
    if (node == nullptr)
        return std::nullopt;
    // The selection may be deep in the tree; its top ancestor gives the index.
    while (node->parent != nullptr)
        node = node->parent;
    const int index = IndexOfTop(*node);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

CKWStr CWatchCtrl::ItemValue(int32_t key, const char16_t* name) const { return Db().GetStr(key, name); }

bool CWatchCtrl::MoveTop(int index, int delta) {
    const int other = index + delta;
    const int count = int(Roots().size());
    if (delta == 0 || index < 0 || index >= count || other < 0 || other >= count)
        return false;
    // The request carries the moved node's key first, then the other node's key.
    CKWStr keys = Decimal(Roots()[std::size_t(index)]->key);
    keys += u",";
    keys += Decimal(Roots()[std::size_t(other)]->key).View();
    // The component does not echo this move, so the local swap is the only update the tree gets.
    SwapTops(std::size_t(index), std::size_t(other));
    SendAsHost(u"KWMOVEWATCHLIST", keys.c_str()); // the component does not echo this form
    return true;
}

void CWatchCtrl::CheckClicked(KWLTNode& node, bool checked) {
    // Nodes without a check value, and windows without check boxes, ignore the click.
    if (!HasCheckBoxes() || !node.check)
        return;
    CKWStr line(checked ? u"/CHECKON," : u"/CHECKOFF,");
    line += Decimal(node.key).View();
    node.check = checked;
    SendAsHost(u"KWSETWATCH", line.c_str());
    Repaint();
}

// --- View options ---

CKWStr CWatchCtrl::ViewOption(const char16_t* name) const { return kwwatchview::Stored(Name(), name); }

void CWatchCtrl::SetViewOption(const char16_t* name, const CKWStr& value) {
    if (Is(name, u"Interval"))
        return SetInterval(ParseWholeNumber(value.c_str(), 10, m_interval));
    kwwatchview::Store(Name(), name, value);
    // Only options that map to a mode word are sent to the component; every option triggers a
    // refresh.
    if (const CKWStr word = kwwatchview::ModeWord(name, value); !word.IsEmpty())
        SetDisplayMode(word);
    RefreshAll();
}

void CWatchCtrl::SetDisplayMode(const CKWStr& option) { SendAsHost(m_modeCommand.c_str(), option.c_str()); }

// --- Columns, tips, the user's actions ---

CKWStr CWatchCtrl::ColumnHeader(int column) {
    static constexpr const char16_t* kTitles[] = {u"Symbol", u"Value", u"Comment"};
    // A column outside Symbol, Value and Comment gets an empty header.
    if (column < 0 || column >= int(std::size(kTitles)))
        return {};
    return CKWStrDic::Instance().Translate(kTitles[column]);
}

CKWStr CWatchCtrl::ToolTip(const KWLTNode& node, int column) {
    // Only the Value cell of a greyed node has a tip.
    if (column == 1 && node.grey)
        return CKWStrDic::Instance().Translate(u"WatchWin_Not_Live");
    return {};
}

void CWatchCtrl::SetActions(std::unique_ptr<IWatchActions> actions) { m_actions = std::move(actions); }

bool CWatchCtrl::EndEdit(KWLTNode& node, int column, const CKWStr& text) {
    // Without actions, every in-place edit is refused and the cell keeps its text.
    return m_actions && m_actions->EndEdit(node, column, text);
}

bool CWatchCtrl::PopupCommand(int32_t id) { return m_actions && m_actions->PopupCommand(id); }

void CWatchCtrl::BuildPopup(std::vector<KWLTMenuItem>& menu) {
    if (m_actions)
        m_actions->BuildPopup(menu);
}

void CWatchCtrl::BuildToolbar(std::vector<KWLTToolButton>& buttons) {
    if (m_actions)
        m_actions->BuildToolbar(buttons);
}

// Without actions, every popup item gets a default-constructed state.
KWLTItemState CWatchCtrl::PopupItemState(int32_t id) { return m_actions ? m_actions->ItemState(id) : KWLTItemState{}; }
