// The studio's front end: the main frame and message boxes on the desktop, or the same frame out of
// sight with messages on the terminal in console mode.
#pragma once

#include "host/KWMainApp.h"

#include <QPointer>

#include <memory>
#include <unordered_map>

class CCommandProcessor;
class CViewList;
class CDBTreeView;
class CListTreeView;
class QDockWidget;

class CFrameGroupLayout;
class IKWLayoutFrame;
class CMultiMainFrame;

class CStudioFrontEnd : public IKWFrontEnd {
public:
    explicit CStudioFrontEnd(bool console);
    ~CStudioFrontEnd() override;
    void SetApplication(CKWMainApp* application) { m_application = application; }
    CMultiMainFrame* Frame() const { return m_frame.get(); }

    void ShowMessage(const CKWStr& caption, const CKWStr& text) override;
    void CreateMainFrame(bool outOfSight) override;
    void ShowMainFrame(bool outOfSight) override;
    void SaveMainFramePlacement() override;
    void DestroyMainFrame() override;
    void InitiateEditor() override;
    void Quit(int status) override;
    KWStartAnswer AskStartChoice(const KWStartOffer& offer) override;
    // The window's dock in the main frame, made when first shown.
    void ShowListWindow(CListViewControl& window, bool shown) override;
    // Into a tab of the document area beside the editor's documents, or back into its dock.
    void PlaceListWindow(CListViewControl& window, CListSocket::EditorPlace place) override;
    void DropListWindows() override;
    void ShowCommandWindow(CCommandProcessor& processor) override;
    void ShowTreeWindow(CTreeViewControl& window, bool shown) override;
    // A list-tree window's dock: where a restored arrangement put it, else with the list windows at the bottom.
    void ShowListTreeWindow(CListTreeCtrl& window, bool shown) override;
    bool ShowProjectWizard(kwwizard::KWWizardMode mode) override;

private:
    // A dock shown first: where a restored arrangement put it, else at the bottom, as a tab of the widest
    // window already there (its columns have room).
    void PlaceAtBottom(QDockWidget* dock);

    bool m_console;
    CKWMainApp* m_application = nullptr;
    std::unique_ptr<CMultiMainFrame> m_frame;
    // The frame's place in the group's per-user file, once the frame is in sight.
    std::unique_ptr<CFrameGroupLayout> m_groupLayout;
    // The frame as the perspectives record and restore it.
    std::unique_ptr<IKWLayoutFrame> m_layoutFrame;
    // The docked view of each list window shown so far (the frame owns them).
    std::unordered_map<const CListViewControl*, QPointer<CViewList>> m_listViews;
    std::unordered_map<const CTreeViewControl*, QPointer<CDBTreeView>> m_treeViews;
    std::unordered_map<const CListTreeCtrl*, QPointer<CListTreeView>> m_listTreeViews;
};
