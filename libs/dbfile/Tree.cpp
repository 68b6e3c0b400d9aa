/*
 * Keeps databases of keys and values, and beside the tree three structures each structural change
 * must keep in step: the id table, each parent's name index and the shape count that the path
 * cache checks. Register and Unregister give and erase ids for a whole subtree, and Reshaped drops
 * a parent's name index and counts a new shape whenever the first sub-key of a name under that
 * parent may change. The public edits (Attach, Delete, Move, Rename, Exchange and the value edits)
 * then call Changed, which flags the keys above as modified.
 */
#include "Tree.h"

#include "core/KWNoCase.h"

#include <algorithm>
#include <limits>

namespace kwdb {

namespace {

// Parents with more children than this keep a name index; smaller ones are scanned, which costs no
// more than the index's slot and key.
constexpr std::size_t kIndexedChildren = 4;

} // namespace

Key::~Key() {
    // The whole subtree is moved onto a local stack, and each key is freed only after its children
    // have been moved off it, so destroying a key of any depth needs no recursion.
    std::vector<std::unique_ptr<Key>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Key> key = std::move(pending.back());
        pending.pop_back();
        if (key == nullptr)
            continue; // moved away to another parent
        for (auto& child : key->children)
            pending.push_back(std::move(child));
        key->children.clear(); // key goes here with nothing below it
    }
}

const Value* Key::FindValue(std::u16string_view valueName) const {
    for (const Value& value : values)
        if (NoCaseEqual()(value.name, valueName))
            return &value;
    return nullptr;
}

Value* Key::FindValue(std::u16string_view valueName) {
    return const_cast<Value*>(static_cast<const Key*>(this)->FindValue(valueName));
}

Tree::~Tree() = default;

int32_t Tree::CreateDatabase(std::u16string_view name) {
    for (const auto& database : m_databases) {
        // Names match ignoring case; opening a name that is already open adds a reference and
        // returns the same handle, so each CreateDatabase needs its own FreeDatabase.
        if (database && NoCaseEqual()(database->name, name)) {
            ++database->references;
            return database->handle;
        }
    }
    auto database = std::make_unique<Database>();
    database->name = name;
    // The handle is the index in the list; freed slots stay null, so a new database always takes
    // the next index and a freed handle keeps finding nothing.
    database->handle = int32_t(m_databases.size());
    database->references = 1;
    // Roots take their database from this top key when Register runs on them.
    database->top.database = database.get();
    m_databases.push_back(std::move(database));
    return m_databases.back()->handle;
}

bool Tree::DatabaseExists(std::u16string_view name) const {
    return std::any_of(m_databases.begin(), m_databases.end(),
                       [&](const auto& database) { return database && NoCaseEqual()(database->name, name); });
}

void Tree::FreeDatabase(int32_t handle) {
    Database* database = FindDatabase(handle);
    // Only the last reference frees the database; its keys' ids leave the id table before the slot
    // is reset.
    if (database == nullptr || --database->references > 0)
        return;
    for (const auto& root : database->top.children)
        Unregister(*root);
    m_databases[std::size_t(handle)].reset();
}

void Tree::FreeAll() {
    for (const auto& database : m_databases)
        if (database)
            for (const auto& root : database->top.children)
                Unregister(*root);
    // Emptying the list lets handles start again at 0.
    m_databases.clear();
}

Database* Tree::FindDatabase(int32_t handle) const {
    if (handle < 0 || std::size_t(handle) >= m_databases.size())
        return nullptr;
    return m_databases[std::size_t(handle)].get();
}

Key* Tree::FindKey(int32_t id) const { return m_keys.Find(id); }

Key* Tree::FindChild(Key& parent, std::u16string_view name) {
    return FindChild(parent, name, ChildNameIndex::HashOf(name));
}

