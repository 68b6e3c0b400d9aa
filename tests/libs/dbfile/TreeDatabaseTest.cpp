// The tree database through the host's accessor: roots and paths, ids, values, the order and placement
// of sub-keys, large parents, modification flags, the callback registry and concurrent callers.
#include "support/DatabaseFixture.h"

#include "core/KWText.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using TreeDatabase = DatabaseFixture;

// Checks every root in KWRoot order: each has a nonzero id, its full name equals
// CKWDBAccess::RootPath, and each id is greater than the one before. Path look-ups then ignore
// case, while GetFullKeyName returns the spelling given when the key was made.
TEST_F(TreeDatabase, RootsExistInOrderAndPathsIgnoreCase) {
    for (int i = 0; i < kKWRootCount; ++i) {
        const auto root = KWRoot(i);
        ASSERT_NE(db.Root(root), 0);
        EXPECT_EQ(db.GetFullKeyName(db.Root(root)).Text(), CKWDBAccess::RootPath(root));
        if (i > 0) {
            EXPECT_GT(db.Root(root), db.Root(KWRoot(i - 1)));
        }
    }
    EXPECT_EQ(db.GetKeyId(u"\\db_app"), db.Root(KWRoot::App));
    // Without the second argument a missing path gives 0 and creates nothing. The call with true
    // that follows creates both DLLList and Entry, as the parent walk below shows.
    EXPECT_EQ(db.GetKeyId(u"\\DB_Startup\\DLLList"), 0);
    const int32_t list = db.GetKeyId(u"\\DB_Startup\\DLLList\\Entry", true);
    ASSERT_NE(list, 0);
    // Every segment is in a different case, yet the same id comes back.
    EXPECT_EQ(db.GetKeyId(u"\\db_startup\\dlllist\\ENTRY"), list);
    EXPECT_EQ(db.GetFullKeyName(list).Text(), u"\\DB_Startup\\DLLList\\Entry");
    EXPECT_EQ(db.GetParentKeyId(db.GetParentKeyId(list)), db.Root(KWRoot::Startup));
    // A root's parent is 0, so a walk up the parents ends there.
    EXPECT_EQ(db.GetParentKeyId(db.Root(KWRoot::Startup)), 0);
    EXPECT_EQ(db.GetKeyId(u"DB_APP"), 0); // a path starts with a backslash
    EXPECT_EQ(db.GetKeyId(u"\\NoSuchRoot"), 0);

    CKWDBAccess other; // a second opener of "KWV5" gets the same tree
    // The second accessor loads the library before CreateDatabase, sees the same root ids, and
    // freeing it leaves db's tree readable.
    other.LoadLibrary();
    ASSERT_TRUE(other.CreateDatabase(u"Other"));
    EXPECT_EQ(other.Root(KWRoot::App), db.Root(KWRoot::App));
    other.FreeDatabase();
    EXPECT_EQ(db.GetKeyId(u"\\DB_APP"), db.Root(KWRoot::App));
}

// A deleted key reads as an empty name with index -1. A new key of the same name under the same
// parent gets a fresh id, and so does a value added to it.
TEST_F(TreeDatabase, IdsAreNeverReused) {
    const int32_t parent = db.Root(KWRoot::View);
    const int32_t first = db.AddKey(parent, u"Temp");
    const int32_t value = db.AddValue(first, u"x", u"1");
    ASSERT_TRUE(db.DeleteKey(first));
    // An empty name is how these tests recognise a removed id.
    EXPECT_TRUE(db.GetKeyName(first).IsEmpty());
    EXPECT_EQ(db.GetKeyCount(parent), 0);
    const int32_t second = db.AddKey(parent, u"Temp");
    EXPECT_NE(second, first);
    EXPECT_NE(db.AddValue(second, u"x", u"1"), value);
    EXPECT_EQ(db.GetKeyIndex(first), -1);
}

