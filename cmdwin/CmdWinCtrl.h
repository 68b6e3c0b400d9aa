// ICmdWinCtrl: what the interpreter drives of the command window: the prompt, the input line and the
// output pane. The docked window (ui/), the terminal of console mode and a recorder in tests implement
// it; CCmdWinCtrlState keeps what they all keep alike.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

// The output pane's line types: an input line's echo, the same under a continuation prompt, output.
inline constexpr char16_t kCmdWinEcho[] = u"T";
inline constexpr char16_t kCmdWinEchoContinued[] = u"C";
inline constexpr char16_t kCmdWinOutput[] = u"L";

class ICmdWinCtrl {
public:
    virtual ~ICmdWinCtrl() = default;

    virtual void SetPrompt(const CKWStr& prompt) = 0;
    virtual CKWStr GetPrompt() const = 0;
    // The caret goes to the end of the text.
    virtual void SetInputText(const CKWStr& text) = 0;
    virtual CKWStr GetInputText() const = 0;
    // A T line: prompt followed by text.
    virtual void EchoLine(const CKWStr& text, const CKWStr& prompt) = 0;
    // The current prompt with the input, as a T line.
    virtual void EchoPrompt() = 0;
    // An L line.
    virtual void AddLine(const CKWStr& text) = 0;
    // Appended to the last line of the pane.
    virtual void AppendText(const CKWStr& text) = 0;
    // EchoPrompt with the line type C.
    virtual void EchoPromptContinued() = 0;
    virtual void Clear() = 0;
    // Read-only: no caret, and only Esc is taken.
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void SetWaitKey(bool waiting) = 0;
    virtual bool IsWaitKey() const = 0;
    // Painting of the pane frozen and released; they nest.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Only "CmdHistoryAutoShow" is known.
    virtual void SetOption(const CKWStr& name, const CKWStr& value) = 0;
    virtual int32_t GetDisplayLineCount() const = 0;
    // The interpreter is ready for the next line (a terminal shows its prompt).
    virtual void Ready() {}
    // Whether the input line has the keyboard focus, and taking it.
    virtual bool HasFocus() const { return false; }
    virtual void TakeFocus() {}
    // The system's beep (BEL).
    virtual void Beep() {}
    // Whether "!" may put a line into the input for the user to edit; a terminal runs it at once.
    virtual bool EditsInput() const { return true; }
    // A macro waits for a key (KEYIN) or a line is asked for (KWINTERACTIVEINPUT): a terminal hands
    // over the next line it has read.
    virtual void InputWanted() {}
};

// The state every implementation keeps the same way; the pane's lines are theirs (AddPaneLine and the
// rest).
class CCmdWinCtrlState : public ICmdWinCtrl {
public:
    void SetPrompt(const CKWStr& prompt) override { m_prompt = prompt; }
    CKWStr GetPrompt() const override { return m_prompt; }
    void SetInputText(const CKWStr& text) override { m_input = text; }
    CKWStr GetInputText() const override { return m_input; }
    void EchoLine(const CKWStr& text, const CKWStr& prompt) override;
    void EchoPrompt() override { EchoLine(GetInputText(), GetPrompt()); }
    void AddLine(const CKWStr& text) override { AddPaneLine(kCmdWinOutput, text); }
    void EchoPromptContinued() override;
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool IsReadOnly() const override { return m_readOnly; }
    void SetWaitKey(bool waiting) override { m_waitKey = waiting; }
    bool IsWaitKey() const override { return m_waitKey; }
    void BeginUpdate() override { ++m_updateDepth; }
    void EndUpdate() override;
    void SetOption(const CKWStr& name, const CKWStr& value) override;
    bool HistoryAutoShow() const { return m_historyAutoShow; }

protected:
    virtual void AddPaneLine(const char16_t* type, const CKWStr& text) = 0;
    // Painting released by the outermost EndUpdate.
    virtual void Repaint() {}
    bool Frozen() const { return m_updateDepth > 0; }

private:
    CKWStr m_prompt{u">"};
    CKWStr m_input;
    bool m_readOnly = false;
    bool m_waitKey = false;
    bool m_historyAutoShow = false;
    int m_updateDepth = 0;
};