Key* Tree::FindChild(Key& parent, std::u16string_view name, uint64_t hash) {
    // The index is built lazily, on the first look-up under a parent with more than four children,
    // and again after Reshaped has cleared it; Place keeps it current for appended keys.
    if (parent.childIndex.Empty() && parent.children.size() > kIndexedChildren) {
        parent.childIndex.Start(parent.children.size());
        for (const auto& child : parent.children)
            parent.childIndex.Add(child.get(), ChildNameIndex::HashOf(child->name));
    }
    if (!parent.childIndex.Empty())
        return parent.childIndex.Find(name, hash);
    for (const auto& child : parent.children)
        if (NoCaseEqual()(child->name, name))
            return child.get();
    return nullptr;
}

Key* Tree::FindPath(Database& database, std::u16string_view path, bool create) {
    // Example: "\Soft\\App\" walks Soft, then App, skipping the empty segments; "\" alone names
    // the hidden top and gives null.
    if (path.empty() || path.front() != u'\\')
        return nullptr;
    // The cache answers only for the same database handle, the same path text and a shape count
    // unchanged since the entry was made.
    if (const PathCache::Known* known = m_paths.Find(database.handle, path, m_shape))
        return known->key;
    Key* key = &database.top;
    for (std::size_t start = 1; start < path.size();) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        const std::u16string_view segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty())
            continue;
        Key* child = FindChild(*key, segment);
        if (child == nullptr) {
            if (!create)
                return nullptr;
            // The largest position appends, which leaves the shape count, and so every cached
            // path, valid.
            child = AddKey(*key, segment, std::numeric_limits<std::size_t>::max());
        }
        key = child;
    }
    if (key == &database.top)
        return nullptr;
    m_paths.Remember(database.handle, path, m_shape, key, key->id); // keys made here were appended: no change of shape
    return key;
}

int32_t Tree::FindPathId(Database& database, std::u16string_view path, bool create) {
    if (const PathCache::Known* known = m_paths.Find(database.handle, path, m_shape))
        return known->id;
    const Key* key = FindPath(database, path, create);
    return key != nullptr ? key->id : 0;
}

std::size_t Tree::PositionOf(Key& key) {
    Key& parent = *key.parent;
    // Positions of all siblings are renumbered at once, only after an insert or removal in the
    // middle left them stale; appends keep them exact.
    if (parent.positionsStale) {
        for (std::size_t i = 0; i < parent.children.size(); ++i)
            parent.children[i]->position = i;
        parent.positionsStale = false;
    }
    return key.position;
}

void Tree::Place(Key& parent, std::unique_ptr<Key> child, std::size_t position) {
    child->parent = &parent;
    // Appending cannot change which key is first of its name, so the index simply takes the new
    // key (Add keeps an earlier one of that name) and no shape is counted.
    if (position >= parent.children.size()) {
        child->position = parent.children.size();
        if (!parent.childIndex.Empty())
            parent.childIndex.Add(child.get(), ChildNameIndex::HashOf(child->name));
        parent.children.push_back(std::move(child));
        return;
    }
    Reshaped(parent); // it may come before the first key of its name
    parent.positionsStale = true;
    parent.children.insert(parent.children.begin() + std::ptrdiff_t(position), std::move(child));
}

Key* Tree::AddKey(Key& parent, std::u16string_view name, std::size_t position) {
    auto key = std::make_unique<Key>();
    key->name = name;
    return Attach(parent, std::move(key), position);
}

Key* Tree::Attach(Key& parent, std::unique_ptr<Key> subtree, std::size_t position) {
    Key* key = subtree.get();
    // The parent is set before Register so that every key of the subtree takes the parent's
    // database.
    key->parent = &parent;
    Register(*key);
    Place(parent, std::move(subtree), position);
    Changed(parent);
    return key;
}

std::unique_ptr<Key> Tree::Detach(Key& key) {
    Key& parent = *key.parent;
    // Reading the position first refreshes stale positions. The detached keys keep their ids and
    // stay in the id table, which Move relies on.
    const std::size_t position = PositionOf(key);
    std::unique_ptr<Key> detached = std::move(parent.children[position]);
    parent.children.erase(parent.children.begin() + std::ptrdiff_t(position));
    Reshaped(parent);
    parent.positionsStale = true;
    detached->parent = nullptr;
    return detached;
}

