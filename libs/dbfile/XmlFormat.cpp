/*
 * Converts a key and its subtree to and from an XML document: a kwdb root element of version 1
 * holding key elements and v value elements, each text in an n or t attribute. Texts that XML 1.0
 * cannot carry go escaped into ne or te instead, and GetText reads the escaped form first.
 * DocumentWriter builds the output by hand in one string, while ReadDocument parses with pugixml
 * and rebuilds keys through ReadContents; both walk with explicit stacks and refuse nesting beyond
 * kMaxDocumentDepth.
 */
#include "XmlFormat.h"

#include "core/KWUnicode.h"

#include <pugixml.hpp>

#include <cstring>
#include <utility>
#include <vector>

namespace kwdb {

namespace {

constexpr char kRootElement[] = "kwdb";
constexpr char kFormatVersion[] = "1";

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether XML 1.0 can hold the unit at text[i] (surrogates only as well-formed pairs).
bool XmlCanHold(std::u16string_view text, std::size_t& i) {
    const char16_t c = text[i];
    // Controls below 0x20 other than tab, line feed and carriage return are refused, as are 0xFFFE
    // and 0xFFFF.
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (!IsSurrogate(c))
        return true;
    // A high surrogate followed by a low one is accepted and i moves onto the low one, so callers
    // step over the whole pair; any other surrogate is refused.
    if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        return true;
    }
    return false;
}

bool NeedsEscape(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!XmlCanHold(text, i))
            return true;
    return false;
}

// Texts with units XML cannot hold are written escaped: "\\" for a backslash, "\uHHHH" for such a unit.
std::u16string Escape(std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t start = i;
        // A backslash is doubled even though XML could hold it, so Unescape can tell it from an
        // escape.
        if (text[i] == u'\\') {
            out += u"\\\\";
        } else if (XmlCanHold(text, i)) {
            // i may have moved onto a pair's second half, so the substring from start takes both
            // units.
            out.append(text.substr(start, i - start + 1));
        } else {
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(kHex[(text[i] >> shift) & 0xF]);
        }
    }
    return out;
}

bool Unescape(std::u16string_view text, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'\\') {
            out.push_back(u'\\');
            ++i;
            continue;
        }
        // An escape needs u and four digits after the backslash; a trailing backslash or a short
        // escape fails the whole text.
        if (i + 5 >= text.size() || text[i + 1] != u'u')
            return false;
        char16_t unit = 0;
        for (std::size_t k = i + 2; k < i + 6; ++k) {
            const char16_t c = text[k];
            // Only uppercase hex digits count, matching what Escape writes.
            const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
            if (digit < 0)
                return false;
            unit = char16_t(unit * 16 + digit);
        }
        out.push_back(unit);
        i += 5;
    }
    return true;
}

bool GetText(pugi::xml_node node, const char* plain, const char* escaped, std::u16string& text) {
    // The escaped attribute wins when present; with neither attribute the text is empty.
    if (const pugi::xml_attribute attribute = node.attribute(escaped))
        return Unescape(Utf8ToUtf16(attribute.value()), text);
    text = Utf8ToUtf16(node.attribute(plain).value());
    return true;
}

// The document written straight from the tree into one buffer, in the layout of the XML library's
// indented (or raw) output, byte for byte: files written before read and compare the same.
class DocumentWriter {
public:
    explicit DocumentWriter(bool raw) : m_raw(raw) {}

    // False when the keys below key nest deeper than a document may.
    bool Write(const Key& key) {
        m_out += "<?xml version=\"1.0\"?>";
        NewLine();
        m_out += '<';
        m_out += kRootElement;
        m_out += " version=\"";
        m_out += kFormatVersion;
        m_out += '"';
        Text("n", "ne", key.name);
        // A key with no values and no sub-keys is one self-closing element.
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
        // Each level is a key whose element is open and the index of its next sub-key; the root's
        // values go first, at depth 1.
        std::vector<Level> levels{{&key, 0}};
        while (!levels.empty()) {
            Level& level = levels.back();
            // All sub-keys are written: the element closes at the indent of its own opening tag,
            // which is the count of levels left.
            if (level.next == level.key->children.size()) {
                levels.pop_back();
                Indent(levels.size());
                m_out += levels.empty() ? "</kwdb>" : "</key>";
                NewLine();
                continue;
            }
            const Key& child = *level.key->children[level.next++];
            // The check comes before the child is written, and WriteDocument then discards the
            // whole output.
            if (levels.size() > kMaxDocumentDepth)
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
            // A child's values sit one level deeper than its own tag.
            Values(child, levels.size() + 1);
            levels.push_back({&child, 0});
        }
        return true;
    }

