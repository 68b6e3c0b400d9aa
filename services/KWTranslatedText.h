// A dictionary text in the current language, as Qt shows it.
#pragma once

#include "KWQtText.h"
#include "KWStrDic.h"

#include <string_view>

inline QString TranslatedText(std::u16string_view name) { return ToQString(CKWStrDic::Instance().Translate(name)); }
