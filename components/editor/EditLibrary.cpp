// EditKit.so: the editor component, added to the bus as a component library, and the functions the
// main frame calls directly (mainwnd/ui/EditorHandOver.h).
#include "EditDocument.h"
#include "EditSock.h"

#include "core/KWBusClient.h"
#include "core/KWComponentLibrary.h"
#include "services/KWTranslatedText.h"
#include "mainwnd/ui/EditorHandOver.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <type_traits>

KW_COMPONENT_LIBRARY(CEditSocket)

extern "C" __attribute__((visibility("default"))) void KWEditorInitiate(QMdiArea* area) {
    if (CEditSocket* editor = CEditSocket::Current())
        editor->Documents().SetArea(area);
}

extern "C" __attribute__((visibility("default"))) bool KWEditorTabMenu(QMdiSubWindow* tab, QMenu* menu) {
    CEditSocket* editor = CEditSocket::Current();
    CEditDocument* document = CEditorDocuments::DocumentOf(tab);
    if (editor == nullptr || document == nullptr)
        return false;
    // The tab's document becomes the current one first: an untitled document has no name to give.
    const auto send = [editor, tab = QPointer<QMdiSubWindow>(tab)](const QString& line) {
        if (tab != nullptr && tab->mdiArea() != nullptr)
            tab->mdiArea()->setActiveSubWindow(tab);
        SendCommandLine(editor, line.toStdU16String().c_str());
    };
    const QString file = document->IsUntitled() ? QString() : QStringLiteral(",\"%1\"").arg(document->Path());
    menu->addAction(TranslatedText(u"MainMenu_FileSave"),
                    [send, file] { send(QStringLiteral("KWEditor /Save") + file); });
    menu->addAction(TranslatedText(u"MainMenu_FileClose"),
                    [send, file] { send(QStringLiteral("KWEditor /Close") + file); });
    return true;
}

extern "C" __attribute__((visibility("default"))) bool KWEditorTabToolTip(QMdiSubWindow* tab, QString* tip) {
    const CEditDocument* document = CEditorDocuments::DocumentOf(tab);
    if (document == nullptr || tip == nullptr)
        return false;
    *tip = document->Name();
    return true;
}

// The frame calls these through the types it knows them by.
static_assert(std::is_same_v<decltype(&KWEditorInitiate), KWEditorInitiateFn>);
static_assert(std::is_same_v<decltype(&KWEditorTabMenu), KWEditorTabMenuFn>);
static_assert(std::is_same_v<decltype(&KWEditorTabToolTip), KWEditorTabToolTipFn>);