    std::string Take() { return std::move(m_out); }

private:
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
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            // Only &, < and the double quote are named; > and the apostrophe go as they are inside
            // a double-quoted attribute.
            if (c < 0x80) {
                switch (c) {
                case u'&': m_out += "&amp;"; break;
                case u'<': m_out += "&lt;"; break;
                case u'"': m_out += "&quot;"; break;
                default:
                    if (c < 0x20) {
                        // Two decimal digits always: a tab (9) becomes &#09; and a line feed (10)
                        // &#10;.
                        const char reference[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
                        m_out.append(reference, sizeof reference);
                    } else {
                        m_out += char(c);
                    }
                }
                continue;
            }
            char32_t point = c;
            // Texts reaching here passed NeedsEscape or came out of Escape, so a high surrogate is
            // followed by its low half. Example: 0xD83D, 0xDE00 give 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) // a pair: XML holds only whole ones
                point = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[++i] - 0xDC00);
            AppendUtf8(point);
        }
    }
    void AppendUtf8(char32_t point) {
        // Only points from 0x80 up arrive here. Example: 0xE9 gives 0xC3, then 0xA9 from the line
        // after the branches, which adds the last byte for every length.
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
    std::string m_out;
};

std::string At(pugi::xml_node element) { return " at offset " + std::to_string(element.offset_debug()); }

// One element of a key's contents: a value added to key, or a new sub-key of key (answered).
bool ReadElement(pugi::xml_node element, Key& key, Key*& subKey, std::string& error) {
    subKey = nullptr;
    // Comments inside a key are skipped; text, processing instructions and any other element are
    // errors.
    if (element.type() == pugi::node_comment)
        return true;
    const bool isValue = element.type() == pugi::node_element && std::strcmp(element.name(), "v") == 0;
    const bool isKey = element.type() == pugi::node_element && std::strcmp(element.name(), "key") == 0;
    if (!isValue && !isKey) {
        error = "unexpected content" + At(element);
        return false;
    }
    if (isValue) {
        // Values and keys read here keep id 0.
        Value value;
        if (!GetText(element, "n", "ne", value.name) || !GetText(element, "t", "te", value.text)) {
            error = "bad escape in a value" + At(element);
            return false;
        }
        key.values.push_back(std::move(value));
        return true;
    }
    auto child = std::make_unique<Key>();
    if (!GetText(element, "n", "ne", child->name)) {
        error = "bad escape in a key name" + At(element);
        return false;
    }
    child->parent = &key;
    // The new key is appended, so its position is its index and the parent's positions stay valid.
    child->position = key.children.size();
    subKey = key.children.emplace_back(std::move(child)).get();
    return true;
}

// The elements below node as values and sub-keys of key, in document order, walked with a stack of
// its own; keys nested deeper than kMaxDocumentDepth are refused.
// Room for the values and sub-keys below node, so that filling key moves nothing.
void Reserve(pugi::xml_node node, Key& key) {
    std::size_t values = 0, keys = 0;
    // Names starting with v count as values and everything else as keys; the counts only size the
    // reservations, so nothing depends on their being exact.
    for (pugi::xml_node element = node.first_child(); element; element = element.next_sibling())
        ++(element.name()[0] == 'v' ? values : keys);
    key.values.reserve(values);
    key.children.reserve(keys);
}

bool ReadContents(pugi::xml_node node, Key& key, std::string& error) {
    Reserve(node, key);
    std::vector<std::pair<pugi::xml_node, Key*>> levels{{node.first_child(), &key}}; // next element, its key
    while (!levels.empty()) {
        // Each level pairs the next element still to read with the key it fills; element is
        // advanced before a push can move the vector and leave this reference dangling.
        auto& [element, parent] = levels.back();
        if (!element) {
            levels.pop_back();
            continue;
        }
        const pugi::xml_node current = element;
        element = element.next_sibling();
        Key* subKey = nullptr;
        if (!ReadElement(current, *parent, subKey, error))
            return false;
        if (subKey == nullptr)
            continue;
        // Like the writer, this compares the number of open levels with kMaxDocumentDepth when a
        // sub-key is met, and refuses it before reading its contents.
        if (levels.size() > kMaxDocumentDepth) {
            error = "keys nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels" + At(current);
            return false;
        }
        Reserve(current, *subKey);
        levels.emplace_back(current.first_child(), subKey);
    }
    return true;
}

} // namespace

std::optional<std::string> WriteDocument(const Key& key, bool raw) {
    DocumentWriter writer(raw);
    // A document nested too deeply gives no text at all rather than part of one.
    if (!writer.Write(key))
        return std::nullopt;
    return writer.Take();
}

std::unique_ptr<Key> ReadDocument(std::string& utf8, std::string& error) {
    pugi::xml_document document;
    // Attribute values keep their characters as written: line ends and tabs arrive as references.
    const unsigned flags = pugi::parse_default & ~pugi::parse_wconv_attribute;
    // load_buffer_inplace parses inside utf8 itself and may rewrite its bytes, so the caller's
    // string does not stay as it was.
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(utf8.data(), utf8.size(), flags, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return nullptr;
    }
    const pugi::xml_node root = document.document_element();
    // The root must be named kwdb with version exactly "1"; its own name becomes the name of the
    // returned key, the head of a tree with no parent.
    if (std::strcmp(root.name(), kRootElement) != 0 ||
        std::strcmp(root.attribute("version").value(), kFormatVersion) != 0) {
        error = "not a tree database document of version 1";
        return nullptr;
    }
    auto key = std::make_unique<Key>();
    if (!GetText(root, "n", "ne", key->name) || !ReadContents(root, *key, error))
        return nullptr;
    return key;
}

} // namespace kwdb
