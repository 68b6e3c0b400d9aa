// Shortcut texts to key combinations: modifiers in any order and case, function keys, key names by their
// leading letters, letters and digits, and texts that name no key; and back.
#include "mainwnd/KWShortcutText.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

// Modifiers may come in any order and case ("shift+ctrl+f5" gives the same as "Ctrl+Shift+F5"),
// while a text naming no key, such as an unknown name "FX", "F13", a bare "Ctrl+" or an empty
// text, must give no combination.
TEST(ShortcutText, TextsBecomeKeyCombinations) {
    // An expected combination is the modifier flags ORed with the key code, so "Ctrl+Shift+F5" is
    // ControlModifier | ShiftModifier | Key_F5.
    constexpr int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    const struct {
        const char16_t* text;
        int combination; // 0: no key
    } cases[] = {
        {u"Ctrl+Shift+F5", ctrl | shift | Qt::Key_F5}, {u"shift+ctrl+f5", ctrl | shift | Qt::Key_F5},
        {u"Alt+F12", alt | Qt::Key_F12},               {u"F1", Qt::Key_F1},
        {u"Ctrl+F", ctrl | Qt::Key_F},                  {u"Ctrl+FX", 0},
        {u"F13", 0},                                     {u"Ctrl+", 0},
        {u"", 0},                                        {u"Ctrl+S", ctrl | Qt::Key_S},
        {u"Ctrl+7", ctrl | Qt::Key_7},                  {u"Esc", Qt::Key_Escape},
        {u"Space", Qt::Key_Space},                      {u"Prior", Qt::Key_PageUp},
        {u"Next", Qt::Key_PageDown},                    {u"End", Qt::Key_End},
        {u"Home", Qt::Key_Home},                        {u"Left", Qt::Key_Left},
        {u"Up", Qt::Key_Up},                            {u"Right", Qt::Key_Right},
        {u"Down", Qt::Key_Down},                        {u"Select", Qt::Key_Select},
        {u"Print", Qt::Key_Print},                      {u"Insert", Qt::Key_Insert},
        {u"Delete", Qt::Key_Delete},                    {u"Help", Qt::Key_Help},
        {u"BL", Qt::Key_BracketLeft},                   {u"BR", Qt::Key_BracketRight},
        {u"Ctrl+BS", ctrl | Qt::Key_Backslash},         {u"SQ", Qt::Key_Apostrophe},
        {u"SC", Qt::Key_Semicolon},                     {u"Plus", Qt::Key_Equal},
        {u"CM", Qt::Key_Comma},                         {u"Minus", Qt::Key_Minus},
        {u"PD", Qt::Key_Period},                        {u"SL", Qt::Key_Slash},
        {u"Tab", Qt::Key_Tab},                          {u"Enter", Qt::Key_Return},
        {u"Escape", Qt::Key_Escape},                    {u"Ctrl+Shift+Alt+Delete", ctrl | shift | alt | Qt::Key_Delete},
    };
    // value_or(0) turns an empty result into 0, so the rows expecting 0 pass when parsing yields
    // nothing.
    for (const auto& c : cases) {
        const auto parsed = ParseShortcutText(CKWStr(c.text));
        // The message prints the row's text, so a failing row can be told from the others.
        EXPECT_EQ(parsed.value_or(0), c.combination) << CKWStr(c.text).ToUtf8();
    }
}

// Keys pressed in the customisation dialog become texts that read back as the same keys; keys the
// texts cannot name give none.
TEST(ShortcutText, KeyCombinationsBecomeTexts) {
    constexpr int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    const struct {
        int combination;
        // Texts come out in a fixed order and spelling: shift | ctrl | S is written
        // "Ctrl+Shift+S", and PageUp is written "PRIOR".
        const char16_t* text; // null: none
    } cases[] = {
        {shift | ctrl | Qt::Key_S, u"Ctrl+Shift+S"}, {alt | Qt::Key_F12, u"Alt+F12"}, {Qt::Key_F1, u"F1"},
        {ctrl | Qt::Key_7, u"Ctrl+7"},               {Qt::Key_PageUp, u"PRIOR"},     {ctrl | Qt::Key_Comma, u"Ctrl+CM"},
        {Qt::Key_Backspace, nullptr},                {Qt::Key_F13, nullptr},         {ctrl, nullptr},
    };
    // Each text that is given must parse back to the same combination, which checks both
    // directions as a round trip.
    for (const auto& c : cases) {
        const std::optional<CKWStr> text = ShortcutTextOf(c.combination);
        // ASSERT ends the test on the first mismatch, so the dereferences below never reach an
        // empty optional.
        ASSERT_EQ(text.has_value(), c.text != nullptr) << c.combination;
        if (!text)
            continue;
        EXPECT_EQ(text->Text(), c.text);
        EXPECT_EQ(ParseShortcutText(*text).value_or(0), c.combination);
    }
}

} // namespace
