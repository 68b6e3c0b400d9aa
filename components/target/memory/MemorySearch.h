// The memory search of KWSEARCHMEMORY: a value of 1, 2 or 4 bytes (little-endian, compared under a
// mask) or a text (its UTF-8 bytes, compared whole), looked for at every byte address of a range, read
// in blocks of 64 KiB. A block GDB cannot read is passed over; a hit that spans two blocks is found.
//
// The range: forward, the hit's first byte lies from the position up to the limit (by default the last
// address) and all its bytes up to the limit; backward, its first byte lies from the position down to the
// limit (by default 0), the lowest address the search reads. Forward answers the lowest such address,
// backward the highest.
//
// One search runs at a time. Between blocks the loop runs (each read of GDB keeps it running), so the
// progress can be asked and the search cancelled meanwhile.
#pragma once

#include "components/target/memory/MemoryPieces.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

struct KWSearchRequest {
    uint64_t position = 0;
    uint64_t limit = 0;
    bool forward = true;
    KWBytes pattern; // the bytes looked for, each already under its mask
    KWBytes mask;    // per byte of pattern
};

// "0x<pos>,0x<mask>,{0x<value>|"<text>"|<text>},<1|2|4>,/FORWARD|/BACKWARD[,/Limit=0x<addr>]": nothing
// with the translated reason in error when malformed. A value wider than the size is refused; the mask
// is cut to the size.
std::optional<KWSearchRequest> ParseSearchRequest(std::u16string_view arguments, std::u16string& error);

struct KWSearchProgress {
    uint64_t done = 0;  // bytes searched
    uint64_t total = 0; // bytes of the range; 0 with no search running
};

// Reads what can be read of [address, address + count): the pieces, or nothing with why when the
// search must end (not stopped any more, Esc, the session lost).
using KWPieceReader = std::function<std::optional<std::vector<KWMemoryPiece>>(uint64_t address, uint64_t count, std::u16string& why)>;

// The one search that runs, of memory or of the disassembly: KWGETBIOSPROGRESS tells its progress and
// cancels it. A search holds this while it runs; it does not start when another one runs.
class CSearchProgress {
public:
    explicit CSearchProgress(uint64_t total);
    ~CSearchProgress();
    CSearchProgress(const CSearchProgress&) = delete;
    CSearchProgress& operator=(const CSearchProgress&) = delete;
    bool Started() const { return m_started; }
    void Advance(uint64_t bytes);
    bool Cancelled() const;

private:
    bool m_started = false;
};

class CMemorySearch {
public:
    static constexpr uint64_t kBlockBytes = 64 * 1024;

    struct Outcome {
        enum class Kind { Found, NotFound, Cancelled, Failed } kind = Kind::NotFound;
        uint64_t address = 0; // Found
        std::u16string why;   // Failed
    };

    // Runs the search; Failed with why when another search runs.
    static Outcome Run(const KWSearchRequest& request, const KWPieceReader& read);
    static KWSearchProgress Progress();
    // Asks the running search to end after its current block; false when none runs.
    static bool Cancel();
};

} // namespace kwtarget
