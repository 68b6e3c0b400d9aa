// The words of a line of GNU assembly for ARM, as the editor colours them: comments ("@", "//", "#"
// followed by a blank at the start of a line, and "/* ... */" across lines), preprocessor lines
// ("#include", "#define", ...), directives (".word"), labels ("loop:", "1:"), registers, numbers,
// strings and the instruction. Display-free, so that the rules are tested without an editor.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

enum class KWAsmStyle : int32_t {
    Default = 0,
    Comment,
    Directive,
    Label,
    Instruction,
    Register,
    Number,
    String,
    Preprocessor,
    Keyword, // a word of the user's keyword lists
};

struct KWAsmToken {
    int32_t start = 0;  // in UTF-16 units of the line
    int32_t length = 0;
    KWAsmStyle style = KWAsmStyle::Default;
};

// The line's tokens in order, covering only what is not Default. inComment says whether the line
// starts inside a block comment and is left saying whether the next one does. isKeyword tells the
// user's words.
std::vector<KWAsmToken> TokenizeAsmLine(std::u16string_view line, bool& inComment,
                                        bool (*isKeyword)(std::u16string_view word, const void* context) = nullptr,
                                        const void* context = nullptr);
