// CListTreeCtrl: the controller of one list-tree window (a tree with columns, check boxes on the top
// nodes, in-place edits of cells, a popup menu and a toolbar). It owns the nodes and the item model the
// view shows; what the nodes hold and what the user's actions do belongs to the derived control through
// the ILTCallBack slots. The view never decides: it shows the model and forwards.
#pragma once

#include "ListTreeCallBack.h"
#include "ListTreeNode.h"

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CListTreeModel;

// What follows the nodes (the item model): told before and after rows come and go, and when texts
// change. Positions are among the parent's children (parent null: the top nodes).
class IListTreeObserver {
public:
    virtual ~IListTreeObserver() = default;
    virtual void BeginInsert(KWLTNode* parent, int first, int last) = 0;
    virtual void EndInsert() = 0;
    virtual void BeginRemove(KWLTNode* parent, int first, int last) = 0;
    virtual void EndRemove() = 0;
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
    // Texts, checks, colours changed; no rows moved.
    virtual void Changed() = 0;
    // The node was opened or closed by the control (the view follows).
    virtual void ExpansionChanged(KWLTNode&) {}
};

// The fonts a list-tree window draws with (family and size as KWFont /Get gives them for the window's
// text type "Text"), and the colour of changed values (the text type "Changed"; red unless the user chose
// another).
struct KWLTFonts {
    CKWStr family;
    int32_t pointSize = 0;
    uint32_t changedColour = 0xFF0000u; // 0xRRGGBB
};

class CListTreeCtrl : public ILTCallBack {
public:
    explicit CListTreeCtrl(const CKWStr& windowName);
    ~CListTreeCtrl() override;
    CListTreeCtrl(const CListTreeCtrl&) = delete;
    CListTreeCtrl& operator=(const CListTreeCtrl&) = delete;

    const CKWStr& Name() const { return m_name; }
    // The window's title, translated; the name unless the window says otherwise.
    virtual CKWStr Caption() { return m_name; }

    // --- Nodes ---
    const std::vector<std::unique_ptr<KWLTNode>>& Roots() const { return m_roots; }
    // A new top node for the key at index (clamped to the end); the model is told.
    KWLTNode& AddTop(int32_t key, std::size_t index);
    // A new child of parent for the key, at the end; the model is told.
    KWLTNode& AddChild(KWLTNode& parent, int32_t key);
    // The node and its children go; nothing when no node has that serial.
    void Remove(uint32_t serial);
    // Every node goes.
    void Clear();
    // Makes the node's children once (BuildChildren) when not made yet; the node may be gone after.
    void Build(KWLTNode& node);
    // Builds the children when not built, marks the node open, calls Expanded.
    void Expand(KWLTNode& node);
    void Collapse(KWLTNode& node);
    // The node's children go and it counts as unbuilt (a refresh makes them again).
    void DropChildren(KWLTNode& node);
    KWLTNode* FindBySerial(uint32_t serial) const;
    // The first node (depth first) for the key; null when none.
    KWLTNode* FindByKey(int32_t key) const;
    // Every node, depth first; expandedOnly: only what the tree shows (children of open nodes).
    void Walk(const std::function<void(KWLTNode&)>& visit, bool expandedOnly = false) const;
    // The selected node (menus and keys act on it); null when none.
    KWLTNode* SelectedNode() const { return FindBySerial(m_selected); }
    void Select(KWLTNode* node);
    // The position of a top node among the top nodes; -1 for others.
    int IndexOfTop(const KWLTNode& node) const;
    // Swaps two top nodes; the model is told.
    void SwapTops(std::size_t first, std::size_t second);

    // --- Drawing ---
    // The texts of the nodes changed (no rows added or removed): the view repaints.
    void Repaint();
    // The item model over the nodes (QtCore), made on first use and owned here (ListTreeModel.cpp).
    CListTreeModel& Model();
    // The item model registers itself; null unregisters.
    void SetObserver(IListTreeObserver* observer) { m_observer = observer; }
    std::array<int32_t, KWLTNode::kColumns> ColumnWidths() const { return m_widths; }
    void SetColumnWidths(const std::array<int32_t, KWLTNode::kColumns>& widths) { m_widths = widths; }
    bool Shown() const { return m_shown; }
    // The view tells when it shows or hides; a change is handed to ShownChanged.
    void SetShown(bool shown);
    bool ToolbarShown() const { return m_toolbarShown; }
    void ShowToolbar(bool shown);
    const KWLTFonts& Fonts() const { return m_fonts; }
    // Whether the user may type into the cells of a column: Value (1) and Comment (2) unless the window
    // says otherwise.
    virtual bool Editable(int column) const { return column == 1 || column == 2; }
    // Makes the text types "Text" and "Changed" known to the font table (KWFont /AddList), so that the
    // user can choose them; what the user chose before stays.
    void RegisterFonts();
    // Reads the window's font and the changed colour again (KWFont /Get,<window>,Text and ,Changed) and
    // tells the view.
    void ReadFonts();
    // Asks the view to show the window (through the list-tree component).
    void SetShowRequest(std::function<void(bool)> show) { m_showRequest = std::move(show); }
    void RequestShow(bool shown);
    // Calls the view makes back when the toolbar or fonts change.
    void SetViewFollower(std::function<void()> follow) { m_viewFollower = std::move(follow); }
    // Opens the in-place editor on a cell (a popup command such as "change value" asks for it); nothing
    // without a view. The edit ends in EndEdit.
    void RequestEdit(const KWLTNode& node, int column) {
        if (m_editRequest)
            m_editRequest(node.serial, column);
    }
    void SetEditRequest(std::function<void(uint32_t serial, int column)> edit) { m_editRequest = std::move(edit); }

protected:
    // The window came into sight or went out of it: what it ignored while hidden may be due now.
    virtual void ShownChanged(bool /*shown*/) {}

private:
    std::unique_ptr<KWLTNode> NewNode(KWLTNode* parent, int32_t key);
    std::vector<std::unique_ptr<KWLTNode>>& SiblingsOf(KWLTNode* parent) { return parent != nullptr ? parent->children : m_roots; }

    CKWStr m_name;
    std::vector<std::unique_ptr<KWLTNode>> m_roots;
    std::shared_ptr<CListTreeModel> m_model; // made in ListTreeModel.cpp, which alone knows the type
    IListTreeObserver* m_observer = nullptr;
    std::array<int32_t, KWLTNode::kColumns> m_widths{160, 160, 160};
    KWLTFonts m_fonts;
    std::function<void(bool)> m_showRequest;
    std::function<void()> m_viewFollower;
    std::function<void(uint32_t, int)> m_editRequest;
    uint32_t m_nextSerial = 1;
    uint32_t m_selected = 0;
    bool m_shown = false;
    bool m_toolbarShown = true;
};
