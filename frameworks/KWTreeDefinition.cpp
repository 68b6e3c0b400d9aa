/*
 * Reads a tree window's definition from the manifest. It finds the window by name, then looks up
 * its six tables, and records in m_missing the first required piece that is absent, stopping
 * before any node type is read. For each TreeNodeTable row it builds a KWTreeNodeType whose fields
 * are read by the names in kFieldNames, in enum order, and trimmed of blanks. The id, parent type
 * list and popup menu are then copied out of those fields. Lookups by name compare through
 * kwguidef::SameName, not by exact equality.
 */
#include "KWTreeDefinition.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"

namespace {

// In the order a row's fields are read.
constexpr const char16_t* kFieldNames[kTreeFieldCount] = {
    u"expand", u"imageid", u"nodeid", u"Pop_",    u"parenttype", u"parentid", u"id",       u"vtfolder",
    u"count",  u"readdb",  u"refreshtiming", u"viewchg", u"writedb", u"caption", u"sort", u"setvalue",
    u"mark",   u"dispcond", u"Param", u"dropIn", u"visual", u"type"};

// "a,b; c" -> {a, b, c}
std::vector<CKWStr> SplitNames(std::u16string_view text) {
    std::vector<CKWStr> names;
    std::size_t start = 0;
    // The loop runs while start <= size so that the piece after the last separator is read too;
    // when end is text.size(), start becomes size + 1 and the loop ends. Example: "a,b; c" gives
    // pieces "a", "b", " c", trimmed to a, b, c, and "a,,b" gives an empty middle piece that is
    // dropped.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u",;", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view name = TrimBlanks(text.substr(start, end - start));
        if (!name.empty())
            names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

} // namespace

// kFieldNames must stay in the order of KWTreeField, since both are indexed by the enum's value.
const char16_t* TreeFieldName(KWTreeField field) { return kFieldNames[std::size_t(field)]; }

bool KWTreeNodeType::IsChildOf(std::u16string_view type) const {
    for (const CKWStr& parent : parentTypes)
        if (kwguidef::SameName(parent.View(), type))
            return true;
    return false;
}

CKWTreeDefinition::CKWTreeDefinition(std::u16string_view name) {
    m_window = kwguidef::FindWindow(name);
    // Without the window, every table stays 0 and m_types stays empty.
    if (m_window == 0) {
        m_missing = u"WINDOW";
        return;
    }
    // All six tables are looked up, but only TreeTable and TreeNodeTable are required; the others
    // stay 0 when absent.
    m_treeTable = kwguidef::FindTable(m_window, u"TreeTable");
    m_nodeTable = kwguidef::FindTable(m_window, u"TreeNodeTable");
    m_fontColorTable = kwguidef::FindTable(m_window, u"FontColorTable");
    m_messageTable = kwguidef::FindTable(m_window, u"messageTable");
    m_toolBarTable = kwguidef::FindTable(m_window, u"toolBarTable");
    m_menuTable = kwguidef::FindTable(m_window, u"MenuTable");
    // Only the first missing table is named, TreeTable before TreeNodeTable.
    if (m_treeTable == 0)
        m_missing = u"TreeTable";
    else if (m_nodeTable == 0)
        m_missing = u"TreeNodeTable";
    if (!m_missing.IsEmpty())
        return;
    int32_t position = 0;
    // row counts rows from 1 in table order, while key keeps the manifest's own row key.
    for (const int32_t row : kwguidef::Rows(m_nodeTable)) {
        KWTreeNodeType& type = m_types.emplace_back();
        type.row = ++position;
        type.key = row;
        // fields[f] is read by kFieldNames[f], so each slot matches its KWTreeField.
        for (std::size_t f = 0; f < kTreeFieldCount; ++f)
            type.fields[f].text = CKWStr(TrimBlanks(kwguidef::Value(row, kFieldNames[f]).View()));
        type.id = type.Field(KWTreeField::Id).text;
        type.parentTypes = SplitNames(type.Field(KWTreeField::ParentType).text.View());
        type.popupMenu = type.Field(KWTreeField::Pop).text;
    }
}

CKWStr CKWTreeDefinition::Value(std::u16string_view name) const { return kwguidef::Value(m_treeTable, name); }

const KWTreeNodeType* CKWTreeDefinition::Type(std::u16string_view id) const {
    for (const KWTreeNodeType& type : m_types)
        if (kwguidef::SameName(type.id.View(), id))
            return &type;
    return nullptr;
}
