#include "DynamicListControl.h"

#include "KWLineInfoLines.h"
#include "KWLineNumbers.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <utility>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// $SetTopLine(index [, position [, lineType [, subIndex]]]): the view shows one page from the line index
// names, as line position (by default the index read as a number). Without a line type the page starts
// at the line of DefaulLineType; with one (even empty), at that type's line of the sub-index given.
int32_t SetTopLineService(void* object, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1)
        return 0;
    const CKWStr index(call->argv[0]);
    const int64_t position = WholeInt64(call->argc > 1 ? CKWStr(call->argv[1]).View() : index.View()).value_or(0);
    auto* window = static_cast<CDynamicListControl*>(object);
    if (call->argc > 2)
        window->SetTopLine(index, position, CKWStr(call->argv[2]), CKWStr(call->argc > 3 ? call->argv[3] : u""));
    else
        window->SetTopLine(index, position);
    *result = index;
    return 1;
}

// What is wrong with a delivery, in the command log: a script writer finds it there.
void Complain(const CKWStr& window, const char16_t* what) {
    CKWStr line = window;
    line += u" GetLine: ";
    line += what;
    SendAsHost(u"KWAddCmdLog", line.c_str());
}

} // namespace

CDynamicListControl::CDynamicListControl(const CKWStr& windowName, int32_t definition)
    : CListViewControl(windowName, definition) {
    m_count = std::max<int64_t>(WholeInt64(Property(u"LineCount").View()).value_or(0), 0);
    Scope().SetCallBack(u"$SetTopLine", &SetTopLineService, this);
}


int64_t CDynamicListControl::LineCount() const { return std::max(m_count, CacheEnd()); }

KWListLine* CDynamicListControl::MutableLine(int64_t n) {
    return n >= m_first && n < CacheEnd() ? &m_cache[std::size_t(n - m_first)] : nullptr;
}

CDynamicListControl::Fetched CDynamicListControl::Fetch(const CKWStr& line, const CKWStr& lineType, const CKWStr& subIndex,
                                                        int32_t count, bool forward) {
    // Made anew: a key's values go one by one, each from the front, which costs the square of a page.
    Db().DeleteKey(LineInfoKey());
    ++m_fetches;
    CKWStr wanted;
    wanted.AppendInt(count);
    m_fetching = true;
    m_getLineDepth = ScriptDepth() + 1;
    RunScript(Property(u"GetLine"), u"ListViewTable GetLine",
              {{u"$line", line}, {u"$lineType", lineType}, {u"$count", wanted}, {u"$subIndex", subIndex},
               {u"$forward", CKWStr(forward ? u"" : u"/prev")}});
    // Taken while nothing else may fetch: a script run meanwhile still sees the window updating.
    struct Done {
        CDynamicListControl& window;
        ~Done() {
            window.m_fetching = false;
            window.m_getLineDepth = -1;
        }
    } done{*this};
    // Looked up after the script: a component may have made the key anew, under a new id.
    const int32_t info = LineInfoKey();
    Fetched fetched;
    const CKWStr countText = Db().GetStr(info, u"Count");
    const int32_t delivered = ParseWholeNumber(countText.c_str(), 10, -1);
    if (delivered < 0 && !countText.IsEmpty())
        Complain(Name(), u"the Count of LineInfo is no number; no line was taken.");
    else if (countText.IsEmpty() && Db().HasValue(info, u"Content"))
        Complain(Name(), u"LineInfo holds lines but no Count; no line was taken.");
    if (const int64_t total = WholeInt64(Db().GetStr(info, u"Total").View()).value_or(-1); total >= 0)
        fetched.total = total;
    if (delivered <= 0)
        return fetched;
    std::vector<KWLineInfoLine> lines = ReadLineInfoLines(info);
    // A script that names fewer lines than its count delivers the lines it named.
    if (lines.size() < std::size_t(delivered))
        Complain(Name(), u"LineInfo holds fewer lines than its Count; the lines it holds were taken.");
    lines.resize(std::min(lines.size(), std::size_t(delivered)));
    for (KWLineInfoLine& line : lines) {
        KWListLine record{std::move(line.content), std::move(line.type), std::move(line.status), std::move(line.index),
                          std::move(line.subIndex)};
        record.marks = ParseTextRanges(line.marks.View());
        KeepChangeMarks(record);
        // A window with check boxes marks its checked lines "check".
        record.checked = EqualsNoCase(record.status.c_str(), u"check");
        // Selected again when it is the line that was selected, not another one at its address.
        if (const auto known = m_selection.find(AddressOf(record)); known != m_selection.end()) {
            record.selected = known->second.content == record.content;
            if (!record.selected)
                m_selection.erase(known);
        }
        if (record.status.IsEmpty())
            record.status = Property(u"DefaultStatus");
        fetched.lines.push_back(std::move(record));
    }
    return fetched;
}

