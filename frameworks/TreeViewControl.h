// CTreeViewControl: the controller of one tree window. It owns the window's definition, its nodes,
// its script scope with the service functions, its menus and its item model; the view only shows the
// model and reports events (ITreeViewEventProcessor).
//
// Node fields are scripts compiled once in the window's scope. Fields that choose children (viewchg,
// count, readdb, sort) run with the parent's variables, the others with the node's own: $index,
// $ItemCaption, $KeyID, $ParentKeyID, $NodeType (and $CheckValue, $param, $RowParam where they apply).
#pragma once

#include "KWListWindowMenu.h"
#include "KWTreeDefinition.h"
#include "KWTreeNodes.h"
#include "MSFunc.h"
#include "TreeViewEventProcessor.h"
#include "TreeViewSpecData.h"

#include "core/KWStr.h"
#include "services/KWScriptScope.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CKWTreeWindowModel;

class CTreeViewControl : public ITreeViewEventProcessor {
public:
    // Nesting deeper than this (a type whose readdb names its own key or an ancestor's) stops.
    static constexpr int32_t kMaxDepth = 32;
    // Nodes that open by themselves ("expand") are built at most about this many at once (a type that
    // nests in itself with more than one child would never end); the rest stay closed until opened.
    static constexpr int32_t kMaxNodesAtOnce = 10000;

    // The controller of the window definition named windowName; a missing definition gives an empty
    // tree and one command-log line. The window's service (CCommonTreeService::For) adds its functions.
    explicit CTreeViewControl(const CKWStr& windowName);
    ~CTreeViewControl() override;
    CTreeViewControl(const CTreeViewControl&) = delete;
    CTreeViewControl& operator=(const CTreeViewControl&) = delete;

    const CKWStr& Name() const { return m_name; }
    const CKWTreeDefinition& Definition() const { return *m_definition; }
    // A TreeTable value; empty when absent.
    CKWStr Property(std::u16string_view name) const;
    const CKWScriptScope& Scope() const { return m_scope; }
    // The translated captionid (the window's title).
    CKWStr Caption() const;

    // --- Nodes ---
    // The top nodes (children of the invisible root), built on first use.
    const std::vector<std::unique_ptr<KWTreeNode>>& Roots();
    KWTreeNode& Root() { return *m_root; }
    // Builds the node's children when not built yet.
    void BuildChildren(KWTreeNode& node);
    // Builds the children and marks the node open; the model is told.
    void Expand(KWTreeNode& node);
    void Collapse(KWTreeNode& node);
    // The live node with that serial; null when none.
    KWTreeNode* FindBySerial(uint32_t serial) const;
    // The first built node for key (of node type typeId when given); null when none.
    KWTreeNode* FindByKey(int32_t key, std::u16string_view typeId = {}) const;
    // The node menus, keys and $GetHit* act on; null when none.
    KWTreeNode* HitNode() const { return FindBySerial(m_state.hitSerial); }
    void SetHitNode(KWTreeNode* node) { m_state.hitSerial = node != nullptr ? node->serial : 0; }
    KWTreeNode* DragNode() const { return FindBySerial(m_state.dragSerial); }

    // Builds the nodes again: those of the project with that key only (expansion kept), or all (0).
    // While a script or menu of the window runs, the refresh is kept pending and runs afterwards through
    // the event loop.
    void Refresh(int32_t projectKey = 0);
    // The same refresh, always through the event loop, so that many changes in a row draw once.
    void RefreshLater(int32_t projectKey = 0);
    // Runs the pending refreshes now (tests; the event loop's task).
    void RunPendingRefresh();
    // While held (a view's menu is open), refreshes wait as they do for the window's scripts.
    void HoldRefreshes(bool hold);
    bool RefreshPending() const { return m_state.refreshAll || !m_state.refreshProjects.empty(); }

    // --- Scripts and functions ---
    // Registers a service function in the scope as "$<Name>"; the controller keeps it.
    void AddFunction(std::unique_ptr<CMSFunc> function);
    // Runs a script with the node's own variables ($index, $ItemCaption, $KeyID, $ParentKeyID,
    // $NodeType) and the extra ones given; its result text. place names it in the command log when it
    // does not compile (once).
    CKWStr RunNodeScript(const CKWStr& text, KWTreeNode* node, const char16_t* place,
                         const std::map<std::u16string, CKWStr>& variables = {});
    // Whether a condition script is true: not empty, "0" or "false" (no script: empty).
    bool Truth(const CKWStr& text, KWTreeNode* node, const char16_t* place, bool empty);
    // Sends a command line as the host. A negative code shows the result text (or
    // "Tree_Command_Failed" and the line when empty) and logs it; update sends KWMainMenu /Update after.
    int32_t SendAndReport(const CKWStr& line, bool update);

