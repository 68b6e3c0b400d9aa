// CDisasmSearchWin: the disassembly window's search (fields "Search_string", "SearchRange",
// "Search_Option", "Search_Match_Case", "Find_backward", "Search_SearchNext", history
// "SearchHistory"). The last choices live under \DB_Find\Disasm (FindRange, SearchUp, MatchCase) with
// the texts searched before. The debugger searches the code (KWSEARCHDISASM) under the progress dialog
// "Searching" and leaves its hit in \DB_View\SearchAsm.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <vector>

class CDisasmSearchWin {
public:
    struct Request {
        CKWStr text;
        CKWStr range; // "<start>,<end>" as typed (expressions); empty: the whole program (0 to
                      // 0xFFFFFFFF, of which the debugger searches the code there is)
        bool matchCase = false;
        bool up = false;
    };

    // The last choices and the history, read from \DB_Find\Disasm.
    CDisasmSearchWin();

    const Request& Last() const { return m_last; }
    const std::vector<CKWStr>& History() const { return m_history; }
    bool HasRequest() const { return m_accepted; }

    // Checks a request the dialog hands over and says what is wrong with a message box: an empty
    // text "NoSearchData", a text that cannot be searched "ERR_SEARCHSTRING", a range that does not
    // evaluate or ends before it starts "Search_region_is_incorrect" (caption "Disassembler_Find").
    // An accepted request is kept as the last one and in the history; true.
    bool Accept(const Request& request);
    // Searches for the last accepted request from address from (the row after the selected one, or
    // before it upwards), within its range, under the progress dialog "Searching": the hit's address;
    // nothing at the range's end ("Search_Finished" shown) or when cancelled (nothing shown).
    std::optional<uint32_t> Run(uint32_t from);
    // The same with the direction turned as Forward and Backward ask.
    std::optional<uint32_t> Run(uint32_t from, bool up);

private:
    // Writes the last choices and the history to \DB_Find\Disasm.
    void Store() const;
    // The end of the search ("Search_Finished"), or the debugger's reason when it gives another.
    void ShowFinished(const CKWStr& reason) const;

    Request m_last;
    std::vector<CKWStr> m_history;
    uint32_t m_start = 0; // the accepted range, evaluated
    uint32_t m_end = 0;
    bool m_accepted = false;
};