void CDynamicListControl::KeepChangeMarks(KWListLine& line) {
    const auto kept = m_changes.find(line.index.Text());
    if (kept == m_changes.end())
        return;
    if (kept->second.content == line.content)
        line.changed = kept->second.ranges;
    else
        m_changes.erase(kept); // changed again since: the ranges no longer say what changed
}

void CDynamicListControl::GoToFirstLine() {
    if (m_fetching)
        return;
    if (Top() == 0 && !m_cache.empty()) {
        Redraw();
        return;
    }
    SetTopLine(Property(u"DefaulLineID"), 0);
    m_atStart = true;
}

void CDynamicListControl::SetTopLine(const CKWStr& index, int64_t position) {
    SetTopLine(index, position, Property(u"DefaulLineType"), {});
}

void CDynamicListControl::SetTopLine(const CKWStr& index, int64_t position, const CKWStr& lineType, const CKWStr& subIndex) {
    if (m_fetching)
        return;
    // Outside the scroll script a script sets the top for other data (a new key, a new address): what
    // was selected belongs to the old.
    if (!m_scrolling)
        ClearSelection();
    m_placed.reset();
    ShowPageFrom({CKWStr(index), CKWStr(lineType), CKWStr(subIndex)}, position);
}

void CDynamicListControl::PlaceTopLine(const CKWStr& index, int64_t position) {
    PlaceTopLine(index, position, Property(u"DefaulLineType"), {});
}

void CDynamicListControl::PlaceTopLine(const CKWStr& index, int64_t position, const CKWStr& lineType, const CKWStr& subIndex) {
    ClearSelection();
    m_placed.emplace(LineAddress{CKWStr(index), CKWStr(lineType), CKWStr(subIndex)}, position);
}

void CDynamicListControl::ShowPageFrom(const LineAddress& from, int64_t position) {
    Fetched page = Fetch(from.index, from.type, from.subIndex, VisibleLines(), true);
    m_first = std::max<int64_t>(position, 0);
    SetTop(m_first);
    m_atStart = m_first == 0;
    m_atEnd = int32_t(page.lines.size()) < VisibleLines();
    m_cache = std::move(page.lines);
    m_count = page.total.value_or(std::max(m_count, CacheEnd()));
    Redraw(); // a script may move the view while the window is shown
    RefreshIfAsked();
}

void CDynamicListControl::RefreshIfAsked() {
    const Asked asked = std::exchange(m_asked, Asked::Nothing);
    if (asked == Asked::Compare)
        RefreshComparing();
    else if (asked == Asked::Refresh)
        Refresh();
}

void CDynamicListControl::RefreshComparing() {
    if (m_fetching) {
        m_asked = Asked::Compare;
        return;
    }
    std::unordered_map<std::u16string, CKWStr> before; // the page shown, by index
    for (const KWListLine& line : m_cache)
        before.emplace(line.index.Text(), line.content);
    m_changes.clear(); // what the last comparison found is history now
    Refresh();
    const CKWStr judge = Property(u"DataComp");
    std::optional<bool> byCharacter; // ChangeColor, asked once the first line has changed
    for (KWListLine& line : m_cache) {
        const auto was = before.find(line.index.Text());
        if (was == before.end())
            continue;
        line.previous = was->second;
        if (line.content == was->second)
            continue;
        if (!judge.IsEmpty()) {
            line.changed = ParseTextRanges(RunScript(judge, u"ListViewTable DataComp",
                                                     {{u"$CompIndex", line.index}, {u"$BackUpStr", was->second}, {u"$Content", line.content}})
                                               .View());
        } else {
            if (!byCharacter)
                byCharacter = !Property(u"ChangeColor").IsEmpty() && IsTrue(Property(u"ChangeColor"), u"ListViewTable ChangeColor");
            if (*byCharacter)
                line.changed = DifferingRanges(was->second.View(), line.content.View());
        }
        if (!line.changed.empty())
            m_changes[line.index.Text()] = {line.content, line.changed};
    }
    Redraw();
}