// AddValue appends even when the key already holds a value of that name in another case. Reads by
// name, SetValue and DeleteValue act on the first such value in order of addition, so deleting
// "Line" leaves "two" as the one GetStr finds.
TEST_F(TreeDatabase, ValuesRepeatByAddAndAreReplacedBySet) {
    const int32_t key = db.Root(KWRoot::App);
    const int32_t one = db.AddValue(key, u"Line", u"one");
    const int32_t two = db.AddValue(key, u"LINE", u"two");
    EXPECT_NE(one, two);
    EXPECT_EQ(db.GetValueCount(key), 2);
    EXPECT_EQ(db.GetStr(key, u"line").Text(), u"one");
    EXPECT_EQ(db.GetValueId(key, u"line"), one);
    EXPECT_EQ(db.SetValue(key, u"Line", u"uno"), one);
    EXPECT_EQ(db.GetStrByIndex(key, 0).Text(), u"uno");
    EXPECT_EQ(db.GetStrByIndex(key, 1).Text(), u"two");
    EXPECT_TRUE(db.DeleteValue(key, u"Line"));
    EXPECT_EQ(db.GetStr(key, u"Line").Text(), u"two");
    EXPECT_TRUE(db.ChangeValueName(key, u"line", u"Other"));
    EXPECT_FALSE(db.HasValue(key, u"Line"));
    EXPECT_TRUE(db.HasValue(key, u"other"));
    EXPECT_FALSE(db.DeleteValue(key, u"Missing"));
    EXPECT_TRUE(db.GetStr(key, u"Missing").IsEmpty());

    // GetInt reads a leading number, decimal or 0x hex, skips a leading blank and ignores what
    // follows. Text with no number gives the default, so "7z" gives 7, "0x10" gives 16 and "abc"
    // or "" give -1.
    const struct {
        const char16_t* text;
        int32_t number;
    } integers[] = {{u"12", 12}, {u"-5", -5}, {u"0x10", 16}, {u"7z", 7}, {u"abc", -1}, {u"", -1}, {u" 3", 3}};
    for (const auto& c : integers) {
        // The trace reports the case's position in the table, found by pointer difference.
        SCOPED_TRACE(testing::Message() << "case " << (&c - integers));
        db.SetValue(key, u"Number", c.text);
        EXPECT_EQ(db.GetInt(key, u"Number", -1), c.number);
    }
    EXPECT_EQ(db.GetInt(key, u"Missing", 42), 42);
    // SetInt stores decimal text, which GetStr reads back.
    db.SetInt(key, u"Number", -9);
    EXPECT_EQ(db.GetStr(key, u"Number").Text(), u"-9");
}

// InsertKey(c, "B") puts the new key under c's parent, just before c, so A,C becomes A,B,C.
TEST_F(TreeDatabase, SubKeysKeepTheirOrderThroughInsertExchangeMoveAndCopy) {
    const int32_t top = db.Root(KWRoot::CurWS);
    const int32_t a = db.AddKey(top, u"A"), c = db.AddKey(top, u"C");
    const int32_t b = db.InsertKey(c, u"B");
    // Lists the sub-keys' names in order, each followed by a comma.
    auto names = [&](int32_t key) {
        std::u16string out;
        for (const int32_t child : db.GetKeyIdList(key))
            out += db.GetKeyName(child).Text() + u",";
        return out;
    };
    EXPECT_EQ(names(top), u"A,B,C,");
    EXPECT_EQ(db.GetKeyIndex(c), 2);
    EXPECT_EQ(db.GetKeyIdByIndex(top, 1), b);
    // ExchangeKey swaps two siblings' places: A,B,C becomes C,B,A, and a's index becomes 2.
    EXPECT_TRUE(db.ExchangeKey(a, c));
    EXPECT_EQ(names(top), u"C,B,A,");
    EXPECT_EQ(db.GetKeyIndex(a), 2);

    const int32_t child = db.AddKey(a, u"Child");
    db.AddValue(child, u"v", u"1");
    // With two arguments MoveKey appends the key to the target. It refuses a target that is the
    // key itself or lies below it.
    EXPECT_FALSE(db.MoveKey(a, child)); // not below itself
    EXPECT_FALSE(db.MoveKey(a, a));
    EXPECT_FALSE(db.ExchangeKey(a, child)); // not siblings
    // The third argument places the key before that sibling under the new parent: C,B,A with A
    // before C gives A,C,B.
    EXPECT_TRUE(db.MoveKey(a, top, c));     // before C
    EXPECT_EQ(names(top), u"A,C,B,");
    EXPECT_TRUE(db.MoveKey(b, top, c));
    EXPECT_EQ(names(top), u"A,B,C,");
    // A moved key keeps its values.
    EXPECT_TRUE(db.MoveKey(child, c));
    EXPECT_EQ(db.GetParentKeyId(child), c);
    EXPECT_EQ(db.GetStr(child, u"v").Text(), u"1");

    // The copy takes the source's name and goes last, so c ends with Child,C. The copy's own Child
    // has a new id that holds the copied value.
    const int32_t copy = db.CopyKey(c, c); // into itself: the copy is taken first
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, c);
    EXPECT_EQ(names(c), u"Child,C,");
    EXPECT_EQ(names(copy), u"Child,");
    EXPECT_NE(db.GetKeyIdByIndex(copy, 0), child);
    EXPECT_EQ(db.GetStr(db.GetKeyIdByIndex(copy, 0), u"v").Text(), u"1");

    // DeleteAllSubKey removes the sub-keys and everything below them, but keeps the key's own
    // values.
    db.AddValue(c, u"kept", u"yes");
    EXPECT_TRUE(db.DeleteAllSubKey(c));
    EXPECT_EQ(db.GetKeyCount(c), 0);
    EXPECT_EQ(db.GetStr(c, u"kept").Text(), u"yes");
    EXPECT_TRUE(db.GetKeyName(child).IsEmpty());
}

