/*
 * Stores each macro body in a case-ignoring map and remembers the names in the order they were
 * first defined, and DefinitionLines and DefinitionFile rebuild the definitions as text in that
 * order.
 */
#include "NamedMacros.h"

void CNamedMacros::Define(std::u16string_view name, std::vector<CKWStr> body) {
    // Redefining a name replaces its body but keeps the name's place in m_order.
    const auto [entry, added] = m_bodies.insert_or_assign(std::u16string(name), std::move(body));
    if (added)
        m_order.emplace_back(name);
}

const std::vector<CKWStr>* CNamedMacros::Body(std::u16string_view name) const {
    const auto found = m_bodies.find(name);
    return found != m_bodies.end() ? &found->second : nullptr;
}

std::vector<CKWStr> CNamedMacros::DefinitionLines() const {
    std::vector<CKWStr> lines;
    for (const CKWStr& name : m_order) {
        CKWStr opener = name;
        opener += u"{";
        lines.push_back(opener);
        // Every name in m_order was defined, so Body cannot answer null here.
        for (const CKWStr& line : *Body(name.View()))
            lines.push_back(line);
        lines.emplace_back(u"}");
    }
    return lines;
}

std::string CNamedMacros::DefinitionFile(const CKWStr& fileName) const {
    // The text is UTF-8 and starts with a byte order mark, and every line ends in "\n".
    std::string text = "\xEF\xBB\xBF* loading " + fileName.ToUtf8() + "\nnlist\n*----------------------------------*\n";
    for (const CKWStr& line : DefinitionLines())
        text += line.ToUtf8() + "\n";
    text += "* load end\n";
    return text;
}
