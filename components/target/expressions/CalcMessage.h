// The texts of the expressions' failures: the dictionary's text of a name, then what it is about.
#pragma once

#include "services/KWStrDic.h"

#include <string>
#include <string_view>

namespace kwcalc {

inline std::u16string CalcMessage(std::u16string_view name, std::u16string_view detail = {}) {
    std::u16string message(CKWStrDic::Instance().Translate(name).View());
    if (!detail.empty()) {
        message += u' ';
        message += detail;
    }
    return message;
}

} // namespace kwcalc
