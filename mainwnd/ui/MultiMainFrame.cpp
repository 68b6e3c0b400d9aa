/*
 * The studio's main window. It holds a tabbed QMdiArea of documents in the centre, the menu bar
 * view and an application-wide accelerator filter, and keeps a placement saved to and restored
 * from the registry as base64 of saveGeometry. Closing is handed to a callback rather than done
 * here. Right-clicks and tooltips on document tabs get the editor library's menu and tip for that
 * tab.
 */
#include "MultiMainFrame.h"

#include "AcceleratorFilter.h"
#include "EditorLibrary.h"
#include "MenuBarView.h"

#include <QApplication>

#include "services/KWProduct.h"
#include "services/KWQtText.h"
#include "services/KWRegistry.h"
#include "services/ui/GuardedMenu.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolTip>

CMultiMainFrame::CMultiMainFrame(std::function<void()> closeRequested)
    : m_documents(new QMdiArea(this)), m_closeRequested(std::move(closeRequested)) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(ToQString(kKWProductName));
    m_documents->setViewMode(QMdiArea::TabbedView);
    m_documents->setTabsClosable(true);
    setCentralWidget(m_documents);
    // The tab bar exists once the area is in tabbed view, so this lookup has to follow
    // setViewMode.
    if (auto* tabs = m_documents->findChild<QTabBar*>())
        tabs->installEventFilter(this);
    new CMenuBarView(this); // the frame owns it
    qApp->installEventFilter(new CAcceleratorFilter(this));
    resize(1280, 800);
}

void CMultiMainFrame::RestorePlacement() {
    const CKWStr saved = CKWRegistry::GetString(kKWWinDataRegistryKey, u"Placement");
    // When nothing was saved, the window keeps the size set in the constructor.
    if (!saved.IsEmpty())
        restoreGeometry(QByteArray::fromBase64(ToQString(saved).toLatin1()));
}

void CMultiMainFrame::SavePlacement() const {
    const QString placement = QString::fromLatin1(saveGeometry().toBase64());
    CKWRegistry::SetString(kKWWinDataRegistryKey, u"Placement", ToKWStr(placement).c_str());
}

void CMultiMainFrame::closeEvent(QCloseEvent* event) {
    // The frame goes only at the end of the staged close, which the application runs.
    event->ignore();
    if (m_closeRequested)
        m_closeRequested();
}

bool CMultiMainFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* tabs = qobject_cast<QTabBar*>(watched);
    if (tabs == nullptr || (event->type() != QEvent::ContextMenu && event->type() != QEvent::ToolTip))
        return QMainWindow::eventFilter(watched, event);
    // Tabs are in the order the documents came, as the area lists them.
    const QPoint at = event->type() == QEvent::ContextMenu ? static_cast<QContextMenuEvent*>(event)->pos() : static_cast<QHelpEvent*>(event)->pos();
    const int index = tabs->tabAt(at);
    const QList<QMdiSubWindow*> windows = m_documents->subWindowList();
    QMdiSubWindow* tab = index >= 0 && index < windows.size() ? windows[index] : nullptr;
    // A point between or past the tabs returns false, so the event goes on as usual.
    if (tab == nullptr)
        return false;
    if (event->type() == QEvent::ToolTip) {
        const QString tip = EditorTabToolTip(tab);
        // An empty tip leaves the event to the tab bar.
        if (tip.isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, tabs);
        return true;
    }
    // The menu belongs to the tab: a document closed while it is open takes its menu with it.
    auto* menu = new QMenu(tab);
    // A menu the library left empty is dropped and the event passed on.
    if (!FillEditorTabMenu(tab, menu) || menu->isEmpty()) {
        delete menu;
        return false;
    }
    RunContextMenu(tab, menu, static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}
