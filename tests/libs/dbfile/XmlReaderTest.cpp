// The document reader on what people write by hand, on what it must refuse, and against the XML
// library: for thousands of damaged documents, whatever the reader accepts the library parses too,
// into the same tree by the format's rules.
#include "support/DatabaseFixture.h"

#include "core/KWUnicode.h"

#include <pugixml.hpp>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

class XmlReader : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        file = fs::temp_directory_path() / ("kwdb-reader-" + std::to_string(getpid()) + ".xml");
    }
    void TearDown() override {
        fs::remove(file);
        DatabaseFixture::TearDown();
    }

    // What a load of the document adds to a fresh key; nothing when it is refused.
    std::optional<std::u16string> Load(const std::string& document) {
        std::ofstream(file, std::ios::binary) << document;
        const int32_t target = db.AddKey(db.Root(KWRoot::Read), u"Target");
        std::optional<std::u16string> loaded;
        if (db.LoadXMLFile(target, Utf8ToUtf16(file.string()).c_str()))
            loaded = Dump(target);
        else
            EXPECT_EQ(Dump(target), u"");
        db.DeleteKey(target);
        return loaded;
    }

    // The format's rules read with the XML library: its parse, then values and keys by name, the
    // escaped attribute before the plain one; nothing when the library or the rules refuse it.
    std::optional<std::u16string> LoadWithLibrary(const std::string& document) {
        pugi::xml_document parsed;
        const unsigned flags = pugi::parse_default & ~pugi::parse_wconv_attribute;
        if (!parsed.load_buffer(document.data(), document.size(), flags, pugi::encoding_utf8))
            return std::nullopt;
        const pugi::xml_node root = parsed.document_element();
        if (std::strcmp(root.name(), "kwdb") != 0 || std::strcmp(root.attribute("version").value(), "1") != 0)
            return std::nullopt;
        std::u16string described;
        if (!Describe(root, 0, described))
            return std::nullopt;
        return described;
    }

    // The document's values and keys as Dump shows them (names may be empty here, as in files).
    static bool Describe(pugi::xml_node node, int depth, std::u16string& out) {
        const std::u16string indent(std::size_t(depth) * 2, u' ');
        std::u16string keys;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                return false;
            std::u16string name, text;
            if (!TextOf(child, "n", "ne", name))
                return false;
            if (std::strcmp(child.name(), "v") == 0) {
                if (!TextOf(child, "t", "te", text))
                    return false;
                out += indent + u"v[" + Visible(name) + u"]=[" + Visible(text) + u"]\n";
            } else if (std::strcmp(child.name(), "key") == 0) {
                keys += indent + u"k[" + Visible(name) + u"]\n";
                if (!Describe(child, depth + 1, keys))
                    return false;
            } else {
                return false;
            }
        }
        out += keys; // the dump lists a key's values before its sub-keys
        return true;
    }

    static bool TextOf(pugi::xml_node node, const char* plain, const char* escaped, std::u16string& text) {
        const pugi::xml_attribute escape = node.attribute(escaped);
        text = Utf8ToUtf16(escape ? escape.value() : node.attribute(plain).value());
        if (!escape)
            return true;
        std::u16string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'\\') {
                out += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == u'\\') {
                out += u'\\';
                ++i;
            } else if (i + 5 < text.size() && text[i + 1] == u'u') {
                const std::string hex = Utf16ToUtf8(text.substr(i + 2, 4));
                if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
                    return false;
                out += char16_t(std::stoi(hex, nullptr, 16));
                i += 5;
            } else {
                return false;
            }
        }
        text = out;
        return true;
    }

    fs::path file;
};

