// The slots of a list-tree window, in the order every list-tree control offers them: CListTreeCtrl
// calls them, the window's own control (watch, local, breakpoint lists) overrides those it needs. Every
// slot has an empty default.
#pragma once

#include "ListTreeNode.h"

#include "core/KWStr.h"

#include <cstdint>
#include <vector>

// An item of a list-tree window's popup menu; a sub-menu has children, a separator has neither id nor
// name.
struct KWLTMenuItem {
    int32_t id = 0;
    CKWStr name;     // dictionary name; the view shows its translation
    CKWStr shortcut; // as the shortcut table writes it ("Ctrl+W"), empty for none
    std::vector<KWLTMenuItem> children;
    bool separator = false;
};

// How a popup item shows now.
struct KWLTItemState {
    bool enabled = true;
    bool checked = false;
};

// A toolbar button: the popup command it runs, its picture's name and its tip (dictionary name).
struct KWLTToolButton {
    int32_t id = 0;
    CKWStr icon;
    CKWStr tip;
};

class ILTCallBack {
public:
    virtual ~ILTCallBack() = default;

    virtual void Destroy() {}
    virtual void Create() {}
    // The user ended an in-place edit of a cell; false refuses it (the cell keeps its text).
    virtual bool EndEdit(KWLTNode&, int /*column*/, const CKWStr& /*text*/) { return false; }
    virtual void Expanded(KWLTNode&) {}
    // Makes the node's children (the control calls it once per expansion of an unbuilt node).
    virtual void BuildChildren(KWLTNode&) {}
    virtual void Selected(KWLTNode*) {}
    virtual void DoubleClicked(KWLTNode&) {}
    // A popup or toolbar command; false when the window does not know it.
    virtual bool PopupCommand(int32_t /*id*/) { return false; }
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void DeleteKey() {}
    // Brackets a batch of node updates (the RAM monitor's cache).
    virtual void CacheBracket(bool /*on*/) {}
    virtual void CheckClicked(KWLTNode&, bool /*checked*/) {}
    virtual void Help() {}
    // The title of a column, translated.
    virtual CKWStr ColumnHeader(int /*column*/) { return {}; }
    // What the target does: "RUN" while it runs.
    virtual CKWStr TargetStatus() { return {}; }
    virtual void BuildPopup(std::vector<KWLTMenuItem>&) {}
    virtual KWLTItemState PopupItemState(int32_t /*id*/) { return {}; }
    virtual void BuildToolbar(std::vector<KWLTToolButton>&) {}
    virtual CKWStr ToolTip(const KWLTNode&, int /*column*/) { return {}; }
    virtual void RefreshAfterNotification() {}
    virtual void SetUpColumns() {}
    // A notification the list-tree component handed on, with its argument.
    virtual void Receive(const CKWStr& /*notification*/, const CKWStr& /*argument*/) {}
    // Reads the node's values anew (asks the owner of its key).
    virtual void Fetch(KWLTNode&) {}
    // Sets the node's column texts from its key.
    virtual void FillTexts(KWLTNode&) {}
    virtual void SetDisplayMode(const CKWStr& /*option*/) {}
};
