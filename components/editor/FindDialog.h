// Finding and replacing in a document: the searches (used by KWEditor /Find and /Replace) and the
// dialog that asks for them. The dialog stays open beside the documents and acts on whichever
// document is current when a button is pressed.
#pragma once

#include <QDialog>

#include <functional>

class CEditDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

class CFindDialog : public QDialog {
public:
    // current gives the document the buttons act on (nullptr: none).
    CFindDialog(std::function<CEditDocument*()> current, QWidget* parent);
    // Shows the dialog, with its replace row when replace is set, the current selection as the text.
    void ShowFor(bool replace);

private:
    KWFindRequest Request() const;
    void Act(int (*action)(CEditDocument&, const KWFindRequest&));

    std::function<CEditDocument*()> m_current;
    QLineEdit* m_text;
    QLineEdit* m_replacement;
    QLabel* m_replacementLabel;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QCheckBox* m_regex;
    QCheckBox* m_backward;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
    QLabel* m_status;
};