// With 100000 sub-keys named Key0 to Key99999, a look-up that ignores case finds ids from the
// first position to the last. It then still finds the first key of a name after duplicates,
// deletes, inserts in front and renames.
TEST_F(TreeDatabase, LargeParentFindsTheFirstKeyOfANameThroughEveryChange) {
    const int32_t parent = db.Root(KWRoot::RscID);
    constexpr int kCount = 100000;
    std::vector<int32_t> ids;
    for (int i = 0; i < kCount; ++i)
        ids.push_back(db.AddKey(parent, CKWStr().Format(u"Key%d", i).c_str()));
    for (const int i : {0, 1, 16, 17, 4999, kCount - 1})
        EXPECT_EQ(db.GetKeyIdByName(parent, CKWStr().Format(u"KEY%d", i).c_str()), ids[std::size_t(i)]) << i;
    EXPECT_EQ(db.GetKeyIdByName(parent, u"Key100000"), 0);

    // The duplicate goes last, so ids[50] stays first until it is deleted; then the duplicate is
    // first. A key inserted before ids[0] becomes first in its turn.
    const int32_t duplicate = db.AddKey(parent, u"key50");
    EXPECT_EQ(db.GetKeyIdByName(parent, u"Key50"), ids[50]);
    ASSERT_TRUE(db.DeleteKey(ids[50]));
    EXPECT_EQ(db.GetKeyIdByName(parent, u"Key50"), duplicate);
    const int32_t front = db.InsertKey(ids[0], u"Key50");
    EXPECT_EQ(db.GetKeyIdByName(parent, u"Key50"), front);
    // A rename removes the old name from look-ups and adds the new one, ignoring case.
    ASSERT_TRUE(db.ChangeKeyName(ids[7], u"Renamed"));
    EXPECT_EQ(db.GetKeyIdByName(parent, u"Key7"), 0);
    EXPECT_EQ(db.GetKeyIdByName(parent, u"renamed"), ids[7]);
    EXPECT_EQ(db.GetKeyIndex(ids[kCount - 1]), kCount - 1); // one deleted before it, one inserted in front
    // With true, an existing name returns its id and adds nothing. A missing name is created as
    // the last sub-key.
    EXPECT_EQ(db.GetKeyIdByName(parent, u"Key77", true), ids[77]);
    const int32_t created = db.GetKeyIdByName(parent, u"Fresh", true);
    EXPECT_EQ(db.GetKeyIdByIndex(parent, db.GetKeyCount(parent) - 1), created);
}

