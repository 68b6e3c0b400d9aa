// The changing state of one tree window beside its nodes: the node a menu or key acts on, the node
// being dragged, refreshes asked for while the window's own scripts ran, and how deep they run.
#pragma once

#include <cstdint>
#include <set>

struct KWTreeNode;

struct CTreeViewSpecData {
    uint32_t hitSerial = 0;       // the node menus, keys and $GetHit* act on (0: none)
    uint32_t dragSerial = 0;      // the node being dragged (0: none)
    int32_t scriptDepth = 0;      // scripts and menus of the window running now
    bool refreshAll = false;      // a full refresh is pending
    std::set<int32_t> refreshProjects; // project keys whose refresh is pending
    bool refreshPosted = false;   // the pending refresh was handed to the event loop
};
