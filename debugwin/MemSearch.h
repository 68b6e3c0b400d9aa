// CMemSearchWin: the memory search dialog's model. The data is read in the window's radix: a number
// that parses whole is searched as a value of the size chosen (1, 2 or 4 bytes), anything else as the
// text typed. The mask keeps the bits that count (all bits of the size unless given); the range's end
// limits the search. The first search starts at the window's row; the next ones go on one byte past
// the last hit, forward or back.
#pragma once

#include "MemDisplayMode.h"
#include "MemProgress.h"

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <vector>

struct KWMemSearchRequest {
    CKWStr data;
    int32_t size = 1; // bytes: 1, 2 or 4
    CKWStr mask;      // hexadecimal; empty: all bits of the size
    CKWStr start;     // hexadecimal; empty: from the window's row
    CKWStr end;       // hexadecimal; empty: no limit
    bool backward = false;
};

class CMemSearchWin {
public:
    static constexpr std::size_t kHistory = 20;

    // Checks and takes a request from the dialog: an empty data field ("NoSearchData") or a range
    // outside memory or the wrong way round ("Search_region_is_incorrect") is shown in a box captioned
    // "Memory_Find" and refused.
    bool Accept(const KWMemSearchRequest& request, const CMemDisplayMode& mode);
    const KWMemSearchRequest& Request() const { return m_request; }
    // The data typed before, the latest first.
    const std::vector<CKWStr>& History() const { return m_history; }
    // Whether a search was accepted (search next has something to go on from).
    bool HasSearch() const { return m_accepted; }

    // The arguments of KWSEARCHMEMORY from position, in the direction given:
    // "0x<pos>,0x<mask>,{0x<value>|"<text>"},<size>,/FORWARD|/BACKWARD[,/Limit=0x<end>]".
    CKWStr Arguments(uint32_t position, bool backward) const;
    // Where the first search starts: the range's start, else the window's row.
    uint32_t FirstPosition(uint32_t row) const;
    // Where search next starts: one byte past the last hit in the direction given; none when the
    // search would leave memory.
    std::optional<uint32_t> NextPosition(bool backward) const;

    // Sends the search from position; the hit, remembered for search next; none, with the debugger's
    // text in Failure(), when nothing was found or the search was cancelled.
    std::optional<uint32_t> Run(uint32_t position, bool backward);
    const CKWStr& Failure() const { return m_failure; }
    // What the window shows when a search failed: the text in a box captioned "ERR_SEARCHSTRING".
    void ShowFailure() const;

private:
    KWMemSearchRequest m_request;
    CKWStr m_value; // the data as sent
    uint32_t m_mask = 0xFF;
    std::optional<uint32_t> m_start, m_end;
    std::optional<uint32_t> m_lastHit;
    std::vector<CKWStr> m_history;
    CKWStr m_failure;
    bool m_accepted = false;
};
