// A text as one word of the POSIX shell: single-quoted, a quote inside written '\'' . Whatever it
// holds ($(...), backticks, ";", blanks), the shell reads it as the text itself.
#pragma once

#include "KWCoreExport.h"

#include <optional>
#include <string>
#include <string_view>

KWCORE_API std::u16string ShellWord(std::u16string_view text);
// The same, left as it stands when it holds only letters, digits and "/._-+,:@%=" (easier to read).
KWCORE_API std::u16string ShellWordIfNeeded(std::u16string_view text);
// value as literal text at the end of the shell line before: as one word (ShellWord) outside quotes;
// with ", \, $ and ` escaped inside double quotes; with ' written '\'' inside single quotes. Nothing
// when before holds a command substitution (` or "$("): inside one the quoting starts anew, and where
// the value would stand cannot be told safely.
KWCORE_API std::optional<std::u16string> ShellTextAfter(std::u16string_view before, std::u16string_view value);
