/*
 * Implements IKWFrontEnd for the studio, on the desktop or in console mode. CreateMainFrame builds
 * the frame and links it to the host services: handle roles, perspectives, the title, the dialog
 * hooks and the debug dialog views. DestroyMainFrame clears those hooks and links before releasing
 * the frame. ShowMainFrame needs a created frame; without one it does nothing. In console mode no
 * prompt or dialog hooks are installed, messages go to stderr, and the dock and wizard methods
 * return at once. Docks for list, tree and list-tree windows are made on first show, kept per
 * window in QPointer maps, and deleted by DropListWindows.
 */
#include "StudioFrontEnd.h"

#include "EditorLibrary.h"
#include "FontDialog.h"
#include "FrameGroupLayout.h"
#include "FrameLayoutAdapter.h"
#include "GuardedDialog.h"
#include "KWQtPrompt.h"
#include "MultiMainFrame.h"
#include "ShortcutDialog.h"
#include "StartDialog.h"
#include "project/ui/ProjectWizardDialog.h"
#include "debugwin/ChangeFlagsModel.h"
#include "debugwin/ui/ChangeFlagsDlg.h"
#include "StatusBarView.h"

#include "frameworks/ListViewControl.h"
#include "cmdwin/CommandProcessor.h"
#include "cmdwin/ui/CommandEdit.h"
#include "debugwin/ui/AsmDialogViews.h"
#include "debugwin/ui/ListTreeView.h"
#include "debugwin/ui/WatchDialogViews.h"
#include "debugwin/ui/MemDialogViews.h"
#include "frameworks/StaticListControl.h"
#include "frameworks/ui/DBTreeView.h"
#include "frameworks/ui/ViewList.h"
#include "mainwnd/KWCustomDialogs.h"
#include "mainwnd/KWMainTitle.h"
#include "mainwnd/KWPerspectives.h"
#include "services/KWHandleRegistry.h"
#include "services/KWQtText.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>

CStudioFrontEnd::CStudioFrontEnd(bool console) : m_console(console) {
    if (!console)
        SetKWPrompt(std::make_unique<CKWQtPrompt>()); // the console sets its terminal prompt itself
}
CStudioFrontEnd::~CStudioFrontEnd() {
    // Only a front end that set a group layout detaches it, so one that never did leaves the
    // group's layout alone.
    if (m_groupLayout != nullptr)
        CKWProjectGroup::Instance().SetLayout(nullptr);
}

void CStudioFrontEnd::ShowMessage(const CKWStr& caption, const CKWStr& text) {
    if (m_console) {
        // Console messages are written as "caption: text" in UTF-8.
        std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
        return;
    }
    ExecGuarded(new QMessageBox(QMessageBox::Information, ToQString(caption), ToQString(text), QMessageBox::Ok),
                [](QMessageBox&, int) { return 0; });
}

void CStudioFrontEnd::CreateMainFrame(bool outOfSight) {
    // The close request is forwarded only once SetApplication has run; before that, closing the
    // frame triggers nothing here.
    m_frame = std::make_unique<CMultiMainFrame>([this] {
        if (m_application != nullptr)
            m_application->CloseRequested();
    });
    CKWHandleRegistry::Instance().SetRole(KWHandleRole::MainWindow, m_frame.get());
    CKWHandleRegistry::Instance().SetRole(KWHandleRole::Instance, QCoreApplication::instance());
    m_frame->setStatusBar(new CStatusBarView(m_frame.get()));
    m_layoutFrame = std::make_unique<CFrameLayoutAdapter>(m_frame.get());
    CKWPerspectives::Instance().SetFrame(m_layoutFrame.get());
    // The lambda keeps a raw frame pointer, so DestroyMainFrame clears this display before the
    // frame is released.
    CKWMainTitle::Instance().SetDisplay([frame = m_frame.get()](const CKWStr& title) { frame->setWindowTitle(ToQString(title)); });
    if (!m_console)
        SetKWCustomDialogOpener([frame = m_frame.get()](KWCustomDialog which, const CKWStr& window) {
            // Accepted gives 0 and anything else gives 1. A dialog that ExecGuarded gives no value
            // for also yields 1, through value_or below. Every kind other than Shortcuts opens the
            // font dialog.
            const auto code = [](QDialog&, int result) { return result == QDialog::Accepted ? 0 : 1; };
            CCustomTableDialog* dialog = nullptr;
            if (which == KWCustomDialog::Shortcuts)
                dialog = new CShortcutDialog(frame);
            else
                dialog = new CFontDialog(frame);
            dialog->SelectWindow(window);
            return ExecGuarded(dialog, code).value_or(1);
        });
    if (!m_console)
        SetChangeFlagsRunner([frame = m_frame.get()](CChangeFlagsModel& model) {
            const auto accepted = [](QDialog&, int result) { return result == QDialog::Accepted; };
            return ExecGuarded(new CKWChangeFlagsDlg(model, frame), accepted).value_or(false);
        });
    if (!m_console) {
        const auto exec = [](QDialog* dialog) {
            // This hands back the dialog's own result code, or Rejected when ExecGuarded gives no
            // value.
            return ExecGuarded(dialog, [](QDialog&, int result) { return result; }).value_or(int(QDialog::Rejected));
        };
        InstallMemDialogViews(m_frame.get(), exec);
        InstallAsmDialogViews(m_frame.get(), exec);
        InstallWatchDialogViews(m_frame.get(), exec);
    }
    // A group opened before the frame shows (the default group) brings its layouts too; its place
    // waits for the frame to show.
    if (!m_console && !outOfSight) {
        // An out-of-sight or console frame gets no group layout, so ShowMainFrame has no
        // FrameShown to call for it.
        m_groupLayout = std::make_unique<CFrameGroupLayout>(m_frame.get());
        CKWProjectGroup::Instance().SetLayout(m_groupLayout.get());
        CKWPerspectives::Instance().SetPlaceWindow([layout = m_groupLayout.get()](const CKWStr& place) { layout->Place(place); });
    }
}

