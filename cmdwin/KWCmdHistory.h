// CKWCmdHistory: the command window's history, an ordered list of unique lines, oldest first. A line
// added again moves to the end; at the limit the oldest goes. Lines are found by hash, so adding costs
// the same over ten entries or ten thousand. A browse cursor walks the lines by prefix (Shift+Up and
// Shift+Down in the input line); each add puts it back after the newest.
#pragma once

#include "core/KWStr.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CKWCmdHistory {
public:
    static constexpr int kDefaultLimit = 1000;
    static constexpr int kMaxLimit = 10000;

    explicit CKWCmdHistory(int limit = kDefaultLimit);
    ~CKWCmdHistory();
    CKWCmdHistory(const CKWCmdHistory&) = delete;
    CKWCmdHistory& operator=(const CKWCmdHistory&) = delete;

    // An empty line is not added.
    void Add(const CKWStr& line);
    // A limit outside 1..kMaxLimit is refused (false) and the old one stays; a lower one drops the
    // oldest lines at once.
    bool SetLimit(int limit);
    int Limit() const;
    std::size_t Size() const;
    void Clear();
    // Oldest first.
    std::vector<CKWStr> Lines() const;
    // The newest line beginning with prefix (case counts); nothing when none does.
    std::optional<CKWStr> Newest(std::u16string_view prefix) const;

    // From the cursor towards the oldest (Older) or the newest (Newer), the next line beginning with
    // prefix; the cursor stays where it was when there is none.
    std::optional<CKWStr> Older(std::u16string_view prefix);
    std::optional<CKWStr> Newer(std::u16string_view prefix);
    // The cursor after the newest line.
    void ResetCursor();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
