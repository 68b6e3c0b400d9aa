// GDB's machine interface (MI) as the target component reads it: one output line becomes a record
// (a result "^done,...", an asynchronous "*stopped,...", "=thread-group-added,...", a stream
// "~"text"" ...), its values a tree of constants, tuples and lists. C-strings are decoded (escapes,
// octal bytes read as UTF-8 text), so texts arrive as GDB meant them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kwmi {

struct Value {
    enum class Kind { Text, Tuple, List };
    Kind kind = Kind::Text;
    std::string text;                                  // Text: the decoded c-string
    std::vector<std::pair<std::string, Value>> fields; // Tuple, or a List of results ("[a=1,b=2]"), in order
    std::vector<Value> items;                          // a List of values ("[1,2]")

    // The first field of that name in a tuple or a list of results; null when there is none.
    const Value* Find(std::string_view name) const;
    // The text of that field; empty when there is none or it is no text.
    std::string_view Text(std::string_view name) const;
};

enum class RecordKind { Result, Exec, Status, Notify, Console, Target, Log, Prompt };

struct Record {
    RecordKind kind = RecordKind::Prompt;
    std::optional<uint64_t> token; // the number before the record, when there is one
    std::string klass;             // "done", "running", "connected", "error", "exit", "stopped", ...
    Value results;                 // a Tuple of the record's results
    std::string stream;            // a stream record's decoded text
};

// One line of MI output, its line end removed; nothing for a line that is no MI record.
std::optional<Record> ParseLine(std::string_view line);
// text as an MI c-string, in double quotes, for a command's argument.
std::string Quote(std::string_view text);

} // namespace kwmi