void CStudioFrontEnd::ShowMainFrame(bool outOfSight) {
    if (m_frame == nullptr)
        return;
    if (outOfSight) {
        m_frame->move(10000, 10000); // out of sight, size unchanged; no layout is restored
    } else {
        m_frame->RestorePlacement();
    }
    m_frame->show();
    // FrameShown runs after show(), once the frame is on screen.
    if (m_groupLayout != nullptr)
        m_groupLayout->FrameShown();
}

void CStudioFrontEnd::SaveMainFramePlacement() {
    if (m_frame != nullptr)
        m_frame->SavePlacement();
}

void CStudioFrontEnd::DestroyMainFrame() {
    // The hooks and views come off first because they hold the raw frame pointer. The layout
    // adapter and the group layout, both built on the frame, are released before the frame itself.
    CKWMainTitle::Instance().SetDisplay(nullptr);
    SetKWCustomDialogOpener(nullptr);
    SetChangeFlagsRunner(nullptr);
    RemoveMemDialogViews();
    RemoveAsmDialogViews();
    RemoveWatchDialogViews();
    CKWPerspectives::Instance().SetFrame(nullptr);
    CKWPerspectives::Instance().SetPlaceWindow(nullptr);
    m_layoutFrame.reset();
    // The group is detached from the layout before the layout object is destroyed, so it never
    // holds a dangling pointer.
    CKWProjectGroup::Instance().SetLayout(nullptr);
    m_groupLayout.reset();
    m_frame.reset();
}

void CStudioFrontEnd::InitiateEditor() {
    // Without a frame the editor is given no document area.
    if (m_frame != nullptr)
        HandDocumentAreaToEditor(m_frame->DocumentArea());
}

// The console has no start dialog: it starts with nothing open.
KWStartAnswer CStudioFrontEnd::AskStartChoice(const KWStartOffer& offer) {
    if (m_console)
        return {};
    // The dialog's parent is the frame, or none when no frame has been created yet.
    return AskStartChoiceInWindow(offer, m_frame.get());
}

bool CStudioFrontEnd::ShowProjectWizard(kwwizard::KWWizardMode mode) {
    if (m_console || m_frame == nullptr)
        return false;
    // The wizard's result is ignored; true only means the wizard was shown.
    ExecGuarded(new CProjectWizardDialog(mode, m_frame.get()), [](CProjectWizardDialog&, int) { return 0; });
    return true;
}

void CStudioFrontEnd::ShowListWindow(CListViewControl& window, bool shown) {
    if (m_frame == nullptr || m_console)
        return;
    // operator[] adds an empty entry for a window seen for the first time. The QPointer goes null
    // if the dock is deleted elsewhere, so the next show makes a new dock.
    QPointer<CViewList>& dock = m_listViews[&window];
    // A dock sitting in a document-area tab is moved back to its dock when hidden, or into the
    // area when shown.
    if (dock != nullptr && dock->AreaTab() != nullptr) {
        if (!shown)
            dock->BackToDock(); // hidden from the editor's tabs, it goes back to its dock
        else
            dock->MoveIntoArea(m_frame->DocumentArea(), nullptr);
    }
    if (dock == nullptr) {
        if (!shown)
            return;
        dock = new CViewList(window, m_frame.get());
        PlaceAtBottom(dock);
    }
    // If the dock is still in a tab at this point, its visibility is left to the tab.
    if (dock->AreaTab() != nullptr)
        return; // shown in its tab
    dock->setVisible(shown);
    if (shown) {
        dock->raise();
        dock->Reload();
    }
}

