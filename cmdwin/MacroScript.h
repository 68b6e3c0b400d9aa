// A macro as the run loop sees it: its lines, and for each block statement the line of its partner,
// matched once when the macro is read so that a malformed block refuses the macro before its first line
// runs.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kwmacro {

enum class LineKind {
    Other,
    For,        // FOR{ <init>, <expr>, <step>
    If,         // IF{ <expr>
    Do,         // DO{
    Repeat,     // REPEAT{ <item>,<item>,...
    While,      // WHILE{ <expr>
    Plain,      // {
    Definition, // <name>{ or <name> {
    Close,      // }
    ElseIf,     // }ELSEIF{ <expr>
    Else,       // }ELSE{
    WhileClose, // }WHILE <expr>
};

// The kind of a line by its first word, and the name of a definition.
LineKind KindOf(std::u16string_view line, CKWStr* definedName = nullptr);
bool OpensBlock(LineKind kind);
bool IsLoop(LineKind kind);

struct Script {
    CKWStr name;  // the file, the macro's name, or the typed block's
    CKWStr folder; // where the file lies (empty for typed lines and named macros)
    bool shown = false; // its lines were echoed as they were typed: running them lists none again
    std::vector<CKWStr> lines;
    // For an opener or a branch: the line of the next branch or of the block's end; for an end: its
    // opener. -1 for other lines.
    std::vector<int> partner;
    // For every line inside a block: the line of the innermost block's opener; -1 at the top level.
    std::vector<int> enclosing;
};

struct MatchFailure {
    int32_t code = 0; // -1980 unmatched or left open, -3783 an else without if
    int line = -1;    // index of the line at fault
};

// Matches the blocks of script.lines, filling partner and enclosing; a failure names the line.
MatchFailure MatchBlocks(Script& script);

// The encoding number of a macro file: KWFileEncode /GetNumber's answer, else 65001 (UTF-8).
int32_t MacroFileEncoding(const CKWStr& path);

// The text of the file, in the encoding the number names (0 and 65001 UTF-8; a byte order mark wins),
// split into lines; false with a message when it cannot be read.
bool ReadScriptFile(const CKWStr& path, int32_t encoding, Script& script, CKWStr& message);

// Splits text at commas outside parentheses, square brackets and double quotes (inside which "\" escapes
// the next character), each part trimmed.
std::vector<CKWStr> SplitArguments(std::u16string_view text);

} // namespace kwmacro
