// Texts handed out by their address instead of in the result (KWFileEncode /GetTextPt): the requester
// owns each and releases it with KWDeleteTextBuffer, the bus's allocator. The command window cannot: a
// line typed there, or run by a macro, only shows its answer, and nothing there knows an answer to be
// an address. It says so for its requester key, and what its lines are handed is kept here and
// released once the line has been answered. Every other requester owns what it gets, as before.
// Main thread only, as the commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CKWHandedTexts {
public:
    static CKWHandedTexts& Instance();

    // Requests of this requester key only show their answers (on), or own what they get (off; what
    // was kept for it is released).
    void SetShowsOnly(int32_t requester, bool on);
    // A new text buffer of units for the requester, from the bus's allocator; null when memory runs
    // out. Kept here when the requester only shows answers.
    char16_t* New(int32_t requester, std::size_t units);
    // Releases what the requester's lines were handed.
    void Release(int32_t requester);
    // The buffers kept now, of all requesters.
    std::size_t Held() const;

private:
    std::map<int32_t, std::vector<char16_t*>> m_kept; // by requester that only shows answers
};