void Tree::Delete(Key& key) {
    Key& parent = *key.parent;
    // Ids are erased while the subtree is still in place; the unique_ptr that Detach returns is
    // dropped, which frees the subtree.
    Unregister(key);
    Detach(key);
    Changed(parent);
}

void Tree::DeleteChildren(Key& key) {
    if (key.children.empty())
        return;
    for (const auto& child : key.children)
        Unregister(*child);
    key.children.clear();
    Reshaped(key);
    // With no children left there is nothing to renumber.
    key.positionsStale = false;
    Changed(key);
}

void Tree::Rename(Key& key, std::u16string_view name) {
    // The comparison is exact, so a change of case alone is still a rename.
    if (key.name.View() == name)
        return;
    // The parent's index is keyed by names, and this key may now be first, or no longer first, of
    // a name.
    Reshaped(*key.parent);
    key.name = name;
    Changed(key);
}

bool Tree::Exchange(Key& a, Key& b) {
    if (a.parent != b.parent)
        return false;
    if (&a == &b)
        return true;
    Key& parent = *a.parent;
    // Both positions are read through PositionOf before the swap and then set directly, so the
    // parent's positions stay valid.
    const std::size_t pa = PositionOf(a), pb = PositionOf(b);
    std::swap(parent.children[pa], parent.children[pb]);
    a.position = pb;
    b.position = pa;
    Reshaped(parent); // either key may now come before, or after, the first key of its name
    Changed(parent);
    return true;
}

bool Tree::Move(Key& key, Key& parent, std::size_t position) {
    if (key.database != parent.database)
        return false;
    // The walk up from the new parent reaches key only when parent is key itself or lies below it,
    // a move that would cut the subtree off.
    for (const Key* above = &parent; above != nullptr; above = above->parent)
        if (above == &key)
            return false; // not below itself
    Key& oldParent = *key.parent;
    std::unique_ptr<Key> moved = Detach(key);
    Changed(oldParent);
    // For a move under the same parent, position counts the siblings after the key was taken out.
    Place(parent, std::move(moved), position);
    Changed(parent);
    return true;
}

std::unique_ptr<Key> Tree::Copy(const Key& key) {
    const auto copyOne = [](const Key& source) {
        auto copy = std::make_unique<Key>();
        copy->name = source.name;
        // Values are copied with owned texts and their ids cleared; Register gives fresh ones when
        // the copy is attached.
        copy->values = source.values;
        for (Value& value : copy->values)
            value.id = 0;
        copy->children.reserve(source.children.size());
        return copy;
    };
    std::unique_ptr<Key> top = copyOne(key);
    std::vector<std::pair<const Key*, Key*>> pending{{&key, top.get()}}; // a source and its copy
    while (!pending.empty()) {
        const auto [source, copy] = pending.back();
        pending.pop_back();
        for (const auto& child : source->children) {
            copy->children.push_back(copyOne(*child));
            Key* made = copy->children.back().get();
            made->parent = copy;
            // Children are appended in order, so the copy's positions are never stale.
            made->position = copy->children.size() - 1;
            pending.emplace_back(child.get(), made);
        }
    }
    return top;
}

int32_t Tree::NextKeyId(Key& key) {
    // Positive and never 0; should the numbering ever wrap, ids of live keys are skipped. The key is
    // entered under the id it gets, in the same look-up.
    do
        m_keyIds = m_keyIds % uint32_t(std::numeric_limits<int32_t>::max()) + 1;
    while (!m_keys.Insert(int32_t(m_keyIds), &key));
    return int32_t(m_keyIds);
}

