// The watch and local windows' controls over a recorder standing in for the target component. The
// recorder answers the fetches by writing the item keys as the component does (values of the node's
// key; with a range, the children's keys C<position> below it), from a small model of the test
// program's variables: a counter, a nested structure, a pointer that leads back to it, an array of ten
// thousand ints, a chain of distinct nodes without end and an array of 250 small structures.
#pragma once

#include "support/ProjectFixture.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "core/KWWholeNumbers.h"
#include "debugwin/watch/LocalWinCtrl.h"
#include "debugwin/watch/WatchCtrl.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

// Answers the window's requests from a small model of the program's variables and keeps the
// counters the tests read. SetUp must run before any test body: it registers the handlers first
// and creates the control after them, so everything the control sends from its creation on is
// answered.
class WatchWindowFixture : public ProjectFixture {
protected:
    // The command names given to the project fixture; Sent and Requests below find records for
    // these names.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWSETWATCHWINMODE", u"KWGETWATCHWIN_DB", u"KWSETLOCALWINMODE", u"KWGETLOCALWIN_DB",
                u"KWSETWATCH",        u"KWMOVEWATCHLIST", u"KWRAMMON",          u"KWGETBIOSSTATUS",
                u"KWGetCmdWinFocus",  u"KWSetCmdWinFocus", u"KWFont"};
    }
    void SetUp() override {
        // The base SetUp runs first, so db and recorder exist before the branches and handlers
        // below use them.
        ProjectFixture::SetUp();
        // The project's branches, as opening it makes them.
        db.GetKeyId(u"\\DB_View\\Demo", true);
        db.GetKeyId(u"\\DB_Dft\\Demo", true);
        // The target's state follows the running flag, which also decides whether Write fills
        // Live.
        recorder->OnRequest(u"KWGETBIOSSTATUS", [this](const char16_t*, CKWStr& result) {
            result = running ? u"RUN" : u"STOP";
            return 0;
        });
        recorder->OnRequest(u"KWGETWATCHWIN_DB",
                            [this](const char16_t* arguments, CKWStr& result) { return Fetch(arguments, result); });
        recorder->OnRequest(u"KWGETLOCALWIN_DB", [this](const char16_t* arguments, CKWStr& result) {
            // A request with no arguments, or with blanks only, means a stop's listing: the
            // LocalWin list is made anew. A request with a key is fetched as in the watch window.
            if (TrimBlanks(std::u16string_view(arguments)).empty())
                return ListLocals();
            return Fetch(arguments, result);
        });
        recorder->OnRequest(u"KWSETWATCH", [this](const char16_t* arguments, CKWStr& result) {
            // The arguments are "<word>,<key>". "/CHECK,12" returns key 12's Check value, and
            // "/CHECKOFF,12" stores "false" there. Any word other than /CHECK or /CHECKON stores
            // "false". A key that is not a number becomes 0.
            const CKWTokenList tokens(arguments, u',', true, true, false);
            const std::u16string_view word = tokens.GetToken(0);
            const int32_t key = int32_t(WholeInt64(tokens.GetToken(1)).value_or(0));
            if (word == u"/CHECK")
                result = db.GetStr(key, u"Check");
            else
                db.SetValue(key, u"Check", word == u"/CHECKON" ? u"true" : u"false");
            return 0;
        });
        // By default the command window does not have the focus; tests that need it answer "True"
        // themselves.
        recorder->Answer(u"KWGetCmdWinFocus", 0, u"False");
        watch = CWatchCtrl::WatchWin();
        // Plays the host: each show request is counted and then applied to the control, so Shown()
        // follows it.
        watch->SetShowRequest([this](bool shown) {
            ++showRequests;
            watch->SetShown(shown);
        });
        watch->SetShown(true);
    }
    void TearDown() override {
        // The control is destroyed before the project fixture is torn down.
        watch.reset();
        ProjectFixture::TearDown();
    }

    // --- The list the component keeps ---

    int32_t LineInfo(const char16_t* window = u"WatchWin") const {
        // The current view branch's <window>\LineInfo key. The true arguments create the keys when
        // they are missing, as Fetch relies on for its C<position> keys.
        const int32_t top = db.ProjectTop(u"GetCurrentDBViewTop", 0);
        return db.GetKeyIdByName(db.GetKeyIdByName(top, window, true), u"LineInfo", true);
    }
    // An item appended to (or inserted before index in) the watch list; its key id.
    int32_t AddItem(const char16_t* name, bool checked = true, int index = -1) {
        const int32_t info = LineInfo();
        // When an index is given, the item goes before the key at that index. When that lookup
        // yields 0, or no index is given, the item is appended.
        const int32_t before = index >= 0 ? db.GetKeyIdByIndex(info, index) : 0;
        // The names come from a running counter, so an added item never reuses a deleted item's
        // name.
        const std::u16string keyName = u"Item" + Text(nextItem++);
        const int32_t key = before != 0 ? db.InsertKey(before, keyName.c_str()) : db.AddKey(info, keyName.c_str());
        db.SetValue(key, u"NodeName", name);
        db.SetValue(key, u"Type", u"SYMBOL");
        db.SetValue(key, u"Check", checked ? u"true" : u"false");
        return key;
    }
    void AddItems(std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            AddItem(name);
    }

    // --- What the window sent ---

    std::vector<std::u16string> Sent(const char16_t* command) const { return recorder->ArgumentsOf(command); }
    // The fetches of one key (its arguments after "/KEYID<key>").
    std::vector<std::u16string> FetchesOf(int32_t key, const char16_t* command = u"KWGETWATCHWIN_DB") const {
        // The boundary check keeps key 1 from matching "/KEYID12". "/KEYID7,0,100" gives ",0,100",
        // and a bare fetch gives "".
        const std::u16string prefix = u"/KEYID" + Text(key);
        std::vector<std::u16string> fetches;
        for (const std::u16string& arguments : Sent(command))
            if (arguments.starts_with(prefix) && (arguments.size() == prefix.size() || arguments[prefix.size()] == u','))
                fetches.push_back(arguments.substr(prefix.size()));
        return fetches;
    }
    // Every request to the names, "<command> <arguments>", in order.
    std::vector<std::u16string> Requests(std::initializer_list<std::u16string_view> commands) const {
        std::vector<std::u16string> lines;
        // Records keep the order they were sent in, across all the named commands. A command with
        // no arguments appears as its name alone.
        for (const auto& record : recorder->records)
            for (std::u16string_view command : commands)
                if (record.command == command)
                    lines.push_back(record.command + (record.arguments.empty() ? u"" : u" " + record.arguments));
        return lines;
    }

    // --- The windows ---

    KWLTNode& Top(std::size_t index) const { return *watch->Roots().at(index); }
    std::u16string Texts(const KWLTNode& node) const {
        return node.texts[0].Text() + u"|" + node.texts[1].Text() + u"|" + node.texts[2].Text();
    }
    // The deepest open node's depth, -1 when none is open.
    int DeepestOpen(const KWLTNode& node) const {
        // A closed node's children are still searched. Top nodes count as depth 0, so a tree with
        // only its top node open gives 0.
        int deepest = node.expanded ? node.Depth() : -1;
        for (const auto& child : node.children)
            deepest = std::max(deepest, DeepestOpen(*child));
        return deepest;
    }

    static std::u16string Text(int64_t value) {
        // The digits are ASCII, so they widen to char16_t one by one.
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
    static std::u16string Hex(uint64_t value) {
        char text[24];
        // The result is lower case and at least eight digits: 0xF gives "0x0000000f".
        std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
        return std::u16string(text, text + std::char_traits<char>::length(text));
    }

    // --- The target component's side ---

    struct Variable {
        // Kind decides which members Child builds. Unknown is what an unmodelled name gets.
        enum Kind { Scalar, Outer, Inner, Chars, Ints, Pairs, Pair, Link, Unreadable, Unknown } kind = Scalar;
        std::u16string name, type, data;
        uint64_t address = 0; // where it lies; 0: nowhere fixed
        // For a pointer, Child places the children relative to this address rather than address.
        uint64_t target = 0;  // a pointer's target, where its children lie
        // The number of children. For a pointer, it is the number of members of the pointed-to
        // item.
        int64_t count = 0;
        bool pointer = false;
    };

    Variable Describe(const std::u16string& name) const {
        // Only ticks_ms has a fixed address. n and local have address 0, so they are never live
        // and turn grey while the target runs. The value is read from ticks at each call.
        if (name == u"ticks_ms" || name == u"n" || name == u"local")
            return {Variable::Scalar, name, u"unsigned int", Text(ticks), name == u"ticks_ms" ? 0x20000100u : 0u};
        if (name == u"nested")
            return {Variable::Outer, name, u"struct outer", u"Struct", 0x20000000, 0, 3};
        if (name == u"cyclic")
            return {Variable::Outer, name, u"struct outer *", u"0x20000000 <nested>", 0x20000200, 0x20000000, 3, true};
        if (name == u"big")
            return {Variable::Ints, name, u"int [10000]", u"Struct", 0x20001000, 0, 10000};
        if (name == u"chain")
            return {Variable::Link, name, u"struct link *", Hex(0x30000000), 0x20000300, 0x30000000, 2, true};
        if (name == u"badp") // a pointer into memory that cannot be read
            return {Variable::Unreadable, name, u"struct outer *", Hex(0xF0000000), 0x20000400, 0xF0000000, 1, true};
        if (name == u"arr")
            return {Variable::Pairs, name, u"struct pair [250]", u"Struct", 0x20010000, 0, 250};
        return {Variable::Unknown, name, u"", u"???"};
    }
    Variable Child(const Variable& parent, int64_t position) const {
        // Children of a pointer lie at its target, and children of an aggregate at its own
        // address.
        const uint64_t base = parent.pointer ? parent.target : parent.address;
        const std::u16string index = u"[" + Text(position) + u"]";
        switch (parent.kind) {
        case Variable::Outer:
            if (position == 0)
                return {Variable::Inner, u"in", u"struct inner", u"Struct", base, 0, 2};
            if (position == 1)
                return {Variable::Scalar, u"s", u"short", u"-3", base + 8};
            // next points back at 0x20000000, where nested lies, so following it from nested or
            // from cyclic comes back to the same structure.
            return {Variable::Outer, u"next", u"struct outer *", u"0x20000000 <nested>", base + 12, 0x20000000, 3, true};
        case Variable::Inner:
            if (position == 0)
                return {Variable::Scalar, u"a", u"int", u"7", base};
            return {Variable::Chars, u"name", u"char [4]", u"Struct", base + 4, 0, 4};
        case Variable::Chars:
            return {Variable::Scalar, index, u"char", u"97 'a'", base + uint64_t(position)};
        case Variable::Ints:
            // Element 9999 alone reads 42, which lets tests recognise the last page. Its address
            // is 0x20001000 + 4 × 9999 = 0x2000AC3C.
            return {Variable::Scalar, index, u"int", position == 9999 ? u"42" : u"0", base + 4 * uint64_t(position)};
        case Variable::Pairs:
            return {Variable::Pair, index, u"struct pair", u"Struct", base + 4 * uint64_t(position), 0, 1};
        case Variable::Pair:
            return {Variable::Scalar, u"x", u"int", u"1", base};
        case Variable::Unreadable: // what it points at and everything below: a struct pointer of its own
            // Each level is again an unreadable pointer with address 0, so the model can be
            // followed without end.
            return {Variable::Unreadable, u"*" + parent.name, u"struct outer *", u"???", 0, 0, 1, true};
        case Variable::Link:
            if (position == 0)
                return {Variable::Scalar, u"v", u"int", u"0", base};
            // Each next targets 16 bytes further on: 0x30000000, then 0x30000010, and so on. No
            // node ever repeats.
            return {Variable::Link, u"next", u"struct link *", Hex(base + 16), base + 4, base + 16, 2, true};
        default:
            // Any other parent, such as a scalar, yields a default Variable with an empty name.
            return {};
        }
    }
    // The variable a key stands for: its top item's name, then the positions of its C<position> keys.
    Variable VariableOf(int32_t key) const {
        // Positions are inserted at the front, so the outermost comes first. Key C1 under C0 under
        // an item named nested gives [0,1], and Child then leads from nested to in and on to name.
        std::vector<int64_t> positions;
        while (db.GetKeyName(key).View().starts_with(u"C")) {
            positions.insert(positions.begin(), WholeInt64(db.GetKeyName(key).View().substr(1)).value_or(0));
            key = db.GetParentKeyId(key);
        }
        Variable variable = Describe(db.GetStr(key, u"NodeName").Text());
        for (const int64_t position : positions)
            variable = Child(variable, position);
        return variable;
    }
    void Write(int32_t key, const Variable& variable) const {
        // Pointers have children but show their own value. Only arrays and structures count as
        // aggregates.
        const bool aggregate = variable.count > 0 && !variable.pointer;
        db.SetValue(key, u"Data", variable.data.c_str());
        // An aggregate whose type ends in ']' shows its element count, as in "[10000]", and other
        // aggregates show "{...}". Data always keeps the raw value.
        db.SetValue(key, u"ViewDataValue",
                    !aggregate ? variable.data.c_str()
                    : variable.type.ends_with(u"]") ? (u"[" + Text(variable.count) + u"]").c_str()
                                                   : u"{...}");
        db.SetValue(key, u"ViewDataSymbol", variable.kind == Variable::Unknown ? u"" : variable.name.c_str());
        db.SetValue(key, u"ValType", variable.type.c_str());
        db.SetValue(key, u"Address", variable.address != 0 ? Hex(variable.address).c_str() : u"");
        db.SetValue(key, u"ChildCount", Text(variable.count).c_str());
        // A value is live only when it has no children, a fixed address and Check "true".
        // C<position> keys get no Check here, so children are never live. While the target is
        // stopped, Live is empty.
        const bool live = variable.count == 0 && variable.address != 0 && db.GetStr(key, u"Check") == CKWStr(u"true");
        db.SetValue(key, u"Live", !running ? u"" : live ? u"true" : u"false");
    }
    int32_t Fetch(const char16_t* arguments, CKWStr& result) {
        const CKWTokenList tokens(arguments, u',', true, true, false);
        const std::u16string_view id = tokens.GetToken(0);
        // Skips the six characters of "/KEYID".
        const int32_t key = int32_t(WholeInt64(id.substr(6)).value_or(0));
        const Variable variable = VariableOf(key);
        Write(key, variable);
        if (tokens.Count() == 3) {
            const int64_t from = WholeInt64(tokens.GetToken(1)).value_or(0);
            // The end of the range is clamped to the child count: ",9900,10000" on big writes
            // C9900 through C9999, and a range that runs past the end stops at the count.
            const int64_t to = std::min(WholeInt64(tokens.GetToken(2)).value_or(0), variable.count);
            for (int64_t position = from; position < to; ++position) {
                const int32_t child = db.GetKeyIdByName(key, (u"C" + Text(position)).c_str(), true);
                const Variable member = Child(variable, position);
                db.SetValue(child, u"NodeName", member.name.c_str());
                Write(child, member);
            }
        }
        // The reply to every fetch is the child count, ranged or not.
        result = CKWStr(Text(variable.count));
        return 0;
    }
    // The innermost frame's arguments and locals, listed anew as the component does at a stop.
    int32_t ListLocals() {
        // Every key is deleted and made anew, so no key survives from one listing to the next.
        // Each local is placed in the frame "depth".
        const int32_t info = LineInfo(u"LocalWin");
        db.DeleteAllSubKey(info);
        for (std::size_t i = 0; i < locals.size(); ++i) {
            const int32_t key = db.AddKey(info, (u"Item" + Text(int64_t(i))).c_str());
            db.SetValue(key, u"NodeName", locals[i].c_str());
            db.SetValue(key, u"Func", u"depth");
            Write(key, Describe(locals[i]));
        }
        return 0;
    }

    std::unique_ptr<CWatchCtrl> watch;
    int showRequests = 0;
    // Read by both the status answer and Write.
    bool running = false;
    // The value that every scalar from Describe reports; tests change it to see a value reread.
    int64_t ticks = 5;
    // Feeds the Item<n> names in AddItem.
    int nextItem = 0;
    // The names ListLocals lists, in order.
    std::vector<std::u16string> locals{u"n", u"local"};
};