// Random edits against a plain model: every live id finds its key, every removed id finds nothing,
// and a look-up by name or path finds the first sub-key of each name, in small parents and large ones.
TEST_F(TreeDatabase, RandomEditsKeepIdsNamesAndPathsFound) {
    // Mirrors one database key: its parent id (0 for the top), its name and its sub-key ids in
    // order.
    struct ModelKey {
        int32_t parent;
        std::u16string name;
        std::vector<int32_t> children;
    };
    const int32_t top = db.AddKey(db.Root(KWRoot::Read), u"Model");
    std::map<int32_t, ModelKey> keys{{top, {0, u"Model", {}}}};
    std::vector<int32_t> removed;
    // A fixed seed repeats the same edits on every run, so a failure reported by step can be
    // replayed.
    std::mt19937 rng(2028);
    // Picks a key by walking the map to a random position.
    const auto anyKey = [&] { return std::next(keys.begin(), std::ptrdiff_t(rng() % keys.size()))->first; };
    const auto randomName = [&] {
        // Pairs of names that differ only in case make case-folding look-ups meet duplicates.
        const char16_t* names[] = {u"a", u"A", u"b", u"LongerName", u"longername", u"c"};
        return std::u16string(names[rng() % 6]);
    };
    // Removes a key and all its descendants from the model with an explicit stack. It takes each
    // key's children before erasing it, and records every id for the check at the end.
    const auto drop = [&](int32_t key) {
        std::vector<int32_t> pending{key};
        while (!pending.empty()) {
            const int32_t next = pending.back();
            pending.pop_back();
            pending.insert(pending.end(), keys[next].children.begin(), keys[next].children.end());
            keys.erase(next);
            removed.push_back(next);
        }
    };
    // The path of a key by the names of its ancestors, and the key that path finds in the model.
    const auto pathOf = [&](int32_t key) {
        // Prepends each ancestor's name up to the top, e.g. key b under a under the top gives
        // \DB_Read\Model\a\b.
        std::u16string path;
        for (int32_t k = key; k != top; k = keys[k].parent)
            path.insert(0, u"\\" + keys[k].name);
        return u"\\DB_Read\\Model" + path;
    };
    // Walks from the top one segment at a time, taking the first child whose name matches without
    // regard to case. A segment with no match sets found to 0, which ends the loop.
    const auto modelFind = [&](const std::u16string& path) {
        int32_t found = top;
        for (std::size_t start = std::u16string(u"\\DB_Read\\Model\\").size(); found != 0 && start <= path.size();) {
            // The last segment ends at the path's end, so start becomes size + 1 and the loop
            // stops.
            const std::size_t end = std::min(path.find(u'\\', start), path.size());
            const std::u16string name = path.substr(start, end - start);
            const auto& children = keys[found].children;
            const auto first = std::find_if(children.begin(), children.end(),
                                            [&](int32_t child) { return SameTextNoCase(keys[child].name, name); });
            found = first == children.end() ? 0 : *first;
            start = end + 1;
        }
        return found;
    };
    // Whether a look-up by name under parent finds the first sub-key of that name, by name and by path.
    const auto firstFound = [&](int32_t parent, const std::u16string& name) {
        // first is the model's first child of that name, or 0 when there is none.
        int32_t first = 0;
        for (const int32_t child : keys[parent].children)
            if (first == 0 && SameTextNoCase(keys[child].name, name))
                first = child;
        const std::u16string path = (parent == top ? std::u16string(u"\\DB_Read\\Model") : pathOf(parent)) + u"\\" + name;
        return db.GetKeyIdByName(parent, name.c_str()) == first && db.GetKeyId(path.c_str()) == modelFind(path);
    };
    // Looked up at every step, so that a remembered path meets every kind of change.
    std::u16string watched = u"\\DB_Read\\Model";
    // Once the watched path lies below the top (longer than 15 characters), it is looked up again
    // at every step.
    for (int step = 0; step < 20000; ++step) {
        if (watched.size() > 15) {
            ASSERT_EQ(db.GetKeyId(watched.c_str()), modelFind(watched)) << "step " << step;
        }
        const int32_t key = anyKey();
        if (key != top && rng() % 50 == 0)
            watched = pathOf(key);
        // References into a std::map stay valid when other entries are inserted, so model survives
        // the keys[...] assignments below.
        ModelKey& model = keys[key];
        // Remainders 0 to 2 add keys (3 in 11), 3 to 8 each run one kind of edit, and 9 and 10
        // fall to the look-up check.
        switch (rng() % 11) {
        case 0:
        case 1:
        case 2: { // mostly growth, so that some parents hold many sub-keys
            const std::u16string name = randomName();
            const int32_t added = db.AddKey(key, name.c_str());
            model.children.push_back(added);
            keys[added] = {key, name, {}};
            break;
        }
        case 3:
            // A leaf is deleted when the draw is nonzero (3 in 4); a key with children only when
            // it is zero (1 in 4). It is taken out of its parent's list before its subtree is
            // dropped.
            if (key != top && model.children.empty() == (rng() % 4 != 0)) {
                auto& siblings = keys[model.parent].children;
                siblings.erase(std::find(siblings.begin(), siblings.end(), key));
                ASSERT_TRUE(db.DeleteKey(key));
                drop(key);
            }
            break;
        case 4:
            if (key != top) {
                const std::u16string name = randomName();
                ASSERT_TRUE(db.ChangeKeyName(key, name.c_str()));
                model.name = name;
            }
            break;
        case 5:
            if (key != top) {
                const std::u16string name = randomName();
                const int32_t inserted = db.InsertKey(key, name.c_str());
                const int32_t parent = model.parent;
                auto& siblings = keys[parent].children;
                siblings.insert(std::find(siblings.begin(), siblings.end(), key), inserted);
                keys[inserted] = {parent, name, {}};
            }
            break;
        case 6:
            if (key != top) { // with a random sibling
                auto& siblings = keys[model.parent].children;
                // other may be the key itself; the exchange is then still expected to succeed, and
                // iter_swap leaves the order as it was.
                const int32_t other = siblings[rng() % siblings.size()];
                const std::u16string name = keys[key].name, otherName = keys[other].name;
                ASSERT_TRUE(firstFound(model.parent, name) && firstFound(model.parent, otherName)); // remembered
                ASSERT_TRUE(db.ExchangeKey(key, other));
                std::iter_swap(std::find(siblings.begin(), siblings.end(), key),
                               std::find(siblings.begin(), siblings.end(), other));
                ASSERT_TRUE(firstFound(model.parent, name) && firstFound(model.parent, otherName)) << "step " << step;
            }
            break;
        case 7: { // to the end of a key not below it
            const int32_t target = anyKey();
            bool below = false;
            // Walks from the target up to 0. below becomes true if the key is on that chain,
            // including when the target is the key, which MoveKey refuses.
            for (int32_t k = target; k != 0; k = keys[k].parent)
                below = below || k == key;
            if (key == top || below)
                break;
            ASSERT_TRUE(db.MoveKey(key, target));
            auto& siblings = keys[model.parent].children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), key));
            keys[target].children.push_back(key);
            keys[key].parent = target;
            break;
        }
        case 8: { // a copy at the end of a random key, taken into the model by the copy's ids
            if (keys.size() > 3000) // copies of copies would grow the tree without end
                break;
            const int32_t target = anyKey();
            // The first argument is where the copy goes and the second is what is copied.
            const int32_t copy = db.CopyKey(target, key);
            ASSERT_NE(copy, 0);
            std::vector<std::pair<int32_t, int32_t>> pending{{key, copy}}; // a source and its copy
            keys[copy] = {target, keys[key].name, {}};
            // Pairs each source with its copy, reads the copy's sub-keys from the database and
            // matches them by position to the source's model children. This gives the model the
            // copy's new ids all the way down.
            while (!pending.empty()) {
                const auto [from, to] = pending.back();
                pending.pop_back();
                const std::vector<int32_t> made = db.GetKeyIdList(to);
                const std::vector<int32_t> originals = keys[from].children;
                // The copy must hold exactly as many sub-keys as the source did.
                ASSERT_EQ(made.size(), originals.size());
                keys[to].children = made;
                for (std::size_t i = 0; i < made.size(); ++i) {
                    keys[made[i]] = {to, keys[originals[i]].name, {}};
                    pending.emplace_back(originals[i], made[i]);
                }
            }
            keys[target].children.push_back(copy); // after the walk: a key copied into itself copies as it was
            break;
        }
        default:
            ASSERT_TRUE(firstFound(key, randomName())) << "step " << step;
        }
    }
    // At the end, every live key's name and ordered sub-keys must match the model, and every path
    // below the top must find what the model finds.
    for (const auto& [id, model] : keys) {
        ASSERT_EQ(db.GetKeyName(id).Text(), model.name);
        ASSERT_EQ(db.GetKeyIdList(id), model.children);
        if (id != top) {
            ASSERT_EQ(db.GetKeyId(pathOf(id).c_str()), modelFind(pathOf(id)));
        }
    }
    // Every dropped id, whether deleted or under a deleted key, must read as an empty name.
    for (const int32_t id : removed)
        ASSERT_EQ(db.GetKeyName(id).Text(), u"") << id;
}

