/*
 * Reads scalars at fixed addresses while the program runs. SpanOf picks one address range covering
 * the usable places. Read fetches that range through ReadRunningMemory and keeps it with its
 * start, and Raw cuts a place's value out of the kept bytes.
 */
#include "components/target/watch/LiveWatch.h"

#include "components/target/memory/LiveMemory.h"

#include <algorithm>

namespace kwtarget {

bool IsLivePlace(const KWLivePlace& place) {
    return place.size == 1 || place.size == 2 || place.size == 4 || place.size == 8;
}

KWLiveSpan SpanOf(std::vector<KWLivePlace> places, uint64_t limit) {
    // Places of other sizes are dropped before the span is chosen.
    std::erase_if(places, [](const KWLivePlace& place) { return !IsLivePlace(place); });
    if (places.empty())
        return {};
    std::sort(places.begin(), places.end(), [](const KWLivePlace& a, const KWLivePlace& b) { return a.address < b.address; });
    const uint64_t start = places.front().address;
    uint64_t end = start;
    for (const KWLivePlace& place : places)
        if (place.address + uint64_t(place.size) - start <= limit)
            end = std::max(end, place.address + uint64_t(place.size));
    return {start, end - start};
}

CLiveWatch& CLiveWatch::Instance() {
    static CLiveWatch watch;
    return watch;
}

bool CLiveWatch::Read(const std::vector<KWLivePlace>& places, std::u16string& error) {
    // Cleared first, so after an empty or failed read Raw answers nothing.
    m_bytes.clear();
    const KWLiveSpan span = SpanOf(places, kMaxRunningReadBytes);
    if (span.count == 0)
        return true;
    std::optional<KWBytes> bytes = ReadRunningMemory(span.start, span.count, error);
    if (!bytes)
        return false;
    m_start = span.start;
    m_bytes = std::move(*bytes);
    return true;
}

std::optional<uint64_t> CLiveWatch::Raw(const KWLivePlace& place) const {
    if (!IsLivePlace(place) || place.address < m_start || place.address + uint64_t(place.size) > m_start + m_bytes.size())
        return std::nullopt;
    uint64_t raw = 0;
    // Bytes are taken from the highest address down, each shifted in below the previous ones, so
    // the lowest address becomes the lowest byte: 0x34 0x12 reads as 0x1234.
    for (int i = place.size - 1; i >= 0; --i)
        raw = raw << 8 | m_bytes[std::size_t(place.address - m_start) + std::size_t(i)];
    return raw;
}

} // namespace kwtarget
