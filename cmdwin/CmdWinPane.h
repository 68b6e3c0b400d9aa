// CCmdWinPane: the command window's lines in its list window "CommandWin", the newest kMaxLines of them
// kept, so that output without end cannot exhaust memory. The input line on the screen derives from it;
// without a screen the lines are kept all the same, for the window shown later.
#pragma once

#include "CmdWinCtrl.h"

class CStaticListControl;

class CCmdWinPane : public CCmdWinCtrlState {
public:
    static constexpr int32_t kMaxLines = 100000;

    // pane may be null (no definition of the window): lines are then dropped.
    explicit CCmdWinPane(CStaticListControl* pane) : m_pane(pane) {}

    void AppendText(const CKWStr& text) override;
    void Clear() override;
    int32_t GetDisplayLineCount() const override;
    CStaticListControl* Pane() const { return m_pane; }

protected:
    void AddPaneLine(const char16_t* type, const CKWStr& text) override;
    // The list's view follows: its last page shown, unless painting is frozen.
    void Repaint() override;

private:
    void Changed();

    CStaticListControl* m_pane;
};
