// The nodes of a tree window. Each node stands for a database key (or for no key: a folder of the
// definition's own, "vtfolder", or a group of a "|Value=*" result) and keeps what its fields gave
// when it was last evaluated. Children are built when a node first expands. Serial numbers are never
// reused within a window, so a serial names a node across refreshes only while that node lives.
#pragma once

#include "KWTreeDefinition.h"

#include "core/KWStr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct KWTreeNode {
    const KWTreeNodeType* type = nullptr; // null only for the invisible root
    int32_t key = 0;                      // the database key; 0: keyless
    CKWStr caption;
    CKWStr image;                         // image name from imageid
    bool bold = false;                    // visual "bold"
    std::optional<bool> mark;             // check box: none, checked or not
    CKWStr group;                         // a "|Value=*" group node: the value its children share
    int32_t index = 0;                    // position among the visible siblings ($index)
    bool expanded = false;
    bool built = false;                   // children built
    int32_t childCount = -1;              // before building: what count said (-1 unknown)
    uint32_t serial = 0;
    KWTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<KWTreeNode>> children; // visible children, in order

    // The node type's id; empty for the root.
    const CKWStr& TypeId() const;
    bool IsType(std::u16string_view typeId) const;
    // The row of this node among its parent's children.
    int32_t Row() const;
    // The nearest ancestor (or itself) of that type; null when none.
    KWTreeNode* Ancestor(std::u16string_view typeId);
    // The nearest ancestor (or itself) with a key; null when none.
    KWTreeNode* KeyedAncestor();
    // Whether the node may have children that were not built yet, or has some.
    bool MayHaveChildren() const { return built ? !children.empty() : childCount != 0; }
};
