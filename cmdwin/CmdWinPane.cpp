#include "CmdWinPane.h"

#include "frameworks/StaticListControl.h"

namespace {

// Lines beyond the limit are dropped half of it at a time, so that a long output moves the kept lines
// once per fifty thousand lines, not once per line.
constexpr int32_t kDropSlack = CCmdWinPane::kMaxLines / 2;

} // namespace

void CCmdWinPane::AddPaneLine(const char16_t* type, const CKWStr& text) {
    if (m_pane == nullptr)
        return;
    m_pane->AddLine({text, CKWStr(type)});
    if (m_pane->LineCount() > kMaxLines + kDropSlack)
        m_pane->DropFirstLines(m_pane->LineCount() - kMaxLines);
    Changed();
}

void CCmdWinPane::AppendText(const CKWStr& text) {
    if (m_pane == nullptr)
        return;
    if (m_pane->LineCount() == 0) {
        AddPaneLine(kCmdWinOutput, text);
        return;
    }
    m_pane->AppendToLastLine(text);
    Changed();
}

void CCmdWinPane::Clear() {
    if (m_pane == nullptr)
        return;
    m_pane->Clear();
    Changed();
}

int32_t CCmdWinPane::GetDisplayLineCount() const { return m_pane == nullptr ? 0 : m_pane->LineCount(); }

void CCmdWinPane::Changed() {
    if (!Frozen())
        Repaint();
}

void CCmdWinPane::Repaint() {
    if (m_pane == nullptr)
        return;
    m_pane->ScrollToLastLine();
    m_pane->Redraw();
}