int32_t Tree::NextValueId() {
    // Positive and never 0; after 2^31 - 1 values the numbering starts again at 1.
    m_valueIds = m_valueIds % uint32_t(std::numeric_limits<int32_t>::max()) + 1;
    return int32_t(m_valueIds);
}

int32_t Tree::AddValue(Key& key, std::u16string_view name, std::u16string_view text) {
    // Keys hold a handful of values, added one at a time: growing by half (not by double) leaves
    // little unused room in the million small vectors of a large tree.
    if (key.values.size() == key.values.capacity())
        key.values.reserve(key.values.size() + key.values.size() / 2 + 1);
    Value& value = key.values.emplace_back();
    value.id = NextValueId();
    value.name.Assign(name);
    value.text.Assign(text);
    Changed(key);
    return value.id;
}

int32_t Tree::SetValue(Key& key, std::u16string_view name, std::u16string_view text) {
    // The name matches ignoring case; the text is stored only when it differs, so writing the same
    // text leaves the modified flags as they were.
    Value* value = key.FindValue(name);
    if (value == nullptr)
        return AddValue(key, name, text);
    if (value->text.View() != text) {
        value->text = text;
        Changed(key);
    }
    return value->id;
}

bool Tree::DeleteValue(Key& key, std::u16string_view name) {
    const auto it = std::find_if(key.values.begin(), key.values.end(),
                                 [&](const Value& value) { return NoCaseEqual()(value.name, name); });
    if (it == key.values.end())
        return false;
    // Only the first value of that name goes.
    key.values.erase(it);
    Changed(key);
    return true;
}

bool Tree::RenameValue(Key& key, std::u16string_view oldName, std::u16string_view newName) {
    Value* value = key.FindValue(oldName);
    if (value == nullptr)
        return false;
    // The comparison is exact, so a change of case alone is applied.
    if (value->name.View() != newName) {
        value->name = newName;
        Changed(key);
    }
    return true;
}

void Tree::Changed(Key& key) {
    // The counter spares the walk while no key has monitoring off; otherwise a key at or above
    // this one with monitoring off suppresses the whole change.
    if (m_keysWithMonitorOff > 0)
        for (const Key* above = &key; above != nullptr; above = above->parent)
            if (above->monitorOff)
                return;
    // Every flagged key's ancestors are flagged too, so the walk stops at the first flagged one.
    for (Key* above = &key; above != nullptr && above->parent != nullptr && !above->modified;
         above = above->parent)
        above->modified = true;
}

void Tree::SetFlag(Key& key, bool modified) {
    if (modified) {
        for (Key* above = &key; above != nullptr && above->parent != nullptr; above = above->parent)
            above->modified = true;
        return;
    }
    // Clearing goes down the whole subtree and leaves ancestors flagged, which keeps every flagged
    // key's ancestors flagged.
    ForEachInSubtree(key, [](Key& k) { k.modified = false; });
}

void Tree::SetMonitor(Key& key, bool on) {
    // Only a real change of state moves the counter, so repeating a call does not skew it.
    if (key.monitorOff == !on)
        return;
    key.monitorOff = !on;
    m_keysWithMonitorOff += on ? -1 : 1;
}

void Tree::Register(Key& key) {
    Database* database = key.parent != nullptr ? key.parent->database : nullptr;
    ForEachInSubtree(key, [&](Key& k) {
        k.id = NextKeyId(k);
        k.database = database;
        for (Value& value : k.values)
            value.id = NextValueId();
        // Keys arriving with monitoring off are counted here, matching the decrement in
        // Unregister.
        if (k.monitorOff)
            ++m_keysWithMonitorOff;
    });
}

void Tree::Reshaped(Key& parent) {
    parent.childIndex.Clear();
    ++m_shape;
}

void Tree::Unregister(Key& key) {
    ++m_shape; // no cached path may lead to a key that is going
    ForEachInSubtree(key, [&](Key& k) {
        m_keys.Erase(k.id);
        if (k.monitorOff)
            --m_keysWithMonitorOff;
    });
}

} // namespace kwdb
