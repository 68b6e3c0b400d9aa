#include "MultiMainFrame.h"

#include "AcceleratorFilter.h"
#include "MenuBarView.h"

#include <QApplication>

#include "services/KWProduct.h"
#include "services/KWQtText.h"
#include "services/KWRegistry.h"

#include <QCloseEvent>
#include <QMdiArea>

CMultiMainFrame::CMultiMainFrame(std::function<void()> closeRequested)
    : m_documents(new QMdiArea(this)), m_closeRequested(std::move(closeRequested)) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(ToQString(kKWProductName));
    m_documents->setViewMode(QMdiArea::TabbedView);
    m_documents->setTabsClosable(true);
    setCentralWidget(m_documents);
    new CMenuBarView(this); // the frame owns it
    qApp->installEventFilter(new CAcceleratorFilter(this));
    resize(1280, 800);
}

void CMultiMainFrame::RestorePlacement() {
    const CKWStr saved = CKWRegistry::GetString(kKWWinDataRegistryKey, u"Placement");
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
