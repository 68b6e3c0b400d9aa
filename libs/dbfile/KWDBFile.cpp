// The exported functions of the tree database: each takes the library's lock, finds its keys and
// works on the tree. Texts are copied in and out, so no caller holds a pointer into the tree.
#include "KWDBFile.h"

#include "Tree.h"
#include "XmlFormat.h"

#include "core/KWFile.h"
#include "core/KWNoCase.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"

#include <limits>
#include <mutex>

// C linkage and default visibility keep the exported names unmangled and visible even when the
// library is built with hidden visibility.
#define KWDB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace kwdb;

// The largest size_t stands for "after the last child" wherever a position is passed to the tree.
constexpr std::size_t kAppend = std::numeric_limits<std::size_t>::max();

// Guards both the tree and the callback map. It is not recursive, so the ByIndex wrappers call
// their full forms without taking it themselves.
std::mutex g_lock;
Tree g_tree;
// Callback pointers by name, names compared without regard to case; they are stored and handed
// back here, never called.
NoCaseMap<void*> g_callbacks;

// A null text pointer reads as the empty text, so null names and texts need no separate checks
// below.
std::u16string_view Text(const char16_t* text) { return text != nullptr ? text : u""; }

// Id 0 means no key and is answered without a look-up.
Key* FindKey(int32_t id) { return id != 0 ? g_tree.FindKey(id) : nullptr; }

// A null output pointer is allowed: the caller still gets success, but nothing is copied.
void Put(CKWStr* out, std::u16string_view text) {
    if (out != nullptr)
        *out = text;
}

// Writes the ids into the caller's array (as many as fit) and answers how many there are.
template <typename Ids>
int32_t FillIds(const Ids& ids, int32_t* out, int32_t capacity) {
    // A negative capacity counts as 0 and a null array gets no writes, so a caller can pass
    // (nullptr, 0) to learn the count, then call again with a large enough array.
    for (std::size_t i = 0; out != nullptr && i < ids.size() && i < std::size_t(capacity > 0 ? capacity : 0);
         ++i)
        out[i] = ids[i];
    // The full count comes back even when fewer fit: 5 children with capacity 3 write three ids
    // and answer 5.
    return int32_t(ids.size());
}

const Value* ValueAt(const Key& key, int32_t index) {
    // Negative or past-the-end indexes give null instead of reaching into the vector.
    return index >= 0 && std::size_t(index) < key.values.size() ? &key.values[std::size_t(index)] : nullptr;
}

const Value* ValueOf(const Key& key, int32_t index, const char16_t* name) {
    // A non-negative index wins over the name; the name is used only when index is negative.
    return index >= 0 ? ValueAt(key, index) : key.FindValue(Text(name));
}

// A value text read as an integer: "0x" hexadecimal or decimal, with an optional sign, as far as it is
// a number; fallback when it does not begin with one.
int32_t IntegerOf(const Value* value, int32_t fallback) {
    if (value == nullptr)
        return fallback;
    // The view is copied into a std::u16string so the parser gets a zero-terminated text.
    const std::u16string terminated(value->text.View());
    const char16_t* text = terminated.c_str();
    const char16_t* end = nullptr;
    // The sign is skipped only to look for the 0x prefix; the parser still gets the whole text,
    // sign included.
    const char16_t* digits = text + (*text == u'-' || *text == u'+');
    // For "-0x1F", digits points at "0x" past the sign, so the radix is 16.
    const int radix = digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X') ? 16 : 10;
    const int32_t number = ParseLong(text, radix, &end);
    // An end left at the start means no number was read, which keeps that case apart from a real
    // 0.
    return end == text ? fallback : number;
}

} // namespace

KWDB_EXPORT int32_t CreateDB(const char16_t* name) {
    std::lock_guard lock(g_lock);
    return g_tree.CreateDatabase(Text(name));
}

KWDB_EXPORT void FreeDB(int32_t db) {
    std::lock_guard lock(g_lock);
    g_tree.FreeDatabase(db);
}

KWDB_EXPORT void TerminateAllDB() {
    std::lock_guard lock(g_lock);
    g_tree.FreeAll();
}

KWDB_EXPORT int32_t DBExists(const char16_t* name) {
    std::lock_guard lock(g_lock);
    return g_tree.DatabaseExists(Text(name)) ? 1 : 0;
}

