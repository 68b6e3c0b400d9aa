// Values read while the program runs. GDB cannot read then (and its variable objects answer their last
// values as if nothing changed), so the nodes that lie at a fixed place are read from the board's
// emulator directly: one read of the span that covers them all, once a refresh.
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

// A scalar at a fixed address: 1, 2, 4 or 8 bytes.
struct KWLivePlace {
    uint64_t address = 0;
    int size = 0;
};
bool IsLivePlace(const KWLivePlace& place);

// The span [start, start + count) one read takes: from the lowest place, every place that fits whole
// within limit bytes of it; empty when there are none.
struct KWLiveSpan {
    uint64_t start = 0;
    uint64_t count = 0;
};
KWLiveSpan SpanOf(std::vector<KWLivePlace> places, uint64_t limit);

class CLiveWatch {
public:
    static CLiveWatch& Instance();
    // Reads the span covering places (one exchange with the emulator); what was read before is gone.
    // False with the reason when the board could not be read.
    bool Read(const std::vector<KWLivePlace>& places, std::u16string& error);
    // The place's bytes of the last read as a little-endian number; nothing when it did not cover them.
    std::optional<uint64_t> Raw(const KWLivePlace& place) const;

private:
    uint64_t m_start = 0;
    KWBytes m_bytes;
};

} // namespace kwtarget
