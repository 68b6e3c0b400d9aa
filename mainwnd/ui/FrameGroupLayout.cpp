#include "FrameGroupLayout.h"

#include "mainwnd/KWPerspectives.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace {

// The least of the window that must lie on a screen for it to stay where it was put.
constexpr int kVisibleEdge = 48;

// rect moved (and shrunk where it is larger) onto the screen it overlaps, else onto the primary screen.
QRect OnAScreen(QRect rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = screen->availableGeometry().intersected(rect);
        if (overlap.width() >= kVisibleEdge && overlap.height() >= kVisibleEdge)
            return rect;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return rect;
    const QRect available = primary->availableGeometry();
    rect.setSize(rect.size().boundedTo(available.size()));
    rect.moveTopLeft(available.topLeft());
    return rect;
}

} // namespace

// Before the frame shows it holds no arrangement of the user's: what was read is written back.
void CFrameGroupLayout::Record(KWGroupSettings& settings) {
    if (!m_frame->isVisible())
        return;
    CKWPerspectives::Instance().WriteSettings(settings);
    const QRect place = m_frame->isMaximized() || m_frame->isFullScreen() ? m_frame->normalGeometry() : m_frame->geometry();
    if (place.isValid())
        settings.mainWindowLine = WindowPlaceText({place.x(), place.y(), place.width(), place.height()});
}

void CFrameGroupLayout::Apply(const KWGroupSettings& settings) {
    CKWPerspectives::Instance().ReadSettings(settings);
    Place(settings.mainWindowLine);
}

void CFrameGroupLayout::Place(const CKWStr& mainWindowLine) {
    if (mainWindowLine.IsEmpty())
        return;
    if (!m_frame->isVisible()) {
        m_pendingPlace = mainWindowLine; // the frame's own placement comes first when it shows
        return;
    }
    const KWWindowPlace place = ParseWindowPlace(mainWindowLine.View());
    m_frame->setGeometry(OnAScreen(QRect(place.left, place.top, place.width, place.height)));
}

void CFrameGroupLayout::FrameShown() {
    if (!m_pendingPlace.IsEmpty())
        Place(std::exchange(m_pendingPlace, CKWStr()));
}
