// CKWEditorKeywords: the editor's keyword lists, one text "<type>:<words>;<type>:<words>;..." kept in
// memory for the editor component. The start-up file gives the first text.
#pragma once

#include "core/KWStr.h"

#include <string_view>

class CKWEditorKeywords {
public:
    static CKWEditorKeywords& Instance();

    const CKWStr& All() const { return m_text; }
    void SetAll(std::u16string_view text) { m_text = text; }
    // The words of the first entry whose type equals type (ignoring ASCII case); empty when none.
    CKWStr Get(std::u16string_view type) const;
    // "<type>:<words>": replaces the words of that type's entry, or appends the entry.
    void Set(std::u16string_view typeAndWords);

private:
    CKWStr m_text;
};
