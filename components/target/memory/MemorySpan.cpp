#include "components/target/memory/MemorySpan.h"

#include "components/target/memory/LiveMemory.h"
#include "components/target/memory/TargetMemory.h"
#include "components/target/session/TargetSession.h"

#include <algorithm>

namespace kwtarget {

namespace {

constexpr uint64_t kPage = 1024;

void Probe(KWMemorySpan& span, uint64_t address, uint64_t count, const KWWholeRead& read) {
    if (const std::optional<std::vector<uint8_t>> bytes = read(address, count)) {
        const std::size_t at = std::size_t(address - span.address);
        std::copy(bytes->begin(), bytes->end(), span.bytes.begin() + std::ptrdiff_t(at));
        std::fill_n(span.readable.begin() + std::ptrdiff_t(at), count, true);
        return;
    }
    // Within one page the range is taken as unreadable: memory is mapped in pages, and a page costs one read.
    const uint64_t firstPage = address / kPage, lastPage = (address + count - 1) / kPage;
    if (firstPage == lastPage)
        return;
    const uint64_t middle = (firstPage + (lastPage - firstPage + 1) / 2) * kPage;
    Probe(span, address, middle - address, read);
    Probe(span, middle, address + count - middle, read);
}

} // namespace

KWMemorySpan ReadByHalves(uint64_t address, uint64_t count, const KWWholeRead& read) {
    KWMemorySpan span;
    span.address = address;
    span.bytes.assign(count, 0);
    span.readable.assign(count, false);
    if (count != 0)
        Probe(span, address, count, read);
    return span;
}

KWMemorySpan ReadSpan(uint64_t address, uint64_t count) {
    std::u16string error;
    const KWTargetState state = CTargetSession::Instance().State();
    if (state == KWTargetState::Stopped)
        return ReadByHalves(address, count, [&](uint64_t a, uint64_t n) { return ReadMemory(a, n, error); });
    KWMemorySpan span{address, std::vector<uint8_t>(count), std::vector<bool>(count, false)};
    if (state != KWTargetState::Running)
        return span;
    // The running board is asked a piece at a time, as much as one of its reads takes; what it refuses
    // while running it refuses for any part of a piece.
    for (uint64_t done = 0; done < count;) {
        const uint64_t piece = std::min(count - done, kMaxRunningReadBytes);
        if (std::optional<std::vector<uint8_t>> bytes = ReadRunningMemory(address + done, piece, error); bytes && bytes->size() == piece) {
            std::copy(bytes->begin(), bytes->end(), span.bytes.begin() + std::ptrdiff_t(done));
            std::fill_n(span.readable.begin() + std::ptrdiff_t(done), piece, true);
        }
        done += piece;
    }
    return span;
}

} // namespace kwtarget
