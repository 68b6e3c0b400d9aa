// CIntervalDlg: the RAM monitor's refresh interval on a slider from 100 to 2000 ms (1..20 steps of
// 100 ms); the title shows the interval chosen.
#pragma once

#include <QDialog>

class QSlider;

class CIntervalDlg : public QDialog {
public:
    CIntervalDlg(int interval, QWidget* parent);
    int Interval() const;

private:
    void ShowTitle();

    QSlider* m_slider;
};
