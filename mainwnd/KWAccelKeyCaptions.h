// Mnemonic letters of captions ("GetAccelKeyCaptionList"): each caption of a dialog or pop-up menu gets
// a letter of its own, "<caption>(&<letter>)". Well-known captions keep the letter the start-up file's
// "AccelKey:<caption>,<letter>" lines fix; the others take their first letter, then any letter of
// their English text, then any free letter. A caption that finds none (more than 26) keeps its text
// without a mnemonic.
#pragma once

#include "core/KWStr.h"

#include <vector>

class CKWAccelKeyCaptions {
public:
    static CKWAccelKeyCaptions& Instance();

    // An "AccelKey" value of the start-up file: "<caption>,<letter>"; others are ignored.
    void AddFixed(std::u16string_view value);
    void ClearFixed();
    // Rewrites each caption name (a dictionary name or an English wording) into the text to show with
    // its mnemonic.
    void Apply(std::vector<CKWStr>& captions) const;

    // Offers Apply as "GetAccelKeyCaptionList" in the callback registry.
    static void RegisterCallback();

private:
    std::vector<CKWStr> m_captions;
    std::vector<char16_t> m_letters;
};