void CDynamicListControl::Refresh() {
    if (m_fetching) {
        if (m_asked == Asked::Nothing)
            m_asked = Asked::Refresh;
        return;
    }
    if (m_placed) {
        const auto [address, position] = *std::exchange(m_placed, std::nullopt);
        ShowPageFrom(address, position);
    } else if (const KWListLine* top = VisibleLine(0)) {
        // The page the top line belongs to is replaced: its address is copied first.
        const LineAddress address{top->index, top->type, top->subIndex};
        ShowPageFrom(address, Top());
    } else {
        GoToFirstLine();
    }
}

void CDynamicListControl::DropBoundary(std::vector<KWListLine>& lines, const KWListLine& boundary, bool forward) {
    if (lines.empty())
        return;
    const KWListLine& edge = forward ? lines.front() : lines.back();
    if (edge.index == boundary.index && edge.subIndex == boundary.subIndex)
        lines.erase(forward ? lines.begin() : lines.end() - 1);
}

void CDynamicListControl::ScrollBy(int64_t lines) {
    if (m_fetching)
        return;
    if (const CKWStr scroll = Property(u"scroll"); !scroll.IsEmpty()) {
        RunScroll(scroll, {{u"$scrollPos", LineNumberText(lines)}, {u"$offset", CKWStr(u"true")}});
        return;
    }
    if (lines == 0 || m_cache.empty())
        return;
    if (lines < 0 && Top() == 0 && m_atStart)
        return;
    if (lines > 0 && m_atEnd && Top() + VisibleLines() >= CacheEnd())
        return;
    const int64_t limit = INT64_MAX / 2 - VisibleLines(); // far beyond any data, and never wraps
    const int64_t top = std::clamp<int64_t>(std::clamp<int64_t>(lines, -limit, limit) + Top(), 0, limit);
    if (top < m_first)
        SetTop(FetchBefore(top));
    else if (top + VisibleLines() > CacheEnd())
        SetTop(FetchAfter(top));
    else
        SetTop(top);
    KeepVisible();
    RefreshIfAsked();
}

// Walks back from the first cached line, a bounded number of lines at a time, keeping only what the
// next step and the page need.
int64_t CDynamicListControl::FetchBefore(int64_t top) {
    while (top < m_first) {
        const auto step = int32_t(std::min<int64_t>(m_first - top, kMaxFetch));
        const KWListLine boundary = m_cache.front();
        Fetched before = Fetch(boundary.index, boundary.type, boundary.subIndex, step + 1, false);
        DropBoundary(before.lines, boundary, false);
        const auto delivered = int32_t(before.lines.size());
        m_first -= delivered;
        m_cache.insert(m_cache.begin(), std::make_move_iterator(before.lines.begin()), std::make_move_iterator(before.lines.end()));
        if (m_cache.size() > std::size_t(delivered + VisibleLines())) {
            m_cache.resize(std::size_t(delivered + VisibleLines()));
            m_atEnd = false;
        }
        if (delivered < step) {
            // The data starts here: its first line becomes line 0 and the view shows it.
            m_atStart = true;
            const int64_t shift = m_first;
            m_first = 0;
            for (auto& [address, line] : m_selection)
                line.position -= shift;
            m_count = std::max(m_count - shift, int64_t(m_cache.size()));
            return std::max<int64_t>(top - shift, 0);
        }
    }
    return top;
}

