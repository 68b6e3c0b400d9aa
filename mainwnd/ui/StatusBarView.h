// The main frame's status bar: a label per pane of the host's status bar (fixed width, or the rest),
// in the pane's colours, with its progress bar over it while one shows. It only draws what the model
// holds and is redrawn after every change.
#pragma once

#include <QStatusBar>

#include <vector>

class QLabel;
class QProgressBar;

class CStatusBarView : public QStatusBar {
public:
    explicit CStatusBarView(QWidget* parent);
    ~CStatusBarView() override;

    QLabel* PaneLabel(int pane) const { return pane >= 0 && pane < int(m_labels.size()) ? m_labels[std::size_t(pane)] : nullptr; }
    QProgressBar* PaneProgress(int pane) const {
        return pane >= 0 && pane < int(m_bars.size()) ? m_bars[std::size_t(pane)] : nullptr;
    }
    // The panes made again (their number or widths changed) and every text and colour drawn.
    void Redraw();

private:
    void MakePanes();

    std::vector<QLabel*> m_labels;
    std::vector<QProgressBar*> m_bars;
};
