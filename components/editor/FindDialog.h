// The find and replace dialog: it stays open beside the documents and runs the searches of
// DocumentSearch.h on whichever document is current when a button is pressed.
#pragma once

#include "DocumentSearch.h"

#include <QDialog>

#include <functional>

class CEditDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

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
