/*
 * Evaluation gives no value and the error "not built"; Hex gives empty text for any value.
 */
#include "KWCalc.h"

namespace kwcalc {

KWCalcAnswer Evaluate(std::u16string_view, int) { return {std::nullopt, u"not built"}; }

std::u16string Hex(const KWCalcValue&) { return {}; }

} // namespace kwcalc
