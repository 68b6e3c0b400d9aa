// What KWShowWatchSetWindow asks: "[/KEYID<id>,][/Expr=<e>][,/Kind=<kind>][,/Count=<n>][,/Radix=<r>]
// [,/Func=<f>][,/File=<f>]", the item to edit and the values to give it. Words are split at commas
// outside brackets and quotes and keep their quotes, as expressions such as 'main.c'::x or arr[1,2]
// need them.
#pragma once

#include "components/target/watch/WatchList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

struct KWWatchSetRequest {
    int32_t key = 0; // the item edited; 0 adds one
    std::optional<std::u16string> expression, kind, count, radix, func, file;
};

// The words of text split at commas outside brackets and quotes, each trimmed, quotes kept.
std::vector<std::u16string_view> SplitTopLevel(std::u16string_view text);
// A key id, "<id>" or "/KEYID<id>"; nothing when the text is neither.
std::optional<int32_t> KeyIdOf(std::u16string_view text);

// Nothing with the translated reason when a word is none of the request's.
std::optional<KWWatchSetRequest> ParseWatchSetRequest(std::u16string_view arguments, std::u16string& why);
// The request's values over base (the edited item, or a new one), not checked yet (CheckedItem).
KWKeptItem MergedItem(const KWWatchSetRequest& request, KWKeptItem base);
// The arguments that ask for item, editing key (0: adding).
std::u16string WatchSetArguments(int32_t key, const KWKeptItem& item);

} // namespace kwtarget
