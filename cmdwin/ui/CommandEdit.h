// CCommandEdit: the command window's input line under its pane: the prompt, the line, and the
// completion pop-up with the help text of the chosen word beside it. It only shows and forwards: Enter
// runs the line in the interpreter, the history keys ask its history, the scroll keys move the pane.
#pragma once

#include "cmdwin/CmdWinPane.h"

#include <QWidget>

class CCommandProcessor;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

class CCommandEdit : public QWidget, public CCmdWinPane {
public:
    // How long typing rests before the pop-up offers words.
    static constexpr int kCompletionDelayMs = 100;

    CCommandEdit(CCommandProcessor& processor, QWidget* parent = nullptr);
    ~CCommandEdit() override;

    void SetPrompt(const CKWStr& prompt) override;
    void SetInputText(const CKWStr& text) override;
    CKWStr GetInputText() const override;
    void SetReadOnly(bool readOnly) override;
    bool HasFocus() const override;
    void TakeFocus() override;
    void Beep() override;

    QLineEdit* Line() const { return m_line; }
    QLabel* PromptLabel() const { return m_prompt; }
    QListWidget* Popup() const { return m_popup; }
    QLabel* Tip() const { return m_tip; }
    // Offers the words for the word before the caret now (the timer's work).
    void OfferCompletions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPressed(QKeyEvent& key);
    // The word before the caret and where it starts.
    std::pair<QString, int> WordBeforeCaret() const;
    void Insert(const QString& word);
    void CompleteNow();
    void HidePopup();
    void ShowTip();
    void Browse(bool older);
    void ScrollPane(int lines);

    CCommandProcessor& m_processor;
    QLabel* m_prompt;
    QLineEdit* m_line;
    QListWidget* m_popup;
    QLabel* m_tip;
    QTimer* m_completion;
    bool m_autoShow = true;
};
