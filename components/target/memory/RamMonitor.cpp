/*
 * Serves the RAM monitor singleton. The area is read lazily from KWTarget.ini. Reads go either
 * straight to ReadSpan or through one cached read of the whole area, and a reference snapshot is
 * kept for marking changes. m_cacheOn and m_cacheAsked together decide whether Read uses the
 * cache: CacheOn sets both and drops the old cache, the next Read fills the cache and clears
 * m_cacheAsked, and once m_cacheOn is off the cache is dropped after the read it served.
 */
#include "components/target/memory/RamMonitor.h"

#include "components/target/memory/MemorySpan.h"

#include "core/KWFile.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWInstallFolder.h"

#include <algorithm>

namespace kwtarget {

namespace {

constexpr KWRowArea kDefaultArea{0x20000000, 0x400};
// Larger areas would make every refresh of the window a long read.
constexpr uint64_t kMaxAreaBytes = 1 << 20;

// Strips blanks and tabs at both ends and a trailing carriage return, so CRLF lines parse too.
std::optional<uint64_t> NumberIn(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return WholeNumberOf(text);
}

} // namespace

// Each usable "RamMonitor" line replaces the area, so the last one wins; a line that fails any
// check is skipped.
KWRowArea RamMonitorAreaFromText(std::string_view text) {
    KWRowArea area = kDefaultArea;
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !SameTextNoCase(CKWStr::FromUtf8(line.substr(0, colon)).View(), u"RamMonitor"))
            return;
        const std::string_view values = line.substr(colon + 1);
        const std::size_t comma = values.find(',');
        if (comma == std::string_view::npos)
            return;
        const std::optional<uint64_t> start = NumberIn(values.substr(0, comma)), bytes = NumberIn(values.substr(comma + 1));
        // The start must lie below 4 GiB, and the size must be nonzero and at most kMaxAreaBytes.
        if (!start || !bytes || *bytes == 0 || *bytes > kMaxAreaBytes || *start >= (uint64_t(1) << 32))
            return;
        // Rounds up to a multiple of 8 but stops at the 4 GiB end. Example: start 0x20000000 with
        // 10 bytes gives 16, and start 0xFFFFFFF8 with 20 bytes gives 8.
        const uint64_t whole = std::min((*bytes + 7) / 8 * 8, (uint64_t(1) << 32) - *start);
        area = {*start, whole};
    });
    return area;
}

CRamMonitor& CRamMonitor::Instance() {
    static CRamMonitor monitor;
    return monitor;
}

const KWRowArea& CRamMonitor::Area() {
    // Read once; m_area then stays set for the process.
    if (!m_area) {
        std::string text;
        ReadWholeFile(InstallFolder().ToUtf8() + "conf/KWTarget.ini", text, 1 << 20);
        m_area = RamMonitorAreaFromText(text);
    }
    return *m_area;
}

void CRamMonitor::CacheOn() {
    m_cacheOn = true;
    m_cacheAsked = true;
    m_cache.reset();
}

void CRamMonitor::CacheOff() {
    m_cacheOn = false;
    // A fetch already asked for keeps its one whole-area read; only without one is the cache
    // dropped now.
    if (!m_cacheAsked)
        m_cache.reset();
}

// Without the cache on or asked for, it reads just the range. Otherwise it copies the range out of
// the cached area, filling the cache first when it is empty.
KWMemorySpan CRamMonitor::Read(uint64_t address, uint64_t count) {
    if (!m_cacheOn && !m_cacheAsked)
        return ReadSpan(address, count);
    if (!m_cache)
        m_cache = ReadSpan(Area().start, Area().bytes);
    // This fetch uses up the pending request.
    m_cacheAsked = false;
    KWMemorySpan span{address, {}, {}};
    // The offset is taken from the cached area's start, so the range has to lie within Area().
    const std::size_t from = std::size_t(address - m_cache->address);
    span.bytes.assign(m_cache->bytes.begin() + std::ptrdiff_t(from), m_cache->bytes.begin() + std::ptrdiff_t(from + count));
    span.readable.assign(m_cache->readable.begin() + std::ptrdiff_t(from), m_cache->readable.begin() + std::ptrdiff_t(from + count));
    // With the cache off, the whole-area read served this one fetch only.
    if (!m_cacheOn)
        m_cache.reset();
    return span;
}

void CRamMonitor::ForgetCache() { m_cache.reset(); }

void CRamMonitor::TakeReference() { m_reference = ReadSpan(Area().start, Area().bytes); }

const KWMemorySpan& CRamMonitor::Reference() {
    if (!m_reference)
        TakeReference();
    return *m_reference;
}

void CRamMonitor::ForgetReference() { m_reference.reset(); }

} // namespace kwtarget