void CStudioFrontEnd::PlaceAtBottom(QDockWidget* dock) {
    // restoreDockWidget succeeds only when a restored arrangement already has a place for this
    // dock. Among the other bottom docks that are visible and not floating, the widest is chosen;
    // on a tie the first one found is kept.
    if (m_frame->restoreDockWidget(dock))
        return;
    m_frame->addDockWidget(Qt::BottomDockWidgetArea, dock);
    QDockWidget* widest = nullptr;
    for (QDockWidget* other : m_frame->findChildren<QDockWidget*>())
        if (other != dock && other->isVisible() && !other->isFloating() && m_frame->dockWidgetArea(other) == Qt::BottomDockWidgetArea &&
            (widest == nullptr || other->width() > widest->width()))
            widest = other;
    if (widest != nullptr)
        m_frame->tabifyDockWidget(widest, dock);
}

void CStudioFrontEnd::ShowListTreeWindow(CListTreeCtrl& window, bool shown) {
    if (m_frame == nullptr || m_console)
        return;
    QPointer<CListTreeView>& dock = m_listTreeViews[&window];
    if (dock == nullptr) {
        if (!shown)
            return;
        dock = new CListTreeView(window, m_frame.get());
        PlaceAtBottom(dock);
    }
    dock->setVisible(shown);
    if (shown)
        dock->raise();
}

void CStudioFrontEnd::PlaceListWindow(CListViewControl& window, CListSocket::EditorPlace place) {
    if (m_frame == nullptr || m_console)
        return;
    const auto found = m_listViews.find(&window);
    if (found == m_listViews.end() || found->second == nullptr)
        return; // never shown: the socket shows a window before it places it
    CViewList* view = found->second;
    // The three places are a document-area tab, the dock, and focus on the existing tab.
    switch (place) {
    case CListSocket::EditorPlace::InEditor:
        // Closing its tab brings it back to its dock, as the editor's "hide" does.
        view->MoveIntoArea(m_frame->DocumentArea(), [] {
            if (CListSocket* sock = CListSocket::Instance())
                sock->DockDisasmInEditor(false);
        });
        break;
    case CListSocket::EditorPlace::InDock: view->BackToDock(); break;
    case CListSocket::EditorPlace::Focused: view->FocusInArea(); break;
    }
}

// The command window is its pane's list view with the input line under it, docked at the bottom.
void CStudioFrontEnd::ShowCommandWindow(CCommandProcessor& processor) {
    // The command window needs the dock made for its pane by ShowListWindow; without one nothing
    // is added.
    CListViewControl* pane = processor.Pane().Pane();
    if (m_frame == nullptr || m_console || pane == nullptr)
        return;
    const auto found = m_listViews.find(pane);
    if (found == m_listViews.end() || found->second == nullptr)
        return;
    CViewList* dock = found->second;
    auto* edit = new CCommandEdit(processor);
    dock->AddFooter(edit);
    // Making the input line the focus proxy means focusing the dock puts the cursor in the line.
    // The processor is also given the edit as its control.
    dock->setFocusProxy(edit->Line());
    processor.SetCtrl(edit);
}

// A tree window docks at the left, or where a restored arrangement put it.
void CStudioFrontEnd::ShowTreeWindow(CTreeViewControl& window, bool shown) {
    if (m_frame == nullptr || m_console)
        return;
    QPointer<CDBTreeView>& dock = m_treeViews[&window];
    if (dock == nullptr) {
        if (!shown)
            return;
        dock = new CDBTreeView(window, m_frame.get());
        // A dock without a restored place goes to the left dock area.
        if (!m_frame->restoreDockWidget(dock))
            m_frame->addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    dock->setVisible(shown);
    if (shown)
        dock->raise();
}

void CStudioFrontEnd::DropListWindows() {
    // Deleting through data() also covers a null QPointer, whose dock is already gone. The maps
    // are then cleared so that the next show makes new docks.
    for (auto& [window, dock] : m_listViews)
        delete dock.data();
    m_listViews.clear();
    for (auto& [window, dock] : m_treeViews)
        delete dock.data();
    m_treeViews.clear();
    for (auto& [window, dock] : m_listTreeViews)
        delete dock.data();
    m_listTreeViews.clear();
}

// QCoreApplication::exit ends the event loop with the given status.
void CStudioFrontEnd::Quit(int status) { QCoreApplication::exit(status); }
