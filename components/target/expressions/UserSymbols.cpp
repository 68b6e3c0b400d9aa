/*
 * Keeps one process-wide table of user symbols, checks that a word is a C name, and finds a value
 * by name without building a key string.
 */
#include "components/target/expressions/UserSymbols.h"

namespace kwcalc {

CUserSymbols& CUserSymbols::Instance() {
    static CUserSymbols symbols;
    return symbols;
}

bool CUserSymbols::IsName(std::u16string_view name) {
    // A leading digit fails at the front: "1abc" is no name, "_a1" is.
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    if (name.empty() || !letter(name.front()))
        return false;
    for (const char16_t c : name)
        if (!letter(c) && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

const KWCalcValue* CUserSymbols::Find(std::u16string_view name) const {
    // The std::less<> comparator lets a string_view be looked up directly; the pointer stays
    // usable until that entry is overwritten or Clear runs.
    const auto found = m_values.find(name);
    return found != m_values.end() ? &found->second : nullptr;
}

} // namespace kwcalc
