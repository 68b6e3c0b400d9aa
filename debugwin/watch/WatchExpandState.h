// Which nodes of a watch window are open and which show a display range, kept across sessions in the
// project's default branch (ExpandNodes\<window>, DispRange\<window>) when the user's settings say so,
// and the rule that keeps expanding from going on for ever.
//
// A node is named by where it stands, its index: the top node's position and then each child's
// position in its array or structure, joined by dots ("2", "2.0.117"); its name (the key's NodeName)
// must still match when the state is put back.
#pragma once

#include "debugwin/listtree/ListTreeCtrl.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kwwatchexpand {

struct KWExpandedNode {
    CKWStr index;
    CKWStr name;
};

struct KWRangedNode {
    CKWStr index;
    CKWStr name;
    int64_t first = 0;
    int64_t end = 0;
};

struct KWExpandState {
    std::vector<KWExpandedNode> expanded; // parents before their children
    std::vector<KWRangedNode> ranged;
    CKWStr firstNodeName;
};

// Whether expansion is kept: ExpandWatch of \DB_Customize\Debug\Display is "true" and RecoverAll of
// \DB_Customize\Debug\General is not "false".
bool Kept();

// A node's name: the NodeName its key had when the node was filled (the key may be gone since).
using NameOf = std::function<CKWStr(const KWLTNode&)>;

// The open nodes (those the tree shows) and the ranged ones.
KWExpandState Capture(const CListTreeCtrl& tree, const NameOf& nameOf);
// Replaces what was kept for the window in the project's default branch.
void Save(const CKWStr& window, const KWExpandState& state);
KWExpandState Load(const CKWStr& window);

// The position of a child among its parent's array or members (a top node: among the top nodes).
int64_t PositionOf(const CListTreeCtrl& tree, const KWLTNode& node);
CKWStr IndexOf(const CListTreeCtrl& tree, const KWLTNode& node);
// The node at index named name; null when none is.
KWLTNode* Find(const CListTreeCtrl& tree, const CKWStr& index, const CKWStr& name, const NameOf& nameOf);

// Whether expanding node would lead nowhere new: it lies maxDepth deep, or it is a pointer whose
// target was already opened on the way down (an ancestor stands at that address or is a pointer to it).
bool StopsHere(const KWLTNode& node, int maxDepth);

} // namespace kwwatchexpand
