/*
 * Shows the refresh interval as a slider of 1 to 20 steps of 100 ms and retitles the dialog
 * whenever the slider moves. Interval returns the step, not milliseconds.
 */
#include "MemIntervalDialog.h"

#include "services/KWTranslatedText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

CIntervalDlg::CIntervalDlg(int interval, QWidget* parent)
    : QDialog(parent), m_slider(new QSlider(Qt::Horizontal, this)) {
    m_slider->setRange(1, 20);
    // The slider clamps a value outside 1..20, so Interval may differ from the value passed in.
    m_slider->setValue(interval);
    m_slider->setTickPosition(QSlider::TicksBelow);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("100"), this));
    row->addWidget(m_slider, 1);
    row->addWidget(new QLabel(QStringLiteral("2000 ms"), this));
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_slider, &QSlider::valueChanged, this, &CIntervalDlg::ShowTitle);
    ShowTitle();
}

int CIntervalDlg::Interval() const { return m_slider->value(); }

void CIntervalDlg::ShowTitle() {
    // Step 5, for example, gives a title ending in " - 500 ms".
    setWindowTitle(TranslatedText(u"Interval_setting") + QStringLiteral(" - %1 ms").arg(Interval() * 100));
}
