// A fetch of the watch or local window: a node's values written into its key (and its children's, a
// page of them), from GDB's objects while the target is stopped, from the board itself while it runs.
#pragma once

#include "components/target/watch/WatchValues.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kwtarget {

struct KWChildRange {
    int64_t from = 0;
    int64_t to = 0; // excluded
};

// Writes the node's values, and with a range its children's; the node's child count, or nothing with
// the translated reason. Only a node's key of the window's list in the project is written.
std::optional<int64_t> FetchNode(KWWatchWindow window, int32_t key, std::optional<KWChildRange> range, int32_t projectId,
                                 std::u16string& error);
// The local window's items made anew from the innermost frame, their values written; their number.
std::optional<int64_t> FetchLocals(std::u16string& error);

} // namespace kwtarget
