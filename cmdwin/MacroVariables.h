// The variables of the command window: "$(<name>)" in a line is replaced by the value before the line
// runs; a name nobody set stays as written. ProjName, ProjDir, CurrentDir, Date and Time are read-only
// and computed when read, Date and Time in the formats of the variables DateFormat and TimeFormat.
// Names ignore case.
//
// A line for the shell (SYSTEM) takes each value as one single-quoted word, so that a folder or an
// answer holding ";", "$(...)", quotes or blanks stays one argument and never becomes a command;
// "$(<name>:raw)" pastes the value as it is, for a value meant to be shell text. A value holding a line
// break would end the shell's line there: such a line is refused.
#pragma once

#include "core/KWNoCase.h"
#include "core/KWStr.h"

#include <QDateTime>

#include <functional>
#include <string_view>
#include <optional>
#include <vector>

class CMacroVariables {
public:
    // The read-only names that depend on the studio: the current project's name and folder, and the
    // interpreter's current folder.
    struct Sources {
        std::function<CKWStr()> projectName;
        std::function<CKWStr()> projectFolder;
        std::function<CKWStr()> currentFolder;
    };
    explicit CMacroVariables(Sources sources);

    // False for a read-only name and for a name that is not one (letters, digits, "_").
    bool Set(std::u16string_view name, const CKWStr& value);
    static bool IsValidName(std::u16string_view name);
    bool IsReadOnly(std::u16string_view name) const;
    std::optional<CKWStr> Value(std::u16string_view name) const;
    // Every value pasted as it is ("$(<name>:raw)" the same).
    CKWStr Expand(std::u16string_view line) const;
    // Every value as one shell word (inside the line's own quotes, as literal text there),
    // "$(<name>:raw)" pasted. Nothing, with the variable's name in refusedName, when a value holds a
    // line feed or a carriage return, or (inSubstitution) stands after a command substitution of the line.
    std::optional<CKWStr> ExpandForShell(std::u16string_view line, CKWStr& refusedName, bool& inSubstitution) const;

    // Every name, the read-only ones first, for completion.
    std::vector<CKWStr> Names() const;

    // The date or time in a format of strftime's conversions (%Y %y %m %d %H %I %M %S %p %j %a %A %b %B
    // %%), written by this code: an unknown conversion gives "Format error".
    static CKWStr FormatTime(std::u16string_view format, const QDateTime& when);

private:
    // The line with each "$(<name>)" that has a value replaced by place(name, value, raw); false as
    // soon as place refuses one.
    using Placer = std::function<bool(std::u16string_view name, const CKWStr& value, bool raw, std::u16string& into)>;
    bool ExpandWith(std::u16string_view line, const Placer& place, CKWStr& expanded) const;

    Sources m_sources;
    NoCaseMap<CKWStr> m_values;
    std::vector<CKWStr> m_order; // names in the order they were first set
};
