/*
 * Mirrors the CKWStatusBar singleton in a QStatusBar. The constructor registers Redraw as the
 * model's change callback and the destructor clears it, so the model is not left calling into a
 * destroyed view. Redraw rebuilds the labels only when the pane names no longer match one for one.
 * It then sets each label's text, colours and progress bar from its pane.
 */
#include "StatusBarView.h"

#include "mainwnd/KWStatusBar.h"
#include "services/KWQtText.h"

#include <QLabel>
#include <QPalette>
#include <QProgressBar>

namespace {

// 0xBBGGRR as a colour; nothing for -1 (the default).
std::optional<QColor> ColourOf(int32_t bgr) {
    if (bgr < 0)
        return std::nullopt;
    // The low byte is red: 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives blue. A negative
    // value keeps the palette's own colour.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

CStatusBarView::CStatusBarView(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
    CKWStatusBar::Instance().SetChanged([this] { Redraw(); });
    Redraw();
}

CStatusBarView::~CStatusBarView() { CKWStatusBar::Instance().SetChanged(nullptr); }

void CStatusBarView::MakePanes() {
    // Each progress bar is a child of its label, so deleting the label deletes the bar too, and
    // m_bars only needs clearing.
    for (QLabel* label : m_labels) {
        removeWidget(label);
        delete label;
    }
    m_labels.clear();
    m_bars.clear();
    for (const KWStatusPane& pane : CKWStatusBar::Instance().Panes()) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText); // texts are the user's and the tools', never markup
        label->setObjectName(ToQString(pane.name));
        label->setAutoFillBackground(true);
        label->setContentsMargins(4, 0, 4, 0);
        // A positive width gives a fixed, permanent pane; zero or less gives a pane that stretches
        // over the remaining room.
        if (pane.width > 0) {
            label->setFixedWidth(pane.width);
            addPermanentWidget(label);
        } else {
            // The text takes the room the bar has: a long one is clipped, never widening the window.
            label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
            addWidget(label, 1);
        }
        // As a child of the label, the bar is drawn over the label's text and stays hidden until
        // the pane shows progress.
        auto* bar = new QProgressBar(label);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->hide();
        m_labels.push_back(label);
        m_bars.push_back(bar);
    }
}

void CStatusBarView::Redraw() {
    const auto& panes = CKWStatusBar::Instance().Panes();
    // Only the count and the names are compared; any other change keeps the existing labels.
    bool same = panes.size() == m_labels.size();
    for (std::size_t i = 0; same && i < panes.size(); ++i)
        same = m_labels[i]->objectName() == ToQString(panes[i].name);
    if (!same)
        MakePanes();
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const KWStatusPane& pane = panes[i];
        QLabel* label = m_labels[i];
        label->setText(ToQString(pane.Drawn()));
        // Starting again from the bar's own palette each time means a pane whose colour has gone
        // back to -1 loses the colour it had before.
        QPalette palette = this->palette();
        if (const auto text = ColourOf(pane.ShownColours().text))
            palette.setColor(QPalette::WindowText, *text);
        if (const auto background = ColourOf(pane.ShownColours().background))
            palette.setColor(QPalette::Window, *background);
        label->setPalette(palette);
        QProgressBar* bar = m_bars[i];
        bar->setVisible(pane.progress);
        if (pane.progress) {
            bar->setValue(pane.position);
            // A positive progressLength is capped at the label's width. In a 120-wide label, 50
            // gives 50 and 200 gives 120; 0 gives the full 120.
            const int length = pane.progressLength > 0 ? std::min(pane.progressLength, label->width()) : label->width();
            bar->setGeometry(0, 0, length, label->height());
            QPalette barPalette = bar->palette();
            if (const auto colour = ColourOf(pane.progressColour))
                barPalette.setColor(QPalette::Highlight, *colour);
            bar->setPalette(barPalette);
        }
    }
}
