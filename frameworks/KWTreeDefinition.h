// The definition of a tree window: the WINDOW key of the manifest with its TreeTable (the window's
// values), TreeNodeTable (one row per node type), FontColorTable, messageTable, toolBarTable and
// MenuTable. Read once, in that order, when the window's controller is made.
#pragma once

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The fields of a TreeNodeTable row.
enum class KWTreeField : int32_t {
    Expand,
    ImageId,
    NodeId,
    Pop,
    ParentType,
    ParentId,
    Id,
    VtFolder,
    Count,
    ReadDb,
    RefreshTiming,
    ViewChg,
    WriteDb,
    Caption,
    Sort,
    SetValue,
    Mark,
    DispCond,
    Param,
    DropIn,
    Visual,
    Type,
};
inline constexpr std::size_t kTreeFieldCount = std::size_t(KWTreeField::Type) + 1;
// The value name of a field in a TreeNodeTable row ("Pop_", "readdb" ...).
const char16_t* TreeFieldName(KWTreeField field);

// One field of a node type: its text and, once compiled in the window's scope, its script.
struct KWTreeFieldScript {
    CKWStr text;
    int32_t script = -1; // -1: not compiled (yet), or turned off
    bool bare = false;   // one bare word: the field is its own text
    bool off = false;    // did not compile: the field is left out
};

struct KWTreeNodeType {
    int32_t row = 0; // position in TreeNodeTable, from 1
    int32_t key = 0; // the row's key in the manifest
    CKWStr id;       // the row's id (the node type's name)
    std::vector<CKWStr> parentTypes; // empty: a top node type
    CKWStr popupMenu;                // Pop_: the MenuTable PopupMenuID of its nodes
    std::array<KWTreeFieldScript, kTreeFieldCount> fields;

    const KWTreeFieldScript& Field(KWTreeField field) const { return fields[std::size_t(field)]; }
    KWTreeFieldScript& Field(KWTreeField field) { return fields[std::size_t(field)]; }
    bool HasField(KWTreeField field) const {
        const KWTreeFieldScript& f = Field(field);
        return !f.text.IsEmpty() && !f.off;
    }
    // Whether its parenttype lists type (case ignored).
    bool IsChildOf(std::u16string_view type) const;
};

class CKWTreeDefinition {
public:
    // Reads the window definition named name; a missing window or table leaves its part empty and
    // why says which (empty when all is there).
    explicit CKWTreeDefinition(std::u16string_view name);

    int32_t Window() const { return m_window; }
    int32_t TreeTable() const { return m_treeTable; }
    int32_t NodeTable() const { return m_nodeTable; }
    int32_t FontColorTable() const { return m_fontColorTable; }
    int32_t MessageTable() const { return m_messageTable; }
    int32_t ToolBarTable() const { return m_toolBarTable; }
    int32_t MenuTable() const { return m_menuTable; }
    // What is missing: the window, TreeTable or TreeNodeTable; empty when nothing.
    const CKWStr& Missing() const { return m_missing; }

    // A TreeTable value; empty when absent.
    CKWStr Value(std::u16string_view name) const;

    std::vector<KWTreeNodeType>& Types() { return m_types; }
    const std::vector<KWTreeNodeType>& Types() const { return m_types; }
    // The node type whose id is id (case ignored); null when none.
    const KWTreeNodeType* Type(std::u16string_view id) const;

private:
    int32_t m_window = 0;
    int32_t m_treeTable = 0;
    int32_t m_nodeTable = 0;
    int32_t m_fontColorTable = 0;
    int32_t m_messageTable = 0;
    int32_t m_toolBarTable = 0;
    int32_t m_menuTable = 0;
    CKWStr m_missing;
    std::vector<KWTreeNodeType> m_types;
};
