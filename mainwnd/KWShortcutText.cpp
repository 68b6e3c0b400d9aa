/*
 * Converts between shortcut text such as "Ctrl+Shift+F5" and Qt combinations of modifier flags
 * OR-ed with a key code. ParseShortcutText reads the key after the last "+" and looks for
 * modifiers before it. ShortcutTextOf writes Ctrl, Shift and Alt, then the key name, using
 * kKeyNames in reverse.
 */
#include "KWShortcutText.h"

#include "core/KWText.h"

#include <Qt>


namespace {

struct KeyName {
    const char16_t* name;
    Qt::Key key;
};

// Tested in this order, each by its leading letters.
constexpr KeyName kKeyNames[] = {
    {u"ESC", Qt::Key_Escape},       {u"SPACE", Qt::Key_Space},       {u"PRIOR", Qt::Key_PageUp},
    {u"NEXT", Qt::Key_PageDown},    {u"END", Qt::Key_End},           {u"HOME", Qt::Key_Home},
    {u"LEFT", Qt::Key_Left},        {u"UP", Qt::Key_Up},             {u"RIGHT", Qt::Key_Right},
    {u"DOWN", Qt::Key_Down},        {u"SELECT", Qt::Key_Select},     {u"PRINT", Qt::Key_Print},
    {u"INSERT", Qt::Key_Insert},    {u"DELETE", Qt::Key_Delete},     {u"HELP", Qt::Key_Help},
    {u"BL", Qt::Key_BracketLeft},   {u"BR", Qt::Key_BracketRight},   {u"BS", Qt::Key_Backslash},
    {u"SQ", Qt::Key_Apostrophe},    {u"SC", Qt::Key_Semicolon},      {u"PLUS", Qt::Key_Equal},
    {u"CM", Qt::Key_Comma},         {u"MINUS", Qt::Key_Minus},       {u"PD", Qt::Key_Period},
    {u"SL", Qt::Key_Slash},         {u"TAB", Qt::Key_Tab},           {u"ENTER", Qt::Key_Return},
};

// Example: "F5" gives Key_F5, while "F13" and "FX" give nothing. A lone "F" falls through to the
// letter test.
std::optional<int> KeyOf(std::u16string_view key) {
    if (key.empty())
        return std::nullopt;
    if (key.front() == u'F' && key.size() > 1) {
        // F1 to F12 exactly; "F" followed by anything else names no key.
        static constexpr const char16_t* kFunctionKeys[] = {u"F1", u"F2", u"F3", u"F4",  u"F5",  u"F6",
                                                             u"F7", u"F8", u"F9", u"F10", u"F11", u"F12"};
        for (int i = 0; i < 12; ++i)
            if (key == kFunctionKeys[i])
                return Qt::Key_F1 + i;
        return std::nullopt;
    }
    // A key text starting with a listed name takes that name, so table order decides. For example,
    // "ESCAPE" gives Key_Escape and "SLASH" gives Key_Slash.
    for (const KeyName& name : kKeyNames)
        if (key.starts_with(name.name))
            return name.key;
    const char16_t first = key.front();
    // Only the first character counts, so "ABC" reads as A.
    if ((first >= u'A' && first <= u'Z') || (first >= u'0' && first <= u'9'))
        return int(first); // Qt's codes of letters and digits are their upper-case characters
    return std::nullopt;
}

} // namespace

std::optional<int> ParseShortcutText(const CKWStr& text) {
    std::u16string upper(text.View());
    for (char16_t& c : upper)
        c = FoldAsciiCase(c);
    // Example: "Ctrl+Shift+F5" gives ControlModifier|ShiftModifier|Key_F5. "Ctrl++" leaves an
    // empty key and gives nothing.
    const auto plus = upper.rfind(u'+');
    const auto key = KeyOf(std::u16string_view(upper).substr(plus == std::u16string::npos ? 0 : plus + 1));
    if (!key)
        return std::nullopt;
    int modifiers = 0;
    const std::u16string_view head = std::u16string_view(upper).substr(0, plus == std::u16string::npos ? 0 : plus);
    if (head.find(u"CTRL") != std::u16string_view::npos)
        modifiers |= Qt::ControlModifier;
    if (head.find(u"SHIFT") != std::u16string_view::npos)
        modifiers |= Qt::ShiftModifier;
    if (head.find(u"ALT") != std::u16string_view::npos)
        modifiers |= Qt::AltModifier;
    return modifiers | *key;
}

std::optional<CKWStr> ShortcutTextOf(int combination) {
    // Modifier bits are masked off for the key. Only Ctrl, Shift and Alt are written back, in that
    // order.
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    std::optional<CKWStr> name;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        name = CKWStr(u"F");
        name->AppendInt(key - Qt::Key_F1 + 1);
    } else if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        const char16_t character = char16_t(key);
        name = CKWStr(std::u16string_view(&character, 1));
    } else {
        // Key_Equal is written "PLUS" and Key_Return "ENTER", which parse back to the same keys.
        for (const KeyName& known : kKeyNames)
            if (known.key == key) {
                name = CKWStr(known.name);
                break;
            }
    }
    if (!name)
        return std::nullopt;
    CKWStr text;
    if (combination & Qt::ControlModifier)
        text += u"Ctrl+";
    if (combination & Qt::ShiftModifier)
        text += u"Shift+";
    if (combination & Qt::AltModifier)
        text += u"Alt+";
    text += name->View();
    return text;
}
