#include "FrameLayoutAdapter.h"

#include "services/KWQtText.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

namespace {

template <typename Widget>
std::vector<CKWStr> NamesOf(const QMainWindow* frame) {
    std::vector<CKWStr> names;
    for (const Widget* widget : frame->findChildren<Widget*>(Qt::FindDirectChildrenOnly))
        if (!widget->objectName().isEmpty())
            names.push_back(ToKWStr(widget->objectName()));
    return names;
}

// Shown as far as the frame is concerned: the frame itself may be out of sight.
bool ShownInFrame(const QWidget* widget) { return widget != nullptr && !widget->isHidden(); }

} // namespace

CKWStr CFrameLayoutAdapter::DockingState() const {
    return ToKWStr(QString::fromLatin1(m_frame->saveState(kStateVersion).toBase64()));
}

bool CFrameLayoutAdapter::RestoreDockingState(const CKWStr& state) {
    const QByteArray bytes = QByteArray::fromBase64(ToQString(state).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return !bytes.isEmpty() && m_frame->restoreState(bytes, kStateVersion);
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