// Parent 0 adds a root to the database.
KWDB_EXPORT int32_t AddKey(int32_t db, int32_t parent, const char16_t* name, const char16_t*) {
    std::lock_guard lock(g_lock);
    // A database is looked up only for parent 0; for any other parent, db is not used.
    Database* database = parent == 0 ? g_tree.FindDatabase(db) : nullptr;
    // If parent is 0 but db names no database, FindKey(0) gives null and the call answers 0.
    Key* key = database != nullptr ? &database->top : FindKey(parent);
    // New keys go after the existing children.
    return key != nullptr ? g_tree.AddKey(*key, Text(name), kAppend)->id : 0;
}

KWDB_EXPORT int32_t InsertKey(int32_t, int32_t before, const char16_t* name, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key* key = FindKey(before);
    // The new key goes into before's parent at before's own position, so it lands directly ahead
    // of before; the first argument is not used.
    return key != nullptr ? g_tree.AddKey(*key->parent, Text(name), Tree::PositionOf(*key))->id : 0;
}

KWDB_EXPORT int32_t ExchangeKey(int32_t key1, int32_t key2, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key *a = FindKey(key1), *b = FindKey(key2);
    return a != nullptr && b != nullptr && g_tree.Exchange(*a, *b) ? 1 : 0;
}

KWDB_EXPORT int32_t MoveKey(int32_t key, int32_t newParent, int32_t before, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key *moved = FindKey(key), *parent = FindKey(newParent), *next = FindKey(before);
    // A before of 0 appends; a nonzero before must name an existing child of newParent, or nothing
    // moves and 0 is answered.
    if (moved == nullptr || parent == nullptr || (before != 0 && (next == nullptr || next->parent != parent)))
        return 0;
    // Moving a key in front of itself leaves it in place and counts as success.
    if (next == moved)
        return 1;
    std::size_t position = next != nullptr ? Tree::PositionOf(*next) : kAppend;
    // Example: under the same parent [A,B,C,D], moving B before D starts at position 3; B leaves
    // first, D shifts to 2, so position 2 gives [A,C,B,D].
    if (next != nullptr && moved->parent == parent && Tree::PositionOf(*moved) < position)
        --position; // the key leaves its place before next first
    return g_tree.Move(*moved, *parent, position) ? 1 : 0;
}

KWDB_EXPORT int32_t ChangeKeyName(int32_t key, const char16_t* name, int32_t) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    // Once the key exists, renaming answers 1; the third argument is not used.
    g_tree.Rename(*found, Text(name));
    return 1;
}

KWDB_EXPORT int32_t CreateDomainKey(int32_t db, const char16_t* rootPath, const char16_t*, int32_t) {
    std::lock_guard lock(g_lock);
    Database* database = g_tree.FindDatabase(db);
    std::u16string_view name = Text(rootPath);
    // Leading backslashes are dropped, so "\Settings" and "Settings" name the same root.
    while (!name.empty() && name.front() == u'\\')
        name.remove_prefix(1);
    // Only one path element is accepted: an empty name, or one still holding a backslash such as
    // "A\B", answers 0.
    if (database == nullptr || name.empty() || name.find(u'\\') != std::u16string_view::npos)
        return 0;
    Key* root = Tree::FindChild(database->top, name);
    // An existing root of that name is reused, so repeated calls answer the same id.
    return (root != nullptr ? root : g_tree.AddKey(database->top, name, kAppend))->id;
}

KWDB_EXPORT int32_t GetKeyCount(int32_t key) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // A missing key counts as having no children.
    return found != nullptr ? int32_t(found->children.size()) : 0;
}

KWDB_EXPORT int32_t GetKeyIndex(int32_t key) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    // -1 rather than 0 marks a missing key, since 0 is a valid position.
    return found != nullptr ? int32_t(Tree::PositionOf(*found)) : -1;
}

KWDB_EXPORT int32_t GetKeyId(int32_t db, const char16_t* path, int32_t create, const char16_t*) {
    std::lock_guard lock(g_lock);
    Database* database = g_tree.FindDatabase(db);
    // The create flag goes to the tree as a bool, which decides whether missing keys along the
    // path are added.
    return database != nullptr ? g_tree.FindPathId(*database, Text(path), create != 0) : 0;
}