TEST_F(XmlReader, TakesWhatXmlAllowsAPersonToWrite) {
    const std::string header = "<?xml version='1.0' encoding='UTF-8'?>\n";
    const struct {
        const char* what;
        std::string document;
        std::u16string loaded;
    } cases[] = {
        {"either quote, any order, other attributes",
         header + "<kwdb n='x' version='1'><v t=\"a'b\" extra='1' n='N'/><key n=\"K\"/></kwdb>",
         u"v[N]=[a'b]\nk[K]\n"},
        {"byte order mark, comments, instructions and a document type",
         "\xEF\xBB\xBF" + header +
             "<!-- before --><?tool x?><!DOCTYPE kwdb [ <!ENTITY e '>'> <!-- ]> --> ]>\n"
             "<kwdb version='1'><!-- inside --><?tool y?><v n='a' t='1'>  <!-- c --> </v></kwdb>\n<!-- after -->",
         u"v[a]=[1]\n"},
        {"references", header + "<kwdb version='&#49;'><v n='r' t='&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x1F525;'/></kwdb>",
         u"v[r]=[<>&'\"AB\U0001F525]\n"},
        {"line ends written as such", header + "<kwdb version='1'><v n='e' t='a\r\nb\rc\nd\te'/></kwdb>",
         u"v[e]=[a\\0xab\\0xac\\0xad\\0x9e]\n"},
        {"the escaped form before the plain one, missing texts empty",
         header + "<kwdb version='1'><v n='plain' ne='esc\\\\aped'/><key/></kwdb>", u"v[esc\\0x5caped]=[]\nk[]\n"},
        {"bytes that are not UTF-8", header + "<kwdb version='1'><v n='b' t='\xC3(\xFF'/></kwdb>",
         u"v[b]=[\xFFFD(\xFFFD]\n"},
        {"long names shared through the file",
         header + "<kwdb version='1'><key n='LongKeyName'><v n='LongValueName' t='1'/></key>"
                  "<key n='LongKeyName'><v n='LongValueName' t='2'/></key></kwdb>",
         u"k[LongKeyName]\n  v[LongValueName]=[1]\nk[LongKeyName]\n  v[LongValueName]=[2]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.document), c.loaded);
    }
}

TEST_F(XmlReader, RefusesWhatIsNotWellFormedOrNotTheFormat) {
    const std::string head = "<?xml version=\"1.0\"?><kwdb version=\"1\">";
    const char* bodies[] = {
        "<![CDATA[x]]></kwdb>",                 // character data
        "<v n=\"a\" n=\"b\"/></kwdb>",          // an attribute twice
        "<v n=\"a\" t=\"&nbsp;\"/></kwdb>",     // an unknown entity
        "<v n=\"a\" t=\"&#0;\"/></kwdb>",       // a character XML does not allow
        "<v n=\"a\" t=\"&#xD800;\"/></kwdb>",   // a surrogate
        "<v n=\"a\" t=\"&#x110000;\"/></kwdb>", // beyond Unicode
        "<v n=\"a\" t=\"&amp\"/></kwdb>",       // a reference without its end
        "<v n=\"a<\" t=\"\"/></kwdb>",          // "<" in an attribute
        "<v n=\"a\"t=\"\"/></kwdb>",            // attributes without a blank between
        "<v n=a t=\"\"/></kwdb>",               // no quotes
        "<key n=\"a\"></v></kwdb>",             // an end tag of another element
        "<v n=\"a\" t=\"\"><key/></v></kwdb>",  // an element inside a value
        "<v n=\"a\" t=\"\"/></kwdb><kwdb version=\"1\"/>", // a second document element
        "</kwdb>text",                          // text after the document element
        "<!-- open </kwdb>",                    // a comment without its end
        "<key n=\"a\"></key ></kwdb ",          // an end tag without its ">"
        "<v n=\"a\" t=\"\" other=\"&foo;\"/></kwdb>",   // a reference in an attribute never read
        "<key n=\"&#0;\" ne=\"x\"/></kwdb>",         // ... or in one the escaped form stands in for
        "<v n=\"a\" t=\"\xEF\xBF\xBE\"/></kwdb>",    // U+FFFE written as it is
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Load(head + body), std::nullopt);
    }
    EXPECT_EQ(Load("text<kwdb version=\"1\"/>"), std::nullopt);
    for (const char* type : {"<!DOCTYPE a><!DOCTYPE b>", "<!DOCTYPE>", "<!DOCTYPE a [ ] junk>", "<!DOCTYPE a [ %<key>p; ]>"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Load(std::string(type) + "<kwdb version=\"1\"/>"), std::nullopt);
    }
}

TEST_F(XmlReader, AcceptsOnlyWhatTheXmlLibraryParsesIntoTheSameTree) {
    const std::string bases[] = {
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<kwdb version=\"1\" n=\"Top\">\n"
        " <v n=\"Name\" t=\" a&lt;b &amp; &quot;c&quot;&#10;&#9;tab \xF0\x9F\x94\xA5\" />\n"
        " <v n='Ctl' te='x\\u0001y\\\\z' other='1'/>\n"
        " <key n=\"Sub\">\n  <v n=\"Empty\" t=\"\" />\n  <key n=\"Deep\"><v n=\"k\" t=\"&#x41;\"></v></key>\n </key>\n"
        "</kwdb>\n",
        "\xEF\xBB\xBF<!DOCTYPE kwdb [ <!ENTITY e 'x'> <!-- ] --> ]><?pi a?>"
        "<kwdb version='1'><key n='LongKeyName'><v n='LongValueName' t='&apos;1&#x10000;'/></key>"
        "<key n='LongKeyName'><v n='LongValueName' t='2'> <!--x--> </v></key></kwdb><!--end-->",
    };
    // Damage of every kind where markup is: the marks of XML, names, blanks and any byte.
    const std::string marks = "<>/=\"'&;#x!?-[] \r\nvkeyntu1\\\x80\xC3";
    std::mt19937 rng(28);
    for (const std::string& base : bases) {
        ASSERT_TRUE(Load(base).has_value());
        ASSERT_EQ(Load(base), LoadWithLibrary(base));
        int accepted = 0;
        for (int round = 0; round < 2000; ++round) {
            std::string damaged = base;
            for (int edits = 1 + int(rng() % 3); edits > 0; --edits) {
                const std::size_t at = rng() % damaged.size();
                const char mark = rng() % 4 == 0 ? char(rng() % 256) : marks[rng() % marks.size()];
                switch (rng() % 3) {
                case 0: damaged.erase(at, 1); break;
                case 1: damaged.insert(at, 1, mark); break;
                default: damaged[at] = mark;
                }
            }
            const std::optional<std::u16string> ours = Load(damaged);
            if (!ours)
                continue;
            ++accepted;
            ASSERT_EQ(ours, LoadWithLibrary(damaged)) << "round " << round << ":\n" << damaged;
        }
        EXPECT_GT(accepted, 100); // damage in texts and blanks keeps many documents good
    }
}

} // namespace
