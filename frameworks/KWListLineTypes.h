// The line types of a list window. ListLineSetTable maps a line's own type text (targetID) to a row of
// LineTypeTable (SetLineTypeID = its TargetID); that row names the type (LineType: what FontColorTable
// and ListTextSetTable rows name as their target) and how many columns a line of the type fills
// (DefaultColumnCount: its last column takes the rest of the content and the view lets it span the
// columns after it). A type text the tables do not name stands for itself and fills every column.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

struct KWListLineType {
    std::u16string_view name;
    int32_t columns = 0; // 0: the window's columns
};

class CKWListLineTypes {
public:
    explicit CKWListLineTypes(int32_t definition);
    // The type of a line whose type text is lineType (the view stays valid while the line and the
    // definition do).
    KWListLineType Of(const CKWStr& lineType) const;

private:
    struct Row {
        std::u16string name;
        int32_t columns = 0;
    };
    std::map<std::u16string, std::u16string, std::less<>> m_setTo; // line type text -> LineTypeTable TargetID
    std::map<std::u16string, Row, std::less<>> m_types;             // TargetID -> the type
};