KWDB_EXPORT int32_t GetParentKeyId(int32_t key) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // A key without a parent answers 0, the same as a missing key.
    return found != nullptr && found->parent != nullptr ? found->parent->id : 0;
}

KWDB_EXPORT int32_t GetKeyIdByValueData(int32_t parent, const char16_t* valueName, const char16_t* text,
                                        int32_t) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(parent);
    if (found == nullptr)
        return 0;
    // Children are searched in order, and the first whose named value has the given text wins.
    for (const auto& child : found->children) {
        const Value* value = child->FindValue(Text(valueName));
        if (value != nullptr && value->text == Text(text))
            return child->id;
    }
    return 0;
}

KWDB_EXPORT int32_t GetKeyIdList(int32_t key, int32_t* ids, int32_t capacity) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    std::vector<int32_t> list;
    list.reserve(found->children.size());
    for (const auto& child : found->children)
        list.push_back(child->id);
    return FillIds(list, ids, capacity);
}

KWDB_EXPORT int32_t GetKeyIdListByName(int32_t key, const char16_t* name, int32_t* ids, int32_t capacity) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    std::vector<int32_t> list;
    for (const auto& child : found->children)
        if (NoCaseEqual()(child->name, Text(name)))
            list.push_back(child->id);
    return FillIds(list, ids, capacity);
}

KWDB_EXPORT int32_t GetKeyIdListByValueData(int32_t key, const char16_t* valueName, const char16_t* text,
                                            int32_t* ids, int32_t capacity) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    std::vector<int32_t> list;
    for (const auto& child : found->children) {
        const Value* value = child->FindValue(Text(valueName));
        if (value != nullptr && value->text == Text(text))
            list.push_back(child->id);
    }
    return FillIds(list, ids, capacity);
}

KWDB_EXPORT int32_t GetKeyIdByName(int32_t parent, const char16_t* name, int32_t, int32_t create,
                                   const char16_t*) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(parent);
    if (found == nullptr)
        return 0;
    Key* child = Tree::FindChild(*found, Text(name));
    // With create nonzero, a missing child is appended and its id answered; otherwise a missing
    // child answers 0.
    if (child == nullptr && create != 0)
        child = g_tree.AddKey(*found, Text(name), kAppend);
    return child != nullptr ? child->id : 0;
}

KWDB_EXPORT int32_t GetKeyIdByIndex(int32_t key, int32_t index) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // Out-of-range indexes answer 0, the id that means no key.
    if (found == nullptr || index < 0 || std::size_t(index) >= found->children.size())
        return 0;
    return found->children[std::size_t(index)]->id;
}

KWDB_EXPORT int32_t GetKeyName(int32_t key, CKWStr* name) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    Put(name, found->name);
    return 1;
}

KWDB_EXPORT int32_t GetFullKeyName(int32_t key, CKWStr* path) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    std::vector<const Key*> chain;
    // The walk stops at the first key without a parent, so that key's name is left out of the
    // path.
    for (const Key* k = found; k->parent != nullptr; k = k->parent)
        chain.push_back(k);
    std::u16string full;
    // Each name gets a leading backslash: names A then B below the stopping key give "\A\B".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        full.append(u"\\").append((*it)->name);
    Put(path, full);
    return 1;
}

KWDB_EXPORT int32_t GetKeyNameByIndex(int32_t key, int32_t index, CKWStr* name) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr || index < 0 || std::size_t(index) >= found->children.size())
        return 0;
    Put(name, found->children[std::size_t(index)]->name);
    return 1;
}

KWDB_EXPORT int32_t GetModFlag(int32_t key) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    return found != nullptr && found->modified ? 1 : 0;
}

KWDB_EXPORT void SetModFlag(int32_t key, int32_t flag) {
    std::lock_guard lock(g_lock);
    // An unknown key is ignored; the flag reaches the tree as a bool.
    if (Key* found = FindKey(key))
        Tree::SetFlag(*found, flag != 0);
}

KWDB_EXPORT int32_t DeleteKey(int32_t key, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    g_tree.Delete(*found);
    return 1;
}

KWDB_EXPORT int32_t DeleteAllSubKey(int32_t key, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    g_tree.DeleteChildren(*found);
    return 1;
}

