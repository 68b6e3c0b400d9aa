#include "KWCmdHistory.h"

#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

// The lines live in a list, whose nodes never move, so the index can key on views of their texts and
// the cursor can stay an iterator; end() is the place after the newest line.
struct CKWCmdHistory::State {
    using Line = std::list<CKWStr>::iterator;

    void Drop(Line line) {
        index.erase(line->View());
        lines.erase(line);
    }

    std::list<CKWStr> lines;
    std::unordered_map<std::u16string_view, Line> index;
    Line cursor = lines.end();
    int limit = kDefaultLimit;
};

// A limit out of range leaves the default one, as SetLimit would.
CKWCmdHistory::CKWCmdHistory(int limit) : m_state(std::make_unique<State>()) { SetLimit(limit); }

CKWCmdHistory::~CKWCmdHistory() = default;

void CKWCmdHistory::Add(const CKWStr& line) {
    if (line.IsEmpty())
        return;
    State& s = *m_state;
    s.cursor = s.lines.end();
    // A line held already only moves: its node and its index entry stay as they are.
    if (const auto found = s.index.find(line.View()); found != s.index.end()) {
        s.lines.splice(s.lines.end(), s.lines, found->second);
        return;
    }
    if (s.lines.size() < std::size_t(s.limit)) {
        s.lines.push_back(line);
        s.index.emplace(s.lines.back().View(), std::prev(s.lines.end()));
        return;
    }
    // At the limit the oldest line's node and index entry take the new text, so a full history adds
    // without allocating once its texts have grown to the usual length.
    auto entry = s.index.extract(s.lines.front().View());
    s.lines.splice(s.lines.end(), s.lines, s.lines.begin());
    s.lines.back() = line;
    entry.key() = s.lines.back().View();
    s.index.insert(std::move(entry));
}

bool CKWCmdHistory::SetLimit(int limit) {
    if (limit < 1 || limit > kMaxLimit)
        return false;
    State& s = *m_state;
    s.limit = limit;
    if (s.lines.size() <= std::size_t(limit))
        return true;
    // The cursor may stand on a line about to go.
    s.cursor = s.lines.end();
    while (s.lines.size() > std::size_t(limit))
        s.Drop(s.lines.begin());
    return true;
}

int CKWCmdHistory::Limit() const { return m_state->limit; }

std::size_t CKWCmdHistory::Size() const { return m_state->lines.size(); }

void CKWCmdHistory::Clear() {
    m_state->index.clear();
    m_state->lines.clear();
    m_state->cursor = m_state->lines.end();
}

std::vector<CKWStr> CKWCmdHistory::Lines() const { return {m_state->lines.begin(), m_state->lines.end()}; }

std::optional<CKWStr> CKWCmdHistory::Newest(std::u16string_view prefix) const {
    for (auto line = m_state->lines.rbegin(); line != m_state->lines.rend(); ++line)
        if (line->View().starts_with(prefix))
            return *line;
    return std::nullopt;
}

std::optional<CKWStr> CKWCmdHistory::Older(std::u16string_view prefix) {
    State& s = *m_state;
    for (auto line = s.cursor; line != s.lines.begin();) {
        if ((--line)->View().starts_with(prefix)) {
            s.cursor = line;
            return *line;
        }
    }
    return std::nullopt;
}

std::optional<CKWStr> CKWCmdHistory::Newer(std::u16string_view prefix) {
    State& s = *m_state;
    if (s.cursor == s.lines.end())
        return std::nullopt;
    for (auto line = std::next(s.cursor); line != s.lines.end(); ++line) {
        if (line->View().starts_with(prefix)) {
            s.cursor = line;
            return *line;
        }
    }
    return std::nullopt;
}

void CKWCmdHistory::ResetCursor() { m_state->cursor = m_state->lines.end(); }
