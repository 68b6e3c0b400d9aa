// The main window's title: (project name + " - ") + "Kilnworks Studio " + ("for " + series + " ") +
// a free text, each part set by KWSetMainTitle. The title shows once the main window gives a display
// for it.
#pragma once

#include "core/KWStr.h"

#include <functional>

class CKWMainTitle {
public:
    static CKWMainTitle& Instance();

    // What shows the title; none (empty) before the main window exists and after it is gone.
    void SetDisplay(std::function<void(const CKWStr&)> display) { m_display = std::move(display); }
    bool HasDisplay() const { return static_cast<bool>(m_display); }

    void SetProject(const CKWStr& name) { m_project = name; }
    void SetSeries(const CKWStr& name) { m_series = name; }
    void SetText(const CKWStr& text) { m_text = text; }
    // The title built from the parts, shown and kept.
    void Show();
    // The title last shown, shown again.
    void Rewrite() const;
    const CKWStr& Last() const { return m_last; }
    // All parts empty, nothing shown (a new run).
    void Reset();

private:
    CKWStr m_project, m_series, m_text, m_last;
    std::function<void(const CKWStr&)> m_display;
};
