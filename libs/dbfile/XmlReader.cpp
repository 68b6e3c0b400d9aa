// The reader of the XML form: one pass over the document's bytes that checks them and builds the keys
// as it goes, each name and text decoded once, straight into the load's text block. It takes what the
// writer writes and what a person may write by hand (a declaration, comments, processing instructions,
// a document type, either quote, character and entity references, attributes in any order), and
// refuses anything that is not well-formed or not this format, before the caller sees a key.
#include "XmlFormat.h"
#include "XmlText.h"

#include "core/KWUnicode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

namespace kwdb {

namespace {

// The bytes of names (of elements and attributes), by one look-up each: those that may start one, and
// those that may follow. Bytes beyond ASCII belong to characters that may do both.
constexpr uint8_t kStartsName = 1, kInName = 2;
constexpr std::array<uint8_t, 256> kNameBytes = [] {
    std::array<uint8_t, 256> classes{};
    for (std::size_t c = 0; c < 0x100; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        classes[c] = uint8_t((letter ? kStartsName | kInName : 0) | (other ? kInName : 0));
    }
    return classes;
}();

// The bytes of an attribute's text that XML forbids there ("<" and control characters other than
// blanks), and those that make the text more than its ASCII bytes (references, line ends, characters
// beyond ASCII), so that plain texts are widened without decoding.
constexpr uint8_t kForbidden = 1, kNeedsDecoding = 2;
constexpr std::array<uint8_t, 256> kInAttribute = [] {
    std::array<uint8_t, 256> classes{};
    classes['<'] = kForbidden;
    for (std::size_t c = 0; c < 0x20; ++c) // control characters other than blanks: not in XML
        if (c != '\t' && c != '\n' && c != '\r')
            classes[c] = kForbidden;
    classes['&'] = classes['\r'] = kNeedsDecoding;
    for (std::size_t c = 0x80; c < 0x100; ++c)
        classes[c] = kNeedsDecoding;
    return classes;
}();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
uint8_t NameClass(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The character a reference's name ("lt", "#60", "#x3C") stands for; nothing when it is not one.
std::optional<char32_t> Referenced(std::string_view name) {
    static constexpr std::pair<std::string_view, char32_t> kEntities[] = {
        {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"apos", U'\''}, {"quot", U'"'}};
    for (const auto& [entity, character] : kEntities)
        if (name == entity)
            return character;
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = c >= '0' && c <= '9' ? c - '0' : -1;
        if (hex && digit < 0)
            digit = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    if (!IsXmlChar(value))
        return std::nullopt;
    return value;
}

// The offset within raw of its first reference that is not one, if any.
std::optional<std::size_t> BadReference(std::string_view raw) {
    for (std::size_t i = raw.find('&'); i != std::string_view::npos; i = raw.find('&', i + 1)) {
        const std::size_t semicolon = raw.find(';', i);
        if (semicolon == std::string_view::npos || !Referenced(raw.substr(i + 1, semicolon - i - 1)))
            return i;
    }
    return std::nullopt;
}

// An attribute's text as UTF-16 at out (room for raw.size() units): references replaced, line ends
// made line feeds. The offset of a malformed reference (or of a character XML does not allow) within
// raw when there is one.
std::optional<std::size_t> DecodeAttribute(std::string_view raw, char16_t* out, std::size_t& size) {
    size = 0;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t run = i;
        while (run < raw.size() && raw[run] != '&' && raw[run] != '\r')
            ++run;
        const std::size_t decoded = Utf8ToUtf16(raw.substr(i, run - i), out + size);
        for (std::size_t k = size; k < size + decoded; ++k)
            if (out[k] >= 0xFFFE) // U+FFFE and U+FFFF, the non-characters XML leaves out
                return i;
        size += decoded;
        i = run;
        if (i == raw.size())
            break;
        if (raw[i] == '\r') {
            out[size++] = u'\n';
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        const std::size_t semicolon = raw.find(';', i);
        const std::optional<char32_t> character =
            semicolon == std::string_view::npos ? std::nullopt : Referenced(raw.substr(i + 1, semicolon - i - 1));
        if (!character)
            return i;
        if (*character >= 0x10000) {
            out[size++] = char16_t(0xD800 + ((*character - 0x10000) >> 10));
            out[size++] = char16_t(0xDC00 + ((*character - 0x10000) & 0x3FF));
        } else {
            out[size++] = char16_t(*character);
        }
        i = semicolon + 1;
    }
    return std::nullopt;
}

// An attribute's text as written in the document.
struct AttributeText {
    std::string_view raw;
    bool given = false;
    bool plain = false; // ASCII without references or line ends: the text is its bytes
};

// The attributes of one tag that the format reads (the others are checked and passed over).
struct Attributes {
    AttributeText version, n, ne, t, te;

    // Where the attribute of that name goes; null for one passed over, whose name others takes (or
    // already holds: false, the tag gives it twice).
    bool Place(std::string_view name, std::unordered_set<std::string_view>& others, AttributeText*& field) {
        field = Field(name);
        if (field != nullptr)
            return !field->given;
        return others.insert(name).second;
    }

private:
    AttributeText* Field(std::string_view name) {
        switch (name.size()) {
        case 1: return name[0] == 'n' ? &n : name[0] == 't' ? &t : nullptr;
        case 2: return name == "ne" ? &ne : name == "te" ? &te : nullptr;
        default: return name == "version" ? &version : nullptr;
        }
    }
};

class DocumentReader {
public:
    explicit DocumentReader(std::string_view document) : m_document(document) {}

    std::unique_ptr<Key> Read(std::string& error) {
        std::unique_ptr<Key> top = ReadDocument();
        if (top == nullptr)
            error = m_error;
        return top;
    }

private:
    // An element open at one depth: its key, and its values and sub-keys read so far, handed to the key
    // when the element ends so that each key's lists are allocated once, at their size.
    struct Level {
        Key* key = nullptr;
        std::vector<Value> values;
        std::vector<std::unique_ptr<Key>> children;
    };
    // A name read before and the text it became, so that names repeated through a file share one copy.
    struct KnownName {
        std::string_view raw;
        std::u16string_view text;
    };

    std::unique_ptr<Key> ReadDocument() {
        // XML has no null character anywhere, comments included.
        if (const std::size_t null = m_document.find('\0'); null != std::string_view::npos) {
            Fail("a null character", null);
            return nullptr;
        }
        if (m_document.starts_with("\xEF\xBB\xBF"))
            m_at = 3;
        if (!SkipProlog())
            return nullptr;
        const std::size_t rootAt = m_at++;
        Attributes attributes;
        bool empty = false;
        if (ReadName() != kRootElement || !ReadTag(attributes, empty) || !IsVersion(attributes.version)) {
            Fail("not a tree database document of version " + std::string(kFormatVersion), rootAt);
            return nullptr;
        }
        auto top = std::make_unique<Key>();
        top->block = m_block;
        if (!TextOf(attributes.n, attributes.ne, true, top->name)) {
            Fail("bad escape in a key name", rootAt);
            return nullptr;
        }
        if (!empty && !ReadContents(*top))
            return nullptr;
        while (SkipSpace(), m_at < m_document.size()) {
            if (!SkipMarkup()) {
                Fail("unexpected content after the document element", m_at);
                return nullptr;
            }
        }
        return top;
    }

    // Whitespace, comments, processing instructions (the declaration among them) and one document type.
    bool SkipProlog() {
        bool typeSeen = false;
        for (;;) {
            SkipSpace();
            if (m_at == m_document.size())
                return Fail("no document element", m_at);
            if (!typeSeen && Ahead("<!DOCTYPE")) {
                typeSeen = true;
                if (!SkipDocumentType())
                    return false;
                continue;
            }
            if (SkipMarkup())
                continue;
            if (!m_error.empty())
                return false;
            return m_document[m_at] == '<' || Fail("unexpected content", m_at);
        }
    }

    // The values and sub-keys inside the document element, to any depth, walked with a stack of levels.
    bool ReadContents(Key& top) {
        std::size_t depth = 1;
        if (m_levels.empty())
            m_levels.emplace_back();
        m_levels[0].key = &top;
        while (depth > 0) {
            SkipSpace();
            if (m_at == m_document.size())
                return Fail("the document ends before its elements do", m_at);
            const std::size_t at = m_at;
            if (m_document[m_at] != '<')
                return Fail("unexpected content", at);
            const char next = m_at + 1 < m_document.size() ? m_document[m_at + 1] : '\0';
            if (next == '/') {
                m_at += 2;
                if (ReadName() != (depth == 1 ? kRootElement : "key") || (SkipSpace(), !Take('>')))
                    return Fail("an end tag that does not match", at);
                Close(m_levels[--depth]);
                continue;
            }
            if (next == '!' || next == '?') {
                if (!SkipMarkup())
                    return Fail("unexpected content", at);
                continue;
            }
            ++m_at;
            const std::string_view name = ReadName();
            const bool isValue = name == "v";
            if (!isValue && name != "key")
                return Fail("unexpected content", at);
            Attributes attributes;
            bool empty = false;
            if (!ReadTag(attributes, empty))
                return false;
            Level& level = m_levels[depth - 1];
            if (isValue) {
                Value& value = level.values.emplace_back();
                if (!TextOf(attributes.n, attributes.ne, true, value.name) ||
                    !TextOf(attributes.t, attributes.te, false, value.text))
                    return Fail("bad escape in a value", at);
                if (!empty && !SkipValueEnd(at))
                    return false;
                continue;
            }
            auto child = std::make_unique<Key>();
            child->block = m_block;
            if (!TextOf(attributes.n, attributes.ne, true, child->name))
                return Fail("bad escape in a key name", at);
            if (depth > kMaxDocumentDepth)
                return Fail("keys nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels", at);
            Key* made = level.children.emplace_back(std::move(child)).get();
            if (empty)
                continue;
            if (m_levels.size() == depth)
                m_levels.emplace_back();
            m_levels[depth++].key = made;
        }
        return true;
    }

    // A level's values and sub-keys handed to its key; the level keeps its room for the next element.
    static void Close(Level& level) {
        Key& key = *level.key;
        key.values.reserve(level.values.size());
        std::move(level.values.begin(), level.values.end(), std::back_inserter(key.values));
        level.values.clear();
        key.children.reserve(level.children.size());
        for (auto& child : level.children) {
            child->parent = &key;
            child->position = key.children.size();
            key.children.push_back(std::move(child));
        }
        level.children.clear();
    }

    // "<v ...>" holds nothing but blanks and comments before its "</v>".
    bool SkipValueEnd(std::size_t at) {
        while (SkipSpace(), SkipMarkup())
            ;
        if (!m_error.empty())
            return false;
        if (!Ahead("</v"))
            return Fail("unexpected content", m_at);
        m_at += 3;
        SkipSpace();
        return Take('>') || Fail("an end tag that does not match", at);
    }

    // The attributes of a tag up to its end; empty for "/>".
    bool ReadTag(Attributes& attributes, bool& empty) {
        if (!m_otherAttributes.empty())
            m_otherAttributes.clear();
        for (;;) {
            const bool spaced = SkipSpace();
            if (m_at == m_document.size())
                return Fail("the document ends inside a tag", m_at);
            if (Take('>')) {
                empty = false;
                return true;
            }
            if (Ahead("/>")) {
                m_at += 2;
                empty = true;
                return true;
            }
            const std::size_t at = m_at;
            const std::string_view name = ReadName();
            if (!spaced || name.empty() || (SkipSpace(), !Take('=')) || (SkipSpace(), m_at == m_document.size()))
                return Fail("a malformed attribute", at);
            const char quote = m_document[m_at];
            if (quote != '"' && quote != '\'')
                return Fail("a malformed attribute", at);
            AttributeText* field = nullptr;
            if (!attributes.Place(name, m_otherAttributes, field))
                return Fail("an attribute given twice", at);
            const std::size_t start = ++m_at;
            std::size_t end = start;
            uint8_t classes = 0;
            for (; end < m_document.size() && m_document[end] != quote; ++end)
                classes |= kInAttribute[static_cast<unsigned char>(m_document[end])];
            m_at = end;
            if (m_at == m_document.size())
                return Fail("the document ends inside a tag", at);
            if ((classes & kForbidden) != 0)
                return Fail("\"<\" or a control character in an attribute", at);
            // Every attribute's references are checked, also those of attributes never read.
            if ((classes & kNeedsDecoding) != 0)
                if (const auto bad = BadReference(m_document.substr(start, m_at - start)))
                    return Fail("a malformed reference", start + *bad);
            if (field != nullptr) {
                field->raw = m_document.substr(start, m_at - start);
                field->given = true;
                field->plain = (classes & kNeedsDecoding) == 0;
            }
            ++m_at;
        }
    }

    bool IsVersion(const AttributeText& version) {
        if (!version.given)
            return false;
        std::u16string text(version.raw.size(), u'\0');
        std::size_t size = 0;
        return !DecodeAttribute(version.raw, text.data(), size) && std::u16string_view(text.data(), size) == u"1";
    }

    // A text given plainly or escaped (the escaped form wins); empty when neither is given.
    bool TextOf(const AttributeText& plain, const AttributeText& escaped, bool isName, StoredText& text) {
        if (!plain.given && !escaped.given) {
            text.Assign({});
            return true;
        }
        const AttributeText& given = escaped.given ? escaped : plain;
        const std::string_view raw = given.raw;
        KnownName* known = nullptr;
        if (isName && !escaped.given && raw.size() > StoredText::kInline) {
            known = &m_knownNames[NameSlot(raw)];
            if (known->raw == raw) {
                text.AssignInBlock(known->text);
                return true;
            }
        }
        char16_t* room = m_block->Room(raw.size());
        std::size_t size = raw.size();
        if (given.plain)
            std::copy(raw.begin(), raw.end(), room);
        else if (const auto bad = DecodeAttribute(raw, room, size))
            return Fail("a malformed reference", std::size_t(raw.data() - m_document.data()) + *bad);
        if (escaped.given && !UnescapeInPlace(room, size))
            return false;
        if (size <= StoredText::kInline) { // held inside the text; the room stays free
            text.Assign(std::u16string_view(room, size));
            return true;
        }
        const std::u16string_view kept = m_block->Commit(room, size);
        if (known != nullptr)
            *known = {raw, kept};
        text.AssignInBlock(kept);
        return true;
    }

    // From the first and last eight bytes and the length, in constant time; a slot's name is compared
    // whole before it is used. Shorter names are held inside their texts and never looked up here.
    static std::size_t NameSlot(std::string_view raw) {
        static_assert(StoredText::kInline + 1 >= sizeof(uint64_t));
        uint64_t head = 0, tail = 0;
        std::memcpy(&head, raw.data(), sizeof head);
        std::memcpy(&tail, raw.data() + raw.size() - sizeof tail, sizeof tail);
        const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ raw.size();
        return std::size_t(mixed >> 54) % kKnownNames;
    }

    // Comments and processing instructions; false, with no error, when none starts here.
    bool SkipMarkup() {
        if (Ahead("<!--"))
            return SkipTo(4, "-->", "a comment");
        if (Ahead("<?")) {
            // It names its target right away.
            if (m_at + 2 == m_document.size() || (NameClass(m_document[m_at + 2]) & kStartsName) == 0)
                return Fail("a processing instruction without a target", m_at);
            return SkipTo(2, "?>", "a processing instruction");
        }
        return false;
    }

    // Past the first end after the opening of opening bytes.
    bool SkipTo(std::size_t opening, std::string_view end, const char* what) {
        const std::size_t found = m_document.find(end, m_at + opening);
        if (found == std::string_view::npos)
            return Fail(std::string("the document ends inside ") + what, m_at);
        m_at = found + end.size();
        return true;
    }

    // "<!DOCTYPE name", then words and quoted texts (an external identifier), an internal subset in
    // brackets, and ">".
    bool SkipDocumentType() {
        const std::size_t at = m_at;
        m_at += 9;
        if (SkipSpace() && !ReadName().empty()) {
            for (bool subsetSeen = false;;) {
                SkipSpace();
                if (m_at == m_document.size())
                    break;
                const char c = m_document[m_at];
                if (c == '>') {
                    ++m_at;
                    return true;
                }
                if (subsetSeen) // nothing but blanks after the subset
                    break;
                if (c == '[') {
                    subsetSeen = true;
                    if (!SkipInternalSubset())
                        break;
                } else if ((c == '"' || c == '\'') ? !SkipQuoted() : ReadName().empty()) {
                    break;
                }
            }
        }
        return Fail("a malformed document type", at);
    }

    // The declarations, comments, instructions and parameter references between "[" and "]"; it passes
    // over them without reading them (no entity declared here is ever expanded).
    bool SkipInternalSubset() {
        for (++m_at;;) {
            SkipSpace();
            if (m_at == m_document.size())
                return false;
            if (m_document[m_at] == ']') {
                ++m_at;
                return true;
            }
            if (Ahead("<!--") || Ahead("<?")) {
                if (!SkipMarkup())
                    return false;
            } else if (Ahead("<!") && m_at + 2 < m_document.size() &&
                       (NameClass(m_document[m_at + 2]) & kStartsName) != 0) {
                if (!SkipDeclaration())
                    return false;
            } else if (Take('%')) { // a parameter reference: "%name;"
                if (ReadName().empty() || !Take(';'))
                    return false;
            } else {
                return false;
            }
        }
    }

    // "<!ELEMENT ...>", "<!ENTITY ...>" and the like: up to the ">" outside quotes, with no "<" before it.
    bool SkipDeclaration() {
        for (m_at += 2; m_at < m_document.size();) {
            const char c = m_document[m_at];
            if (c == '>') {
                ++m_at;
                return true;
            }
            if (c == '<' || ((c == '"' || c == '\'') && !SkipQuoted()))
                return false;
            if (c != '"' && c != '\'')
                ++m_at;
        }
        return false;
    }

    bool SkipQuoted() {
        const std::size_t end = m_document.find(m_document[m_at], m_at + 1);
        if (end == std::string_view::npos)
            return false;
        m_at = end + 1;
        return true;
    }

    // Empty when no name starts here.
    std::string_view ReadName() {
        const std::size_t start = m_at;
        std::size_t at = start;
        if (at < m_document.size() && (NameClass(m_document[at]) & kStartsName) != 0)
            while (++at < m_document.size() && (NameClass(m_document[at]) & kInName) != 0)
                ;
        m_at = at;
        return m_document.substr(start, at - start);
    }

    // True when it passed over any blank.
    bool SkipSpace() {
        const std::size_t start = m_at;
        std::size_t at = start;
        while (at < m_document.size() && IsSpace(m_document[at]))
            ++at;
        m_at = at;
        return at > start;
    }

    bool Ahead(std::string_view text) const { return m_document.substr(m_at).starts_with(text); }

    bool Take(char c) {
        if (m_at == m_document.size() || m_document[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // Always false. The first fault found is the one reported.
    bool Fail(std::string what, std::size_t at) {
        if (m_error.empty())
            m_error = std::move(what) + " at offset " + std::to_string(at);
        return false;
    }

    static constexpr std::size_t kKnownNames = 1024;

    std::string_view m_document;
    std::size_t m_at = 0;
    std::string m_error;
    std::shared_ptr<TextBlock> m_block = std::make_shared<TextBlock>();
    std::vector<Level> m_levels;
    std::unordered_set<std::string_view> m_otherAttributes; // of the tag being read
    std::array<KnownName, kKnownNames> m_knownNames{};
};

} // namespace

std::unique_ptr<Key> ReadDocument(std::string_view utf8, std::string& error) {
    return DocumentReader(utf8).Read(error);
}

} // namespace kwdb
