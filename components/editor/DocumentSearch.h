// Finding and replacing in a document, for KWEditor /Find and /Replace and the find dialog.
#pragma once

#include <QString>

class CEditDocument;

struct KWFindRequest {
    QString text;
    QString replacement;
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false;
    bool backward = false;
};

// Selects the next match from the cursor (wrapping round); false when there is none.
bool FindIn(CEditDocument& document, const KWFindRequest& request);
// Replaces the selected match, or the next one found; the number replaced (0 or 1).
int ReplaceNextIn(CEditDocument& document, const KWFindRequest& request);
// Replaces every match in one undo step; the number replaced.
int ReplaceAllIn(CEditDocument& document, const KWFindRequest& request);
