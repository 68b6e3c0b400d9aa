// One node of a list-tree window: the database key it shows, the texts of its columns, and what the
// window knows of it. A node is named across refreshes by its serial, never by a pointer kept over a
// call that pumps events: nodes may go meanwhile.
#pragma once

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct KWLTNode {
    static constexpr int kColumns = 3;

    int32_t key = 0;     // the node's database key id
    uint32_t serial = 0; // never reused within one control
    KWLTNode* parent = nullptr; // null for a top node
    std::vector<std::unique_ptr<KWLTNode>> children;
    std::array<CKWStr, kColumns> texts;
    std::optional<bool> check; // top nodes only
    bool expanded = false;
    bool built = false;   // children made
    bool changed = false; // value changed at the last refresh
    bool grey = false;    // value not live
    int64_t childCount = 0;
    // The part of an array shown: [first, end) of its children; none: all.
    std::optional<std::pair<int64_t, int64_t>> range;

    // How deep the node lies: 0 for a top node.
    int Depth() const {
        int depth = 0;
        for (const KWLTNode* up = parent; up != nullptr; up = up->parent)
            ++depth;
        return depth;
    }
};
