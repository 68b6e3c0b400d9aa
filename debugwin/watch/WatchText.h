// The watch window's nodes as text, as the user sees them: WInfo /GetText and the copies lay out one
// line per node, depth first, a tab per depth, the name, " = " (two blanks for a node with children)
// and the value; the output file takes the names and values of the same nodes.
#pragma once

#include "core/KWStr.h"

#include <vector>

class CListTreeCtrl;

enum class KWWatchNodes {
    Shown, // the nodes the tree shows: top nodes and the children of open nodes
    All,   // every node the tree holds
};

// The lines joined by line feeds, none after the last.
CKWStr WatchTreeText(const CListTreeCtrl& tree, KWWatchNodes which);

// The Symbol and Value texts of the nodes, in tree order.
struct KWWatchColumns {
    std::vector<CKWStr> names;
    std::vector<CKWStr> values;
};
KWWatchColumns WatchTreeColumns(const CListTreeCtrl& tree, KWWatchNodes which);
