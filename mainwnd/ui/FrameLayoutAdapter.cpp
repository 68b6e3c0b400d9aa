/*
 * Answers the perspectives' questions about a QMainWindow. Its docking state travels as base64
 * text of saveState, tagged with kStateVersion, and its panes and toolbars are found among the
 * frame's direct children by object name. RestoreDockingState checks a text with CanRestore before
 * it passes the decoded bytes to restoreState, so a text that is not base64, or that was saved
 * with another version, leaves the frame as it is.
 */
#include "FrameLayoutAdapter.h"

#include "services/KWQtText.h"

#include <QDataStream>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

namespace {

template <typename Widget>
std::vector<CKWStr> NamesOf(const QMainWindow* frame) {
    // Only direct children are listed, and those without an object name are left out, since they
    // could not be found again by name.
    std::vector<CKWStr> names;
    for (const Widget* widget : frame->findChildren<Widget*>(Qt::FindDirectChildrenOnly))
        if (!widget->objectName().isEmpty())
            names.push_back(ToKWStr(widget->objectName()));
    return names;
}

// Shown as far as the frame is concerned: the frame itself may be out of sight.
bool ShownInFrame(const QWidget* widget) { return widget != nullptr && !widget->isHidden(); }

} // namespace

// The version is written into the saved state so that CanRestore can compare it later.
CKWStr CFrameLayoutAdapter::DockingState() const {
    return ToKWStr(QString::fromLatin1(m_frame->saveState(kStateVersion).toBase64()));
}

bool CFrameLayoutAdapter::RestoreDockingState(const CKWStr& state) {
    return CanRestore(state) && m_frame->restoreState(Decoded(state), kStateVersion);
}

QByteArray CFrameLayoutAdapter::Decoded(const CKWStr& state) {
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(ToQString(state).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A failed decode gives empty bytes, which CanRestore then refuses.
    return decoded ? *decoded : QByteArray();
}

// The frame's state begins with its marker and the version it was saved with.
bool CFrameLayoutAdapter::CanRestore(const CKWStr& state) const {
    const QByteArray bytes = Decoded(state);
    QDataStream stream(bytes);
    // For an empty or undecodable text the stream runs out of bytes, so its status is no longer Ok
    // and the text is refused; the starting values would also fail both checks.
    qint32 marker = 0, version = -1;
    stream >> marker >> version;
    return stream.status() == QDataStream::Ok && marker == 0xff && version == kStateVersion;
}

QDockWidget* CFrameLayoutAdapter::Pane(const CKWStr& name) const {
    return m_frame->findChild<QDockWidget*>(ToQString(name), Qt::FindDirectChildrenOnly);
}

QToolBar* CFrameLayoutAdapter::ToolBar(const CKWStr& name) const {
    return m_frame->findChild<QToolBar*>(ToQString(name), Qt::FindDirectChildrenOnly);
}

std::vector<CKWStr> CFrameLayoutAdapter::PaneNames() const { return NamesOf<QDockWidget>(m_frame); }
bool CFrameLayoutAdapter::PaneShown(const CKWStr& pane) const { return ShownInFrame(Pane(pane)); }

bool CFrameLayoutAdapter::PaneFloating(const CKWStr& pane) const {
    const QDockWidget* dock = Pane(pane);
    return dock != nullptr && dock->isFloating();
}

// False only when no direct child pane has that name; otherwise the pane is shown or hidden and
// true is returned.
bool CFrameLayoutAdapter::ShowPane(const CKWStr& pane, bool shown) {
    QDockWidget* dock = Pane(pane);
    if (dock == nullptr)
        return false;
    dock->setVisible(shown);
    return true;
}

std::vector<CKWStr> CFrameLayoutAdapter::ToolBarNames() const { return NamesOf<QToolBar>(m_frame); }
bool CFrameLayoutAdapter::ToolBarShown(const CKWStr& toolBar) const { return ShownInFrame(ToolBar(toolBar)); }

bool CFrameLayoutAdapter::ToolBarFloating(const CKWStr& toolBar) const {
    const QToolBar* bar = ToolBar(toolBar);
    return bar != nullptr && bar->isFloating();
}
