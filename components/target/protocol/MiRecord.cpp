#include "components/target/protocol/MiRecord.h"

#include <cstddef>

namespace kwmi {

namespace {

// Nesting deeper than this is no output of GDB's; refusing it keeps a hostile line from exhausting the stack.
constexpr int kMaxDepth = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A variable's name as GDB writes it: letters, digits, '-' and '_' ("thread-group", "bkpt").
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '_';
}

// Appends code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The decoded bytes of a c-string as valid UTF-8: a byte that starts no well-formed sequence (a
// Latin-1 letter a program printed, a sequence cut short) becomes U+FFFD, so every later conversion
// to UTF-16 is safe.
std::string ValidUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += char(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool whole = length > 0 && i + std::size_t(length) <= bytes.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!whole || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            AppendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        out.append(bytes, i, std::size_t(length));
        i += std::size_t(length);
    }
    return out;
}

// A recursive-descent reader of one line; every reader answers false on malformed input and leaves
// the position wherever it stopped.
class CReader {
public:
    explicit CReader(std::string_view line) : m_line(line) {}

    bool AtEnd() const { return m_pos == m_line.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_line[m_pos]; }
    bool Take(char c) {
        if (Peek() != c || AtEnd())
            return false;
        ++m_pos;
        return true;
    }

    std::optional<uint64_t> Token() {
        if (!IsDigit(Peek()))
            return std::nullopt;
        uint64_t token = 0;
        while (IsDigit(Peek())) {
            const auto digit = uint64_t(m_line[m_pos++] - '0');
            if (token > (UINT64_MAX - digit) / 10)
                return std::nullopt; // no record has a token this long
            token = token * 10 + digit;
        }
        return token;
    }

    bool Name(std::string& name) {
        const std::size_t start = m_pos;
        while (IsNameChar(Peek()))
            ++m_pos;
        name.assign(m_line.substr(start, m_pos - start));
        return !name.empty();
    }

    bool CString(std::string& text) {
        if (!Take('"'))
            return false;
        std::string bytes;
        while (!AtEnd()) {
            const char c = m_line[m_pos++];
            if (c == '"') {
                text = ValidUtf8(bytes);
                return true;
            }
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (AtEnd())
                return false;
            const char escaped = m_line[m_pos++];
            if (escaped >= '0' && escaped <= '7') {
                unsigned byte = unsigned(escaped - '0');
                for (int k = 1; k < 3 && Peek() >= '0' && Peek() <= '7'; ++k)
                    byte = byte * 8 + unsigned(m_line[m_pos++] - '0');
                if (byte > 0xFF)
                    return false;
                bytes += char(byte);
                continue;
            }
            switch (escaped) {
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case 'r': bytes += '\r'; break;
            case 'f': bytes += '\f'; break;
            case 'b': bytes += '\b'; break;
            case 'a': bytes += '\a'; break;
            case 'v': bytes += '\v'; break;
            case 'e': bytes += '\x1B'; break;
            case '"': bytes += '"'; break;
            case '\\': bytes += '\\'; break;
            case '\'': bytes += '\''; break;
            default: return false;
            }
        }
        return false; // the closing quote is missing
    }

    // "name=value"
    bool Result(std::pair<std::string, Value>& result, int depth) {
        return Name(result.first) && Take('=') && ReadValue(result.second, depth);
    }

    // The results after a record's class: ",a=1,b=2" up to the line's end. GDB writes a load's
    // progress as a bare tuple ("+download,{section=...}"); such a value keeps an empty name.
    bool Results(Value& tuple) {
        tuple.kind = Value::Kind::Tuple;
        while (Take(',')) {
            std::pair<std::string, Value> result;
            if (IsNameChar(Peek()) ? !Result(result, 0) : !ReadValue(result.second, 0))
                return false;
            tuple.fields.push_back(std::move(result));
        }
        return AtEnd();
    }

    bool ReadValue(Value& value, int depth) {
        if (depth >= kMaxDepth)
            return false;
        switch (Peek()) {
        case '"':
            value.kind = Value::Kind::Text;
            return CString(value.text);
        case '{':
            value.kind = Value::Kind::Tuple;
            return Members(value, '}', depth + 1);
        case '[':
            value.kind = Value::Kind::List;
            return Members(value, ']', depth + 1);
        default:
            return false;
        }
    }

private:
    // The members of a tuple or list up to close: all results ("a=1,b=2") or all values ("1,2"). GDB
    // writes results in lists ("[frame={...},frame={...}]") and, in older forms, values in tuples.
    bool Members(Value& value, char close, int depth) {
        ++m_pos; // the opening bracket
        if (Take(close))
            return true;
        const bool results = IsNameChar(Peek());
        do {
            if (results) {
                std::pair<std::string, Value> result;
                if (!Result(result, depth))
                    return false;
                value.fields.push_back(std::move(result));
            } else {
                Value item;
                if (!ReadValue(item, depth))
                    return false;
                value.items.push_back(std::move(item));
            }
        } while (Take(','));
        return Take(close);
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
};

std::optional<RecordKind> KindOf(char prefix) {
    switch (prefix) {
    case '^': return RecordKind::Result;
    case '*': return RecordKind::Exec;
    case '+': return RecordKind::Status;
    case '=': return RecordKind::Notify;
    case '~': return RecordKind::Console;
    case '@': return RecordKind::Target;
    case '&': return RecordKind::Log;
    default: return std::nullopt;
    }
}

bool IsPrompt(std::string_view line) {
    constexpr std::string_view prompt = "(gdb)";
    if (line.substr(0, prompt.size()) != prompt)
        return false;
    for (const char c : line.substr(prompt.size()))
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

const Value* Value::Find(std::string_view name) const {
    for (const auto& [field, value] : fields)
        if (field == name)
            return &value;
    return nullptr;
}

std::string_view Value::Text(std::string_view name) const {
    const Value* value = Find(name);
    return value != nullptr && value->kind == Kind::Text ? std::string_view(value->text) : std::string_view();
}

std::optional<Record> ParseLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (IsPrompt(line))
        return Record{};

    CReader reader(line);
    Record record;
    record.token = reader.Token();
    const std::optional<RecordKind> kind = KindOf(reader.Peek());
    if (!kind || !reader.Take(reader.Peek()))
        return std::nullopt;
    record.kind = *kind;
    record.results.kind = Value::Kind::Tuple;

    if (*kind == RecordKind::Console || *kind == RecordKind::Target || *kind == RecordKind::Log) {
        if (record.token || !reader.CString(record.stream) || !reader.AtEnd())
            return std::nullopt;
        return record;
    }
    if (!reader.Name(record.klass) || !reader.Results(record.results))
        return std::nullopt;
    return record;
}

std::string Quote(std::string_view text) {
    static constexpr char kOctal[] = "01234567";
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                // Other control bytes as octal, so the command stays one line
                const auto byte = static_cast<unsigned char>(c);
                quoted += '\\';
                quoted += kOctal[byte >> 6];
                quoted += kOctal[(byte >> 3) & 7];
                quoted += kOctal[byte & 7];
            } else {
                quoted += c; // UTF-8 bytes pass as they are
            }
        }
    }
    return quoted + '"';
}

} // namespace kwmi
