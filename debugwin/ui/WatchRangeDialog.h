// The display range dialog ("Stack_Pop_Range"): the first and last index of an array node's children
// to show, under the label "Input_display_range". The window checks what was typed.
#pragma once

#include "debugwin/watch/WatchDialogs.h"

#include <QDialog>

class QLineEdit;

class CWatchRangeDialog : public QDialog {
public:
    CWatchRangeDialog(const KWTypedRange& shown, QWidget* parent);
    KWTypedRange Typed() const;

private:
    QLineEdit* m_first;
    QLineEdit* m_last;
};
