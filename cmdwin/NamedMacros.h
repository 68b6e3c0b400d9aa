// The macros defined in the command window ("<name>{" ... "}"): a name of at most 32 characters, its
// body lines, kept in the order they were first defined. Names ignore case; defining a name again
// replaces its body.
#pragma once

#include "core/KWNoCase.h"
#include "core/KWStr.h"

#include <string_view>
#include <vector>

class CNamedMacros {
public:
    static constexpr std::size_t kMaxNameLength = 32;

    void Define(std::u16string_view name, std::vector<CKWStr> body);
    const std::vector<CKWStr>* Body(std::u16string_view name) const;
    bool Exists(std::u16string_view name) const { return Body(name) != nullptr; }
    const std::vector<CKWStr>& Names() const { return m_order; }
    // Every definition as the lines that define it again: "<name>{", the body, "}".
    std::vector<CKWStr> DefinitionLines() const;
    // The file MLIST> writes: the definitions framed so that running it defines them again without
    // listing them.
    std::string DefinitionFile(const CKWStr& fileName) const;

private:
    NoCaseMap<std::vector<CKWStr>> m_bodies;
    std::vector<CKWStr> m_order;
};
