#include "CmdWinCtrl.h"

#include "core/KWText.h"

void CCmdWinCtrlState::EchoLine(const CKWStr& text, const CKWStr& prompt) {
    CKWStr line = prompt;
    line += text.View();
    AddPaneLine(kCmdWinEcho, line);
}

void CCmdWinCtrlState::EchoPromptContinued() {
    CKWStr line = GetPrompt();
    line += GetInputText().View();
    AddPaneLine(kCmdWinEchoContinued, line);
}

// An end without its begin is ignored, so a component's stray end cannot unfreeze another's update.
void CCmdWinCtrlState::EndUpdate() {
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        Repaint();
}

void CCmdWinCtrlState::SetOption(const CKWStr& name, const CKWStr& value) {
    if (EqualsNoCase(name.c_str(), u"CmdHistoryAutoShow"))
        m_historyAutoShow = EqualsNoCase(value.c_str(), u"True");
}
