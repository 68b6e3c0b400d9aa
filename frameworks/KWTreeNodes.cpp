/*
 * Answers questions about a tree node; both upward walks start at the node itself, so a node that
 * matches returns itself.
 */
#include "KWTreeNodes.h"

#include "KWGuiDefinitions.h"

namespace {
// An empty string that lives on, so TypeId can return a reference for the typeless root.
const CKWStr kNoType;
}

const CKWStr& KWTreeNode::TypeId() const { return type != nullptr ? type->id : kNoType; }

bool KWTreeNode::IsType(std::u16string_view typeId) const { return type != nullptr && kwguidef::SameName(type->id.View(), typeId); }

int32_t KWTreeNode::Row() const { return index; }

KWTreeNode* KWTreeNode::Ancestor(std::u16string_view typeId) {
    for (KWTreeNode* node = this; node != nullptr; node = node->parent)
        if (node->IsType(typeId))
            return node;
    return nullptr;
}

KWTreeNode* KWTreeNode::KeyedAncestor() {
    for (KWTreeNode* node = this; node != nullptr; node = node->parent)
        if (node->key != 0)
            return node;
    return nullptr;
}
