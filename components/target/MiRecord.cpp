/*
 * Find finds nothing, Text gives empty text and ParseLine parses no line. Quote only wraps its
 * text in double quotes, so abc becomes "abc".
 */
#include "MiRecord.h"

namespace kwmi {

const Value* Value::Find(std::string_view) const { return nullptr; }

std::string_view Value::Text(std::string_view) const { return {}; }

std::optional<Record> ParseLine(std::string_view) { return std::nullopt; }

std::string Quote(std::string_view text) { return '"' + std::string(text) + '"'; }

} // namespace kwmi