// Walks on from the last cached line in the same way; a fetch that delivers less ends the data.
int64_t CDynamicListControl::FetchAfter(int64_t top) {
    while (top + VisibleLines() > CacheEnd()) {
        const auto step = int32_t(std::min<int64_t>(top + VisibleLines() - CacheEnd(), kMaxFetch));
        const KWListLine boundary = m_cache.back();
        Fetched after = Fetch(boundary.index, boundary.type, boundary.subIndex, step + 1, true);
        DropBoundary(after.lines, boundary, true);
        const auto delivered = int32_t(after.lines.size());
        m_cache.insert(m_cache.end(), std::make_move_iterator(after.lines.begin()), std::make_move_iterator(after.lines.end()));
        if (after.total)
            m_count = *after.total;
        if (m_cache.size() > std::size_t(VisibleLines())) {
            const auto dropped = int32_t(m_cache.size()) - VisibleLines();
            m_cache.erase(m_cache.begin(), m_cache.begin() + dropped);
            m_first += dropped;
            m_atStart = false;
        }
        if (delivered < step) {
            m_atEnd = true;
            return std::min(top, std::max<int64_t>(CacheEnd() - VisibleLines(), 0));
        }
    }
    return top;
}

void CDynamicListControl::ScrollTo(int64_t position, int32_t kind) {
    if (m_fetching)
        return;
    if (const CKWStr scroll = Property(u"scroll"); !scroll.IsEmpty()) {
        RunScroll(scroll, {{u"$scrollPos", LineNumberText(position)}, {u"$offset", CKWStr(u"false")}, {u"$scrollAction", CKWStr(kind)}});
        return;
    }
    ScrollBy(position - Top());
}

void CDynamicListControl::KeepVisible() {
    const int64_t from = std::clamp<int64_t>(Top() - m_first, 0, int64_t(m_cache.size()));
    const int64_t to = std::clamp<int64_t>(Top() + VisibleLines() - m_first, from, int64_t(m_cache.size()));
    m_cache = std::vector<KWListLine>(m_cache.begin() + from, m_cache.begin() + to);
    m_first += from;
}

CKWStr CDynamicListControl::CopySelected() const {
    std::vector<const Selected*> lines;
    for (const auto& [address, line] : m_selection)
        lines.push_back(&line);
    std::sort(lines.begin(), lines.end(), [](const Selected* a, const Selected* b) { return a->position < b->position; });
    CKWStr text;
    for (const Selected* line : lines) {
        if (!text.IsEmpty() || line != lines.front())
            text += u"\r\n";
        text += line->content.View();
    }
    return text;
}

void CDynamicListControl::Select(int64_t n, bool selected) {
    KWListLine* line = MutableLine(n);
    if (line == nullptr)
        return;
    line->selected = selected;
    if (selected)
        m_selection[AddressOf(*line)] = {n, line->content};
    else
        m_selection.erase(AddressOf(*line));
}

void CDynamicListControl::ClearSelection() {
    CListViewControl::ClearSelection();
    m_selection.clear();
}

void CDynamicListControl::RunScroll(const CKWStr& script, std::map<std::u16string, CKWStr> variables) {
    variables[u"$visibleLines"] = CKWStr(VisibleLines());
    m_scrolling = true;
    RunScript(script, u"ListViewTable scroll", variables);
    m_scrolling = false;
}

void CDynamicListControl::DeselectOutsidePage() {
    CListViewControl::DeselectOutsidePage();
    std::erase_if(m_selection, [this](const auto& entry) {
        return entry.second.position < Top() || entry.second.position >= Top() + VisibleLines();
    });
}

void CDynamicListControl::ScrollToFirstLine() {
    if (!Property(u"scroll").IsEmpty())
        ScrollTo(0, 6);
    else
        GoToFirstLine();
}

void CDynamicListControl::ScrollToLastLine() {
    if (!Property(u"scroll").IsEmpty())
        ScrollTo(LastTop(), 7);
    else
        WalkTowardsEnd();
}

void CDynamicListControl::WalkTowardsEnd() {
    const int64_t from = Top();
    ScrollBy(kMaxEndWalk);
    if (!m_atEnd && Top() > from)
        SendAsHost(u"KWStatusBar", (CKWStr(u"/Information,") + CKWStrDic::Instance().Translate(u"List_End_Farther").View()).c_str());
}
