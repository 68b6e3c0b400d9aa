// Shortcut texts: "<modifiers>+<key>", compared in upper case. "CTRL", "SHIFT" and "ALT" anywhere in the
// text add their modifier; the key is the text after the last "+": F1 to F12, a key name read by its
// leading letters (ESC, SPACE, PRIOR, NEXT, END, HOME, LEFT, UP, RIGHT, DOWN, SELECT, PRINT, INSERT,
// DELETE, HELP, BL, BR, BS, SQ, SC, PLUS, CM, MINUS, PD, SL, TAB, ENTER), else a letter or digit.
#pragma once

#include "core/KWStr.h"

#include <optional>

// The key combination as Qt codes (modifiers | key); nothing when the text names no key ("F13", "FX",
// an empty key).
std::optional<int> ParseShortcutText(const CKWStr& text);

// The text of a key combination (Qt codes), modifiers in the order Ctrl, Shift, Alt ("Ctrl+Shift+F5",
// "Alt+PRIOR"); nothing for a key the texts cannot name or a combination without a key.
std::optional<CKWStr> ShortcutTextOf(int combination);
