/*
 * Builds two name maps from a window definition's line-type tables and resolves a line's type text
 * through them.
 */
#include "KWListLineTypes.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"

#include <algorithm>

CKWListLineTypes::CKWListLineTypes(int32_t definition) {
    using kwguidef::Value;
    // try_emplace keeps the first row of a repeated targetID here, and of a repeated TargetID
    // below.
    for (const int32_t row : kwguidef::Rows(kwguidef::FindTable(definition, u"ListLineSetTable")))
        m_setTo.try_emplace(Value(row, u"targetID").Text(), Value(row, u"SetLineTypeID").Text());
    for (const int32_t row : kwguidef::Rows(kwguidef::FindTable(definition, u"LineTypeTable"))) {
        const CKWStr target = Value(row, u"TargetID");
        const CKWStr name = Value(row, u"LineType");
        // A missing or non-numeric count reads as 0 and a negative one is clamped to 0, both
        // meaning the window's columns.
        const int32_t columns = ParseWholeNumber(Value(row, u"DefaultColumnCount").c_str(), 10, 0);
        m_types.try_emplace(target.Text(), Row{name.IsEmpty() ? target.Text() : name.Text(), std::max(columns, 0)});
    }
}

KWListLineType CKWListLineTypes::Of(const CKWStr& lineType) const {
    // Example: targetID "H" set to "Head", whose row has LineType "Header" and DefaultColumnCount
    // 2, gives {"Header", 2}; a type text "X" that no table names gives {"X", 0}.
    std::u16string_view target = lineType.View();
    if (const auto set = m_setTo.find(target); set != m_setTo.end())
        target = set->second;
    if (const auto type = m_types.find(target); type != m_types.end())
        return {type->second.name, type->second.columns};
    return {target, 0};
}