    // --- Menus and toolbar ---
    // The menu of the node's type (Pop_); null when it has none.
    const CKWListWindowMenu* Menu(const KWTreeNode* node) const;
    const std::vector<KWListToolButton>& ToolButtons() const { return m_toolButtons; }

    // The item model over the nodes (QtCore), owned here.
    CKWTreeWindowModel& Model();

    // What the view does when it is to show or hide, and the window's own scripts ask for it.
    void SetRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }
    // The node becomes the one menus and keys act on, its ancestors open; the view (when it follows)
    // selects it and scrolls to it.
    void Select(KWTreeNode& node);
    void SetSelectionFollower(std::function<void(KWTreeNode&)> follow) { m_followSelection = std::move(follow); }

    // --- ITreeViewEventProcessor ---
    void SelectionChanged(KWTreeNode* node) override;
    bool Expanding(KWTreeNode& node) override;
    void Collapsed(KWTreeNode& node) override;
    void Clicked(KWTreeNode* node) override;
    void DoubleClicked(KWTreeNode& node) override;
    void ReturnPressed(KWTreeNode& node) override;
    bool KeyPressed(KWTreeNode* node, int key, const CKWStr& text) override;
    bool ContextMenu(KWTreeNode* node) override;
    bool MenuCommand(int32_t commandId) override;
    bool MenuItemShows(const KWListMenuItem& item) override;
    bool MenuItemEnabled(const KWListMenuItem& item) override;
    bool MenuItemChecked(const KWListMenuItem& item) override;
    bool BeginEdit(KWTreeNode& node) override;
    bool EndEdit(KWTreeNode& node, const CKWStr& text) override;
    bool BeginDrag(KWTreeNode& node) override;
    KWTreeDropKind CanDrop(KWTreeNode& dragged, KWTreeNode& target) override;
    bool Drop(KWTreeNode& dragged, KWTreeNode& target) override;
    bool DropFiles(KWTreeNode* target, const std::vector<CKWStr>& files) override;
    void CheckToggled(KWTreeNode& node, bool checked) override;
    void Shown(bool shown) override;
    bool ToolButtonEnabled(std::size_t button) override;
    void ToolButtonClicked(std::size_t button) override;
    void RefreshRequested() override { Refresh(0); }
    void Notified(const CKWStr& name, const CKWStr& parameter) override;
    CKWStr ToolTip(KWTreeNode& node) override;
    void MouseMoved(KWTreeNode* node) override;

    bool IsShown() const { return m_shown; }
    // The engine's message when the last script did not compile or failed; empty after one that ran.
    const CKWStr& LastFailure() const { return m_lastFailure; }
    // A view option of the window: the value of its customizedb key (TreeTable), and storing it.
    CKWStr CustomValue(const char16_t* name) const;
    void SetCustomValue(const char16_t* name, const CKWStr& value) const;
    // Hides or shows again the nodes of a key ($SetVisiual); redraws.
    void SetKeyVisible(int32_t key, bool visible);
    // A message row's script (messageTable), with $param and $ProjectId.
    CKWStr RunMessageScript(const CKWStr& text, const char16_t* place, const CKWStr& param, int32_t projectId);
    // The project key a request's project id stands for (0 when none).
    static int32_t ProjectKeyOf(int32_t projectId);

    // Internal: one scope guard per running script or menu (refreshes wait for the outermost).
    class Busy;

private:
    bool Evaluate(KWTreeNode& node);
    bool EvaluateFields(KWTreeNode& node);
    // The node's children go, and their entries in the indexes.
    void Release(KWTreeNode& node);
    int32_t CountChildren(KWTreeNode& node);
    // Closes a node that would open by itself once too many nodes were built at once (said once).
    void LeaveClosed(KWTreeNode& node);
    void RebuildAll();
    bool RebuildProject(int32_t projectKey);
    bool RunKeyRow(std::u16string_view key, KWTreeNode* node);
    void PostPendingRefresh();
    // The first built node (depth first) that is wanted; null when none.
    KWTreeNode* FindBuilt(const std::function<bool(const KWTreeNode&)>& wanted) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    CKWStr m_name;
    std::unique_ptr<CKWTreeDefinition> m_definition;
    CKWScriptScope m_scope;
    std::unique_ptr<KWTreeNode> m_root;
    CTreeViewSpecData m_state;
    std::vector<std::unique_ptr<CMSFunc>> m_functions;
    std::vector<KWListToolButton> m_toolButtons;
    std::function<void()> m_redraw;
    std::function<void(KWTreeNode&)> m_followSelection;
    CKWStr m_lastFailure;
    bool m_shown = false;
};