KWDB_EXPORT int32_t CopyKey(int32_t destinationParent, int32_t source, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key *parent = FindKey(destinationParent), *copied = FindKey(source);
    // The copy is appended as the destination's last child, and its new id is answered.
    if (parent == nullptr || copied == nullptr)
        return 0;
    return g_tree.Attach(*parent, Tree::Copy(*copied), kAppend)->id; // copied first: into itself is fine
}

KWDB_EXPORT int32_t AddValue(int32_t key, const char16_t* name, const char16_t* text, const char16_t*) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    // The tree's answer is passed back unchanged; a missing key answers 0.
    return found != nullptr ? g_tree.AddValue(*found, Text(name), Text(text)) : 0;
}

KWDB_EXPORT int32_t SetValue(int32_t key, const char16_t* name, int32_t, const char16_t* text,
                             const char16_t*) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    return found != nullptr ? g_tree.SetValue(*found, Text(name), Text(text)) : 0;
}

KWDB_EXPORT int32_t DeleteValue(int32_t key, const char16_t* name) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    // Answers 1 only when the key exists and the tree reports the value removed.
    return found != nullptr && g_tree.DeleteValue(*found, Text(name)) ? 1 : 0;
}

KWDB_EXPORT int32_t ChangeValueName(int32_t key, const char16_t* oldName, const char16_t* newName) {
    std::lock_guard lock(g_lock);
    Key* found = FindKey(key);
    return found != nullptr && g_tree.RenameValue(*found, Text(oldName), Text(newName)) ? 1 : 0;
}

KWDB_EXPORT int32_t GetValueId(int32_t key, const char16_t* name, int32_t) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    const Value* value = found != nullptr ? found->FindValue(Text(name)) : nullptr;
    // 0 answers both a missing key and a missing value.
    return value != nullptr ? value->id : 0;
}

KWDB_EXPORT int32_t GetValueIdByIndex(int32_t key, int32_t index) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // ValueAt checks the index, so a negative or too large index answers 0.
    const Value* value = found != nullptr ? ValueAt(*found, index) : nullptr;
    return value != nullptr ? value->id : 0;
}

KWDB_EXPORT int32_t GetValueCount(int32_t key) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    return found != nullptr ? int32_t(found->values.size()) : 0;
}

KWDB_EXPORT int32_t GetValueIdList(int32_t key, int32_t* ids, int32_t capacity) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    std::vector<int32_t> list;
    list.reserve(found->values.size());
    for (const Value& value : found->values)
        list.push_back(value.id);
    return FillIds(list, ids, capacity);
}

KWDB_EXPORT int32_t GetValueIdListByValueData(int32_t key, const char16_t* text, int32_t* ids,
                                              int32_t capacity) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    if (found == nullptr)
        return 0;
    std::vector<int32_t> list;
    // Every value whose text matches is listed, whatever its name.
    for (const Value& value : found->values)
        if (value.text == Text(text))
            list.push_back(value.id);
    return FillIds(list, ids, capacity);
}

KWDB_EXPORT int32_t GetValueName(int32_t key, int32_t index, CKWStr* name) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // The value is found by index only; a bad index answers 0 and leaves name untouched.
    const Value* value = found != nullptr ? ValueAt(*found, index) : nullptr;
    if (value == nullptr)
        return 0;
    Put(name, value->name);
    return 1;
}

KWDB_EXPORT int32_t GetValueNameByIndex(int32_t key, int32_t index, CKWStr* name) {
    // Takes no lock itself: GetValueName takes it, and the mutex is not recursive.
    return GetValueName(key, index, name);
}

KWDB_EXPORT int32_t GetStrValue(int32_t key, int32_t index, const char16_t* name, int32_t, const char16_t*,
                                CKWStr* text) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // With index 0 or more, the name is ignored; pass a negative index to read by name.
    const Value* value = found != nullptr ? ValueOf(*found, index, name) : nullptr;
    if (value == nullptr)
        return 0;
    Put(text, value->text);
    return 1;
}

KWDB_EXPORT int32_t GetStrValueByIndex(int32_t key, int32_t index, CKWStr* text) {
    return GetStrValue(key, index, nullptr, 0, nullptr, text);
}

KWDB_EXPORT int32_t GetIntValue(int32_t key, int32_t index, const char16_t* name, int32_t fallback, int32_t,
                                const char16_t*, int32_t) {
    std::lock_guard lock(g_lock);
    const Key* found = FindKey(key);
    // A missing key, a missing value or a text that does not start with a number all answer
    // fallback.
    return IntegerOf(found != nullptr ? ValueOf(*found, index, name) : nullptr, fallback);
}

