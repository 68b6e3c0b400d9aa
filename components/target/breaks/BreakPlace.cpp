#include "components/target/breaks/BreakPlace.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "core/KWWholeNumbers.h"

namespace kwtarget {

std::optional<KWBreakPlace> BreakPlaceOf(std::u16string_view text) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    KWBreakPlace place{std::u16string(text), {}, 0};
    // A source place ends in ":<line>"; an expression has no colon but in "a ? b : c", and never digits
    // alone after a "::".
    const std::size_t colon = text.rfind(u':');
    if (colon == std::u16string_view::npos || colon == 0)
        return place;
    const std::optional<uint64_t> line = WholeDigits(TrimBlanks(text.substr(colon + 1)), 10, 9);
    std::u16string_view file = TrimBlanks(text.substr(0, colon));
    // Line 0 stays a source place, so that it is refused as one rather than read as an expression.
    if (!line || file.empty() || file.back() == u':')
        return place;
    const bool quoted = file.size() >= 2 && file.front() == u'"' && file.back() == u'"';
    if (quoted)
        file = file.substr(1, file.size() - 2);
    else if (file.find_first_of(u"?\"") != std::u16string_view::npos)
        return place;
    if (file.empty())
        return place;
    place.file = file;
    place.line = int(*line);
    return place;
}

std::string LinespecOf(const KWBreakPlace& place) {
    // GDB's linespec takes a file in double quotes with its blanks; a quote inside cannot be written.
    return "\"" + Utf16ToUtf8(place.file) + "\":" + std::to_string(place.line);
}

} // namespace kwtarget
