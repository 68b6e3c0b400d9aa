// What a tree window's view reports: one operation per event. The view shows and forwards; the
// controller decides. Nodes are those of the controller; a null node is the empty area of the window.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <vector>

struct KWTreeNode;
struct KWListMenuItem;

// How a dragged node would land on another.
enum class KWTreeDropKind { None, Move };

class ITreeViewEventProcessor {
public:
    virtual ~ITreeViewEventProcessor() = default;

    virtual void SelectionChanged(KWTreeNode* node) = 0;
    // Before a node opens: its children are built; false refuses.
    virtual bool Expanding(KWTreeNode& node) = 0;
    virtual void Collapsed(KWTreeNode& node) = 0;
    virtual void Clicked(KWTreeNode* node) = 0;
    virtual void DoubleClicked(KWTreeNode& node) = 0;
    virtual void ReturnPressed(KWTreeNode& node) = 0;
    // A key the view does not use itself (Qt key code, with its text): true when the window used it.
    virtual bool KeyPressed(KWTreeNode* node, int key, const CKWStr& text) = 0;
    // The context menu of a node is to open: its node becomes the hit node; false when it has none.
    virtual bool ContextMenu(KWTreeNode* node) = 0;
    // A menu item chosen: false for an id the node's menu does not own.
    virtual bool MenuCommand(int32_t commandId) = 0;
    virtual bool MenuItemShows(const KWListMenuItem& item) = 0;
    virtual bool MenuItemEnabled(const KWListMenuItem& item) = 0;
    virtual bool MenuItemChecked(const KWListMenuItem& item) = 0;
    // Whether the node's caption may be edited (it has writedb).
    virtual bool BeginEdit(KWTreeNode& node) = 0;
    // The edited caption: writedb runs with $ItemCaption the new text; true when it accepted it.
    virtual bool EndEdit(KWTreeNode& node, const CKWStr& text) = 0;
    // Whether the node may be dragged.
    virtual bool BeginDrag(KWTreeNode& node) = 0;
    virtual KWTreeDropKind CanDrop(KWTreeNode& dragged, KWTreeNode& target) = 0;
    virtual bool Drop(KWTreeNode& dragged, KWTreeNode& target) = 0;
    // Files from outside (absolute local names) dropped on a node.
    virtual bool DropFiles(KWTreeNode* target, const std::vector<CKWStr>& files) = 0;
    // The node's check box toggled: setvalue runs with $CheckValue "check" or "uncheck".
    virtual void CheckToggled(KWTreeNode& node, bool checked) = 0;
    virtual void Shown(bool shown) = 0;
    virtual bool ToolButtonEnabled(std::size_t button) = 0;
    virtual void ToolButtonClicked(std::size_t button) = 0;
    // The nodes are built again (all of them).
    virtual void RefreshRequested() = 0;
    // A notification of the window's messageTable reached the window.
    virtual void Notified(const CKWStr& name, const CKWStr& parameter) = 0;
    virtual CKWStr ToolTip(KWTreeNode& node) = 0;
    virtual void MouseMoved(KWTreeNode* node) = 0;
    virtual void FocusChanged(bool /*focused*/) {}
};
