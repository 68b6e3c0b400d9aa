/*
 * Keeps the node tree of one list-tree window and brackets each structural change with begin and
 * end calls to the registered observer, so the item model's rows follow the nodes. Nodes are owned
 * through unique_ptr by m_roots or by their parent's children, and are identified by serials that
 * start at 1, leaving 0 for no node. Building, expanding and selecting call the ILTCallBack slots
 * that a derived control overrides. Because BuildChildren may pump events, code that calls it
 * finds its node again by serial rather than keeping the reference.
 */
#include "ListTreeCtrl.h"

#include <algorithm>

CListTreeCtrl::CListTreeCtrl(const CKWStr& windowName) : m_name(windowName) {}

CListTreeCtrl::~CListTreeCtrl() = default;

std::unique_ptr<KWLTNode> CListTreeCtrl::NewNode(KWLTNode* parent, int32_t key) {
    auto node = std::make_unique<KWLTNode>();
    node->key = key;
    node->serial = m_nextSerial++;
    node->parent = parent;
    return node;
}

KWLTNode& CListTreeCtrl::AddTop(int32_t key, std::size_t index) {
    // An index past the end appends: with three top nodes, index 7 becomes 3, and the observer
    // hears that clamped row before the insert.
    index = std::min(index, m_roots.size());
    if (m_observer != nullptr)
        m_observer->BeginInsert(nullptr, int(index), int(index));
    std::unique_ptr<KWLTNode> node = NewNode(nullptr, key);
    KWLTNode& added = *node;
    m_roots.insert(m_roots.begin() + std::ptrdiff_t(index), std::move(node));
    if (m_observer != nullptr)
        m_observer->EndInsert();
    return added;
}

KWLTNode& CListTreeCtrl::AddChild(KWLTNode& parent, int32_t key) {
    const int position = int(parent.children.size());
    if (m_observer != nullptr)
        m_observer->BeginInsert(&parent, position, position);
    parent.children.push_back(NewNode(&parent, key));
    if (m_observer != nullptr)
        m_observer->EndInsert();
    return *parent.children.back();
}

void CListTreeCtrl::Remove(uint32_t serial) {
    KWLTNode* node = FindBySerial(serial);
    if (node == nullptr)
        return;
    auto& siblings = SiblingsOf(node->parent);
    const auto found = std::find_if(siblings.begin(), siblings.end(), [node](const auto& each) { return each.get() == node; });
    // The row is taken before the erase and reported while it still exists; erasing the unique_ptr
    // destroys the node's whole subtree.
    const int position = int(found - siblings.begin());
    if (m_observer != nullptr)
        m_observer->BeginRemove(node->parent, position, position);
    siblings.erase(found);
    if (m_observer != nullptr)
        m_observer->EndRemove();
}

void CListTreeCtrl::Clear() {
    if (m_observer != nullptr)
        m_observer->BeginReset();
    m_roots.clear();
    m_selected = 0;
    if (m_observer != nullptr)
        m_observer->EndReset();
}

void CListTreeCtrl::Build(KWLTNode& node) {
    if (node.built)
        return;
    // built is set before BuildChildren runs, so a re-entrant Build of the same node during pumped
    // events returns at once.
    node.built = true;
    BuildChildren(node); // may pump events: whoever holds the node finds it again after
}

void CListTreeCtrl::Expand(KWLTNode& node) {
    // Only the serial survives Build: if BuildChildren removed the node, the lookup fails and the
    // node is neither opened nor reported.
    const uint32_t serial = node.serial;
    Build(node);
    KWLTNode* still = FindBySerial(serial);
    if (still == nullptr)
        return;
    if (!still->expanded) {
        still->expanded = true;
        if (m_observer != nullptr)
            m_observer->ExpansionChanged(*still);
    }
    Expanded(*still);
}

void CListTreeCtrl::Collapse(KWLTNode& node) {
    if (!node.expanded)
        return;
    node.expanded = false;
    if (m_observer != nullptr)
        m_observer->ExpansionChanged(node);
}

void CListTreeCtrl::DropChildren(KWLTNode& node) {
    if (!node.children.empty()) {
        // All children leave in one bracket: four children give BeginRemove(&node, 0, 3).
        if (m_observer != nullptr)
            m_observer->BeginRemove(&node, 0, int(node.children.size()) - 1);
        node.children.clear();
        if (m_observer != nullptr)
            m_observer->EndRemove();
    }
    // Cleared even without children, so the next Build calls BuildChildren again.
    node.built = false;
}

void CListTreeCtrl::Walk(const std::function<void(KWLTNode&)>& visit, bool expandedOnly) const {
    // A std::function is used because the lambda calls itself; with expandedOnly, closed nodes are
    // still visited but not descended into.
    const std::function<void(const std::vector<std::unique_ptr<KWLTNode>>&)> walk = [&](const auto& nodes) {
        for (const auto& node : nodes) {
            visit(*node);
            if (!expandedOnly || node->expanded)
                walk(node->children);
        }
    };
    walk(m_roots);
}

KWLTNode* CListTreeCtrl::FindBySerial(uint32_t serial) const {
    KWLTNode* found = nullptr;
    // Serial 0 is never handed out, so it yields null without walking; the walk runs on after a
    // hit but keeps only the first.
    if (serial != 0)
        Walk([&](KWLTNode& node) {
            if (found == nullptr && node.serial == serial)
                found = &node;
        });
    return found;
}

KWLTNode* CListTreeCtrl::FindByKey(int32_t key) const {
    KWLTNode* found = nullptr;
    Walk([&](KWLTNode& node) {
        if (found == nullptr && node.key == key)
            found = &node;
    });
    return found;
}

void CListTreeCtrl::Select(KWLTNode* node) {
    // Only the serial is kept, so SelectedNode gives null once that node is removed.
    m_selected = node != nullptr ? node->serial : 0;
    Selected(node);
}

int CListTreeCtrl::IndexOfTop(const KWLTNode& node) const {
    for (std::size_t i = 0; i < m_roots.size(); ++i)
        if (m_roots[i].get() == &node)
            return int(i);
    return -1;
}

void CListTreeCtrl::SwapTops(std::size_t first, std::size_t second) {
    // Exchanging two rows is reported as a reset rather than as removes and inserts.
    if (first >= m_roots.size() || second >= m_roots.size() || first == second)
        return;
    if (m_observer != nullptr)
        m_observer->BeginReset();
    std::swap(m_roots[first], m_roots[second]);
    if (m_observer != nullptr)
        m_observer->EndReset();
}

void CListTreeCtrl::Repaint() {
    if (m_observer != nullptr)
        m_observer->Changed();
}

void CListTreeCtrl::SetShown(bool shown) {
    // ShownChanged runs only on a real change, so a repeated notice from the view does not repeat
    // its work.
    if (shown == m_shown)
        return;
    m_shown = shown;
    ShownChanged(shown);
}

void CListTreeCtrl::ShowToolbar(bool shown) {
    m_toolbarShown = shown;
    if (m_viewFollower)
        m_viewFollower();
}

void CListTreeCtrl::RequestShow(bool shown) {
    if (m_showRequest)
        m_showRequest(shown);
}
