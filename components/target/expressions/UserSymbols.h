// The user's symbols (KWUSERSYMBOL): names that stand for a value in every later expression, before
// the program's names and before hexadecimal words. They hold values, not expressions, so they keep
// while targets come and go, for the studio's life.
#pragma once

#include "components/target/expressions/KWCalc.h"

#include <map>
#include <string>
#include <string_view>

namespace kwcalc {

class CUserSymbols {
public:
    static CUserSymbols& Instance();

    // A C name: a letter or "_", then letters, digits and "_".
    static bool IsName(std::u16string_view name);

    void Set(std::u16string_view name, const KWCalcValue& value) { m_values[std::u16string(name)] = value; }
    const KWCalcValue* Find(std::u16string_view name) const;
    const std::map<std::u16string, KWCalcValue, std::less<>>& All() const { return m_values; }
    void Clear() { m_values.clear(); }

private:
    std::map<std::u16string, KWCalcValue, std::less<>> m_values; // names as C reads them, case counts
};

} // namespace kwcalc
