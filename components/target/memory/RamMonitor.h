// The RAM monitor: rows over one area of memory, named by "RamMonitor:<start>,<bytes>" in the
// installation's conf/KWTarget.ini (numbers decimal or "0x" hexadecimal; the board's RAM start
// 0x20000000 and 0x400 bytes without one). Its window may ask the next fetch to come from one read of
// the whole area (the cache), and marks the cells whose bytes changed since a reference: the area as
// it was at the last /CLRFLG, or at the first marked fetch before any.
#pragma once

#include "components/target/memory/MemoryRows.h"

#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// The area of a "RamMonitor:" line in text (KWTarget.ini's lines); the default without a usable one.
// Its bytes are rounded up to whole 8-byte units, so that every cell of a row lies in it.
KWRowArea RamMonitorAreaFromText(std::string_view text);

class CRamMonitor {
public:
    static CRamMonitor& Instance();

    // The installation's area, read once.
    const KWRowArea& Area();
    // /CACHEON: the next fetch reads the whole area once and takes its rows from it; so do the fetches
    // after it until /CACHEOFF. /CACHEOFF: the fetch already asked for still comes from one read.
    void CacheOn();
    void CacheOff();
    // The bytes of [address, address + count) within the area, from the cache when asked for.
    KWMemorySpan Read(uint64_t address, uint64_t count);
    // The memory may have changed (a write, a stop, a reset, a load, the session's end): the cache is
    // dropped, and a fetch while it is on reads the whole area again.
    void ForgetCache();
    // /CLRFLG: the area as it is now becomes the reference.
    void TakeReference();
    // The reference, taken now when there is none.
    const KWMemorySpan& Reference();
    // Another session or program: the next marked fetch takes the reference anew.
    void ForgetReference();

private:
    std::optional<KWRowArea> m_area;
    std::optional<KWMemorySpan> m_cache;
    std::optional<KWMemorySpan> m_reference;
    bool m_cacheOn = false;
    bool m_cacheAsked = false; // the next fetch reads the whole area
};

} // namespace kwtarget
