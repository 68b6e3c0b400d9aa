// The document writer against the format as the XML library writes it: for random trees (awkward
// texts, repeated names, deep and wide shapes) a saved file and a memory image are byte for byte what
// the library writes for the same tree by the format's rules, and loading them gives the tree back.
#include "support/DatabaseFixture.h"

#include "core/KWUnicode.h"

#include <pugixml.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ModelKey {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> values;
    std::vector<ModelKey> children;
};

// The format's rules, written with the XML library: a text XML cannot hold goes escaped ("\\" and
// "\uHHHH") into the attribute of the other name.
bool XmlCanHold(std::u16string_view text, std::size_t& i) {
    const char16_t c = text[i];
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (c < 0xD800 || c > 0xDFFF)
        return true;
    if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        return true;
    }
    return false;
}

void SetText(pugi::xml_node node, const char* plain, const char* escaped, std::u16string_view text) {
    bool escape = false;
    for (std::size_t i = 0; i < text.size(); ++i)
        escape = escape || !XmlCanHold(text, i);
    if (!escape) {
        node.append_attribute(plain).set_value(Utf16ToUtf8(text).c_str());
        return;
    }
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t start = i;
        if (text[i] == u'\\') {
            out += u"\\\\";
        } else if (XmlCanHold(text, i)) {
            out.append(text.substr(start, i - start + 1));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(text[i]));
            out += Utf8ToUtf16(hex);
        }
    }
    node.append_attribute(escaped).set_value(Utf16ToUtf8(out).c_str());
}

void AddContents(pugi::xml_node node, const ModelKey& key) {
    for (const auto& [name, text] : key.values) {
        pugi::xml_node value = node.append_child("v");
        SetText(value, "n", "ne", name);
        SetText(value, "t", "te", text);
    }
    for (const ModelKey& child : key.children) {
        pugi::xml_node element = node.append_child("key");
        SetText(element, "n", "ne", child.name);
        AddContents(element, child);
    }
}

std::string Expected(const ModelKey& top, bool raw) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("kwdb");
    root.append_attribute("version").set_value("1");
    SetText(root, "n", "ne", top.name);
    AddContents(root, top);
    std::ostringstream out;
    document.save(out, " ", raw ? pugi::format_raw : pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// Where two documents part, with a little of each from there; empty when they are the same.
std::string Difference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    if (at == actual.size() && at == expected.size())
        return {};
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": written [" + actual.substr(from, 100) + "] expected [" + expected.substr(from, 100) + "]";
}

class XmlWriter : public DatabaseFixture {
protected:
    std::u16string RandomText(bool keyName) {
        // Units XML holds and units it cannot, references, the escape character, and pairs.
        static const std::u16string kUnits = u"aZ09 _-.&<>\"'\t\n\r\x01\x1f\x7f\u00e9\u4e2d\ufffe\ufffd\xd800\xdc00";
        std::u16string text;
        const int length = int(rng() % 8);
        for (int i = 0; i < length; ++i) {
            switch (rng() % 6) {
            case 0: text += u"\U0001F525"; break;
            case 1: text += keyName ? u'k' : u'\\'; break;
            default: text += kUnits[rng() % kUnits.size()];
            }
        }
        return text;
    }
    // Names are made through the accessor, which takes no empty name (and no path separator in a key's).
    std::u16string RandomName(bool keyName) {
        static const char16_t* kRepeated[] = {u"Same", u"same", u"Value", u"Key"};
        const std::u16string name = rng() % 2 == 0 ? std::u16string(kRepeated[rng() % 4]) : RandomText(keyName);
        return name.empty() ? std::u16string(u"n") : name;
    }
    void Fill(ModelKey& key, int depth, int& budget) {
        const int values = int(rng() % 4);
        for (int i = 0; i < values; ++i)
            key.values.emplace_back(RandomName(false), RandomText(false));
        // Wide at some keys, deep along one line at others.
        const int children = depth > 40 ? 0 : rng() % 7 == 0 ? int(rng() % 60) : int(rng() % 3);
        for (int i = 0; i < children && budget > 0; ++i, --budget) {
            ModelKey& child = key.children.emplace_back();
            child.name = RandomName(true);
            Fill(child, depth + 1, budget);
        }
    }
    void Build(int32_t id, const ModelKey& key) {
        for (const auto& [name, text] : key.values)
            db.AddValue(id, name.c_str(), text.c_str());
        for (const ModelKey& child : key.children)
            Build(db.AddKey(id, child.name.c_str()), child);
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::mt19937 rng{2026};
};

TEST_F(XmlWriter, WritesWhatTheFormatSaysAndReadsItBack) {
    const fs::path file = fs::temp_directory_path() / ("kwdb-writer-" + std::to_string(getpid()) + ".xml");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ModelKey top;
        top.name = u"Top" + Utf8ToUtf16(std::to_string(round));
        int budget = 400;
        Fill(top, 0, budget);
        const int32_t id = db.AddKey(db.Root(KWRoot::View), top.name.c_str());
        Build(id, top);

        ASSERT_TRUE(db.SaveXMLFile(id, Utf8ToUtf16(file.string()).c_str()));
        ASSERT_EQ(Difference(Read(file), Expected(top, false)), "");
        EXPECT_EQ(Difference(db.Serialize(id).ToUtf8(), Expected(top, true)), "");

        const int32_t loaded = db.AddKey(db.Root(KWRoot::Read), u"Loaded");
        ASSERT_TRUE(db.LoadXMLFile(loaded, Utf8ToUtf16(file.string()).c_str()));
        EXPECT_EQ(Dump(loaded), Dump(id));
        db.DeleteKey(loaded);
        db.DeleteKey(id);
    }
    fs::remove(file);
}

} // namespace
