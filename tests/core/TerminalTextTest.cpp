/*
 * Checks that EscapeTerminalControls writes control bytes out as \xNN text, while tab, line feed,
 * multi-byte UTF-8 text and text that is already written out pass through unchanged.
 */
#include "core/KWTerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Each row pairs the raw text with what should be shown. The NUL row needs the s suffix so the
// literal keeps its embedded zero byte instead of ending there.
TEST(TerminalText, ControlsOtherThanTabAndLineFeedAreWrittenOut) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "plain \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"tab\there\nnext line", "tab\there\nnext line"},
        {"\x1B[31mred\x1B]0;title\x07", "\\x1B[31mred\\x1B]0;title\\x07"},
        {"a\0b\rc\x7F"s, "a\\x00b\\x0Dc\\x7F"},
        {"\xC2\x9BH \xC2\x80 \xC2\x9F", "\\x9BH \\x80 \\x9F"}, // C1: U+009B is a one-byte CSI
        {"\xC2\xA0 \xC2", "\xC2\xA0 \xC2"},                    // not C1: left as they are
        {"\\x1B", "\\x1B"},                                    // already written out: stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeTerminalControls(c.text), c.shown) << c.shown;
}

} // namespace