KWDB_EXPORT int32_t GetIntValueByIndex(int32_t key, int32_t index, int32_t fallback) {
    return GetIntValue(key, index, nullptr, fallback, 0, nullptr, 0);
}

KWDB_EXPORT void ModFlagMonitor(int32_t key, int32_t flag) {
    std::lock_guard lock(g_lock);
    if (Key* found = FindKey(key))
        g_tree.SetMonitor(*found, flag != 0);
}

KWDB_EXPORT int32_t SetCallbackFunc(const char16_t* name, void* function) {
    std::lock_guard lock(g_lock);
    // An empty or null name is refused with 0 and stores nothing.
    if (Text(name).empty())
        return 0;
    // Registering null removes the entry; removing a name that is not there still answers 1.
    if (function == nullptr)
        g_callbacks.erase(std::u16string(Text(name)));
    else
        g_callbacks[std::u16string(Text(name))] = function;
    return 1;
}

KWDB_EXPORT void* GetCallbackFunc(const char16_t* name) {
    std::lock_guard lock(g_lock);
    const auto it = g_callbacks.find(Text(name));
    // An unknown name answers null, the same as a name registered and then removed.
    return it == g_callbacks.end() ? nullptr : it->second;
}

// Loading and saving: the document is parsed completely before the tree changes, so a malformed one
// changes nothing; what it holds is added under the key in document order.
namespace {

int32_t AddDocument(int32_t key, std::string_view document) {
    std::string error;
    std::unique_ptr<Key> contents = ReadDocument(document, error);
    // Parsing is done before the lock is taken, so a large document does not hold up other
    // callers; only the merge runs under the lock.
    std::lock_guard lock(g_lock);
    Key* target = FindKey(key);
    // A parse failure and a missing key both answer 0 with the tree unchanged; the error text is
    // not passed on.
    if (contents == nullptr || target == nullptr)
        return 0;
    for (Value& value : contents->values)
        g_tree.AddValue(*target, value.name, value.text);
    for (auto& child : contents->children)
        g_tree.Attach(*target, std::move(child), kAppend);
    return 1;
}

// The one-line document; nothing when the key does not exist or nests too deep to be written.
std::optional<std::string> ImageOf(int32_t key) {
    std::lock_guard lock(g_lock);
    const Key* source = FindKey(key);
    // The whole image is built in memory under the lock.
    return source != nullptr ? WriteDocument(*source, true) : std::nullopt;
}

} // namespace

KWDB_EXPORT int32_t LoadXMLFile(int32_t key, const char16_t* path) {
    std::string document;
    // The whole file is read before parsing, with the path converted to UTF-8 for the file layer;
    // a read failure answers 0.
    if (!ReadWholeFile(Utf16ToUtf8(Text(path)), document))
        return 0;
    return AddDocument(key, document);
}

// The document goes to the file a piece at a time as it is made, under the lock (the pieces reach the
// system's file cache); the file is flushed to disk after the lock is let go.
KWDB_EXPORT int32_t SaveXMLFile(int32_t key, const char16_t* path) {
    // An empty path is refused before any file is touched.
    if (Text(path).empty())
        return 0;
    // A false from the writer, including for a missing key, makes the call answer 0.
    return ReplaceFileWith(Utf16ToUtf8(Text(path)), [key](const KWFileWriter& write) {
        std::lock_guard lock(g_lock);
        const Key* source = FindKey(key);
        return source != nullptr && WriteDocument(*source, false, write);
    }) ? 1 : 0;
}

KWDB_EXPORT int32_t Serialize(int32_t key, CKWStr* image) {
    // The image is made as UTF-8 under the lock and converted to UTF-16 only after the lock is
    // released.
    const auto document = ImageOf(key);
    if (!document)
        return 0;
    // A null image pointer still answers 1 when the key exists and can be written.
    if (image != nullptr)
        *image = CKWStr::FromUtf8(*document);
    return 1;
}

KWDB_EXPORT int32_t Unserialize(int32_t key, const char16_t* image) {
    // The image is converted to UTF-8 and merged under the key in the same way LoadXMLFile merges
    // a file.
    return AddDocument(key, Utf16ToUtf8(Text(image)));
}
