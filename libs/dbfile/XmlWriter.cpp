#include "XmlFormat.h"
#include "XmlText.h"

#include <utility>
#include <vector>

namespace kwdb {

namespace {

// The document written straight from the tree into one buffer, in the layout of the XML library's
// indented (or raw) output, byte for byte: files written before read and compare the same.
class DocumentWriter {
public:
    // With a sink, the document goes to it a piece at a time as it is made; without, it collects for Take.
    DocumentWriter(bool raw, const DocumentSink* sink) : m_raw(raw), m_sink(sink) {}

    // False when the keys below key nest deeper than a document may, or the sink failed.
    bool Write(const Key& key) {
        if (!WriteElements(key))
            return false;
        return m_sink == nullptr || Flush();
    }

    std::string Take() { return std::move(m_out); }

private:
    // A piece about this size goes to the sink at a time.
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

    bool Flush() {
        if (!(*m_sink)(m_out))
            return false;
        m_out.clear();
        return true;
    }

    bool WriteElements(const Key& key) {
        m_out += "<?xml version=\"1.0\"?>";
        NewLine();
        m_out += '<';
        m_out += kRootElement;
        m_out += " version=\"";
        m_out += kFormatVersion;
        m_out += '"';
        Text("n", "ne", key.name);
        if (Empty(key)) {
            EndEmpty();
            return true;
        }
        m_out += '>';
        NewLine();
        struct Level {
            const Key* key;
            std::size_t next; // the sub-key to write next
        };
        Values(key, 1);
        std::vector<Level> levels{{&key, 0}};
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.key->children.size()) {
                levels.pop_back();
                Indent(levels.size());
                if (levels.empty()) {
                    m_out += "</";
                    m_out += kRootElement;
                    m_out += '>';
                } else {
                    m_out += "</key>";
                }
                NewLine();
                continue;
            }
            const Key& child = *level.key->children[level.next++];
            if (levels.size() > kMaxDocumentDepth)
                return false;
            if (m_sink != nullptr && m_out.size() >= kPieceBytes && !Flush())
                return false;
            Indent(levels.size());
            m_out += "<key";
            Text("n", "ne", child.name);
            if (Empty(child)) {
                EndEmpty();
                continue;
            }
            m_out += '>';
            NewLine();
            Values(child, levels.size() + 1);
            levels.push_back({&child, 0});
        }
        return true;
    }

    static bool Empty(const Key& key) { return key.values.empty() && key.children.empty(); }

    void NewLine() {
        if (!m_raw)
            m_out += '\n';
    }
    void Indent(std::size_t depth) {
        if (!m_raw)
            m_out.append(depth, ' ');
    }
    void EndEmpty() {
        m_out += m_raw ? "/>" : " />";
        NewLine();
    }
    void Values(const Key& key, std::size_t depth) {
        for (const Value& value : key.values) {
            Indent(depth);
            m_out += "<v";
            Text("n", "ne", value.name);
            Text("t", "te", value.text);
            EndEmpty();
        }
    }
    // A text goes in attribute plain, or escaped in attribute escaped when XML cannot hold it as it is.
    void Text(const char* plain, const char* escaped, std::u16string_view text) {
        const bool escape = NeedsEscape(text);
        m_out += ' ';
        m_out += escape ? escaped : plain;
        m_out += "=\"";
        if (escape)
            AttributeText(Escape(text));
        else
            AttributeText(text);
        m_out += '"';
    }
    // UTF-8 with the attribute's references: "&", "<" and the quote by name, control units by number.
    void AttributeText(std::u16string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            // Runs of plain ASCII, most of every text, go in at once.
            std::size_t run = i;
            while (run < text.size() && IsPlainAscii(text[run]))
                ++run;
            if (run > i) {
                const std::size_t at = m_out.size();
                m_out.resize(at + (run - i));
                for (char* out = m_out.data() + at; i < run; ++i)
                    *out++ = char(text[i]);
                continue;
            }
            const char16_t c = text[i++];
            switch (c) {
            case u'&': m_out += "&amp;"; continue;
            case u'<': m_out += "&lt;"; continue;
            case u'"': m_out += "&quot;"; continue;
            default: break;
            }
            if (c < 0x20) {
                const char reference[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
                m_out.append(reference, sizeof reference);
                continue;
            }
            char32_t point = c;
            if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) // a pair: XML holds only whole ones
                point = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
            AppendUtf8(point);
        }
    }
    static bool IsPlainAscii(char16_t c) { return c >= 0x20 && c < 0x80 && c != u'&' && c != u'<' && c != u'"'; }
    void AppendUtf8(char32_t point) {
        if (point < 0x800) {
            m_out += char(0xC0 | (point >> 6));
        } else if (point < 0x10000) {
            m_out += char(0xE0 | (point >> 12));
            m_out += char(0x80 | ((point >> 6) & 0x3F));
        } else {
            m_out += char(0xF0 | (point >> 18));
            m_out += char(0x80 | ((point >> 12) & 0x3F));
            m_out += char(0x80 | ((point >> 6) & 0x3F));
        }
        m_out += char(0x80 | (point & 0x3F));
    }

    bool m_raw;
    const DocumentSink* m_sink;
    std::string m_out;
};

} // namespace

std::optional<std::string> WriteDocument(const Key& key, bool raw) {
    DocumentWriter writer(raw, nullptr);
    if (!writer.Write(key))
        return std::nullopt;
    return writer.Take();
}

bool WriteDocument(const Key& key, bool raw, const DocumentSink& sink) { return DocumentWriter(raw, &sink).Write(key); }

} // namespace kwdb