// A change flags the changed key and each key above it up to the root, but not its siblings.
// SetModFlag(false) clears the key and everything below it, and leaves the keys above it set.
TEST_F(TreeDatabase, ChangesFlagTheKeyAndEveryKeyAbove) {
    const int32_t root = db.Root(KWRoot::Proj);
    const int32_t project = db.AddKey(root, u"Project"), settings = db.AddKey(project, u"Settings");
    const int32_t sibling = db.AddKey(root, u"Sibling");
    db.SetModFlag(root, false);
    EXPECT_FALSE(db.GetModFlag(project));

    db.SetValue(settings, u"Opt", u"1");
    EXPECT_TRUE(db.GetModFlag(settings));
    EXPECT_TRUE(db.GetModFlag(project));
    EXPECT_TRUE(db.GetModFlag(root));
    EXPECT_FALSE(db.GetModFlag(sibling));

    db.SetModFlag(project, false); // clears the key and everything below it
    EXPECT_FALSE(db.GetModFlag(settings));
    EXPECT_TRUE(db.GetModFlag(root));
    db.SetValue(settings, u"Opt", u"1"); // the same text is no change
    EXPECT_FALSE(db.GetModFlag(settings));

    // While monitoring is off below project, adding a key and changing a value set no flag. Once
    // it is back on, a delete flags settings and project again.
    db.ModFlagMonitor(project, false);
    db.AddKey(settings, u"Quiet");
    db.SetValue(settings, u"Opt", u"2");
    EXPECT_FALSE(db.GetModFlag(settings));
    EXPECT_FALSE(db.GetModFlag(project));
    db.ModFlagMonitor(project, true);
    db.DeleteValue(settings, u"Opt");
    EXPECT_TRUE(db.GetModFlag(settings));
    EXPECT_TRUE(db.GetModFlag(project));
    // SetModFlag(true) sets the flag directly, without any change.
    db.SetModFlag(sibling, true);
    EXPECT_TRUE(db.GetModFlag(sibling));
}

