// The view options of a watch or local window as the user's settings keep them
// (\DB_ProjGrpSet\<window>\Menu) and as the window's mode command tells them to the target component
// ("/CHARON", "/RADIXHEX", ...), with the refresh interval and the column widths (\<window>\Column).
#pragma once

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kwwatchview {

// The options a window sends, in this order: ViewChar, ViewAddress, ViewType, Radix, idx16.
extern const std::array<const char16_t*, 5> kOptionNames;

// The stored value of option name, or its default ("false"; "MIX" for Radix; "5" for Interval).
CKWStr Stored(const CKWStr& window, const char16_t* name);
void Store(const CKWStr& window, const char16_t* name, const CKWStr& value);

// The mode command's word for option name set to value ("/CHARON", "/RADIXDEC"); empty for a name or
// value the component does not know.
CKWStr ModeWord(const char16_t* name, const CKWStr& value);
// The words of every option as stored now.
std::vector<CKWStr> StoredModeWords(const CKWStr& window);

// The refresh period while the target runs, in tenths of a second (at least 1).
int32_t StoredInterval(const CKWStr& window);

// Column widths (Symbol, Value, Comment); a width not stored keeps the one given.
std::array<int32_t, 3> StoredWidths(const CKWStr& window, std::array<int32_t, 3> widths);
void StoreWidths(const CKWStr& window, const std::array<int32_t, 3>& widths);

} // namespace kwwatchview
