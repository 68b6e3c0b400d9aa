// CKWHelpViewer: the help of the studio as the desktop's browser shows it. The help of a file
// "<name>.chm" is the HTML folder "<install>Doc/Help/<name>_<Lang>/"; "::/<page>" names a page in it.
// The window type that callers name is remembered for them; the browser has no use for it.
#pragma once

#include "core/KWStr.h"

class CKWHelpViewer {
public:
    static CKWHelpViewer& Instance();

    const CKWStr& WindowType() const { return m_windowType; }
    void SetWindowType(const CKWStr& type) { m_windowType = type; }

    // Opens the page that "<name>.chm[::/<page>[#<anchor>]]" names, the folder's start page without one.
    void ShowTopic(const CKWStr& file) const;
    // Opens the folder's search page for keyword, or its start page when it has none.
    void Lookup(const CKWStr& file, const CKWStr& keyword) const;

private:
    CKWStr m_windowType;
};