// Only its address is registered; it is never called.
int Answer() { return 42; }

// A callback name is looked up ignoring case. An empty name is refused, and a null name gives
// null.
TEST_F(TreeDatabase, CallbackIsAbsentUntilRegistered) {
    EXPECT_EQ(db.GetCallbackFunc(u"Translate"), nullptr);
    EXPECT_TRUE(db.SetCallbackFunc(u"Translate", reinterpret_cast<void*>(&Answer)));
    EXPECT_EQ(db.GetCallbackFunc(u"TRANSLATE"), reinterpret_cast<void*>(&Answer));
    EXPECT_FALSE(db.SetCallbackFunc(u"", reinterpret_cast<void*>(&Answer)));
    EXPECT_EQ(db.GetCallbackFunc(nullptr), nullptr);
}

// Four threads each add their own key under the Write root and 500 Items with values, mixed with
// reads. Each lambda takes t by value; db and root stay alive because every thread is joined
// before the checks.
TEST_F(TreeDatabase, ConcurrentCallersKeepTheTreeWhole) {
    const int32_t root = db.Root(KWRoot::Write);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const int32_t own = db.AddKey(root, CKWStr().Format(u"Thread%d", t).c_str());
            for (int i = 0; i < 500; ++i) {
                const int32_t key = db.AddKey(own, u"Item");
                db.AddValue(key, u"i", CKWStr(i).c_str());
                db.GetKeyId(u"\\DB_Write");
                db.GetStr(key, u"i");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(db.GetKeyCount(root), 4);
    for (const int32_t own : db.GetKeyIdList(root))
        EXPECT_EQ(db.GetKeyCount(own), 500);
}

} // namespace
