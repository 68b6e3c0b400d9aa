// The start dialog: the picture at the left, five choices at the right, OK and Cancel at the bottom, in a
// fixed 570 x 250 box. It only shows the offer (project/KWStartChoices.h) and hands back the choice;
// the recent projects are offered in a list of their own when "Select a recent project" is chosen.
#pragma once

#include "project/KWStartChoices.h"

#include <QDialog>

#include <vector>

class QRadioButton;

class CStartDialog : public QDialog {
public:
    explicit CStartDialog(const KWStartOffer& offer, QWidget* parent = nullptr);

    KWStartChoice Choice() const;
    const std::vector<QRadioButton*>& Choices() const { return m_choices; }

private:
    std::vector<QRadioButton*> m_choices; // in the order of KWStartChoice
};

// Runs the dialog (and the recent-project list behind "Select a recent project") until the user has
// chosen or cancelled.
KWStartAnswer AskStartChoiceInWindow(const KWStartOffer& offer, QWidget* parent);
