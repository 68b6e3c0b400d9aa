/*
 * Joins the project, product name, series and free text into one title, keeps it as the last
 * title, and passes it to the display callback when one is set.
 */
#include "KWMainTitle.h"

#include "services/KWProduct.h"

CKWMainTitle& CKWMainTitle::Instance() {
    static CKWMainTitle title;
    return title;
}

void CKWMainTitle::Show() {
    CKWStr title;
    if (!m_project.IsEmpty()) {
        title = m_project;
        title += u" - ";
    }
    // Example: project "P", no series, text "T" gives "P - " + product name + " T".
    title += kKWProductName;
    title += u" ";
    if (!m_series.IsEmpty()) {
        title += u"for ";
        title += m_series.View();
        title += u" ";
    }
    title += m_text.View();
    m_last = title;
    Rewrite();
}

void CKWMainTitle::Rewrite() const {
    if (m_display)
        m_display(m_last);
}

void CKWMainTitle::Reset() {
    m_project.Clear();
    m_series.Clear();
    m_text.Clear();
    m_last.Clear();
}
