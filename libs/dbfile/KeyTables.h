// The two look-up tables of the tree: every live key by its id, and the sub-keys of a large parent by
// name. Both are open-addressed arrays, so a look-up reads one slot (and the key it finds) instead of
// a bucket, a node and the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kwdb {

struct Key;

class KeyIdTable {
public:
    // False, and nothing changed, when the id is taken.
    bool Insert(int32_t id, Key* key);
    Key* Find(int32_t id) const;
    void Erase(int32_t id);
    void Reserve(std::size_t count);

private:
    struct Slot {
        int32_t id = 0; // 0: free (no key has id 0)
        Key* key = nullptr;
    };

    std::size_t Home(int32_t id) const;
    void Resize(std::size_t slots);

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    unsigned m_shift = 64;
};

// The first sub-key of each name (ignoring ASCII case), with the name's hash beside it so a probe
// reads a key only when the hashes agree. Held in the parent itself, so a look-up goes from the parent
// straight to its slots.
class ChildNameIndex {
public:
    static uint64_t HashOf(std::u16string_view name);

    bool Empty() const { return m_slots == nullptr; }
    void Clear() { m_slots.reset(), m_size = m_count = 0; }
    // Room for children sub-keys, then Add each in order.
    void Start(std::size_t children);
    // Keeps the key already there under the same name: look-ups find the first.
    void Add(Key* child, uint64_t hash);
    Key* Find(std::u16string_view name, uint64_t hash) const;

private:
    struct Slot {
        uint64_t hash = 0;
        Key* key = nullptr; // null: free
    };

    void Grow();

    std::unique_ptr<Slot[]> m_slots;
    uint32_t m_size = 0; // a power of two
    uint32_t m_count = 0;
};

// The keys of paths looked up lately, so that a path read again (settings are read by the same paths
// over and over) costs one slot instead of a probe at every level. An entry holds only while the tree's
// shape stays what it was when the entry was made: the tree counts every change that could make a path
// find another key, or none (a key removed, moved, renamed, exchanged or inserted before another), and
// an entry of another count is not used. Keys appended at the end change no path's answer.
class PathCache {
public:
    struct Known {
        Key* key;
        int32_t id; // the key's, kept here so that a look-up by path for an id does not read the key
    };

    const Known* Find(int32_t database, std::u16string_view path, uint64_t shape) const;
    void Remember(int32_t database, std::u16string_view path, uint64_t shape, Key* key, int32_t id);

private:
    static constexpr std::size_t kEntries = 16384; // about 2 MiB, made at the first path remembered
    static constexpr std::size_t kLongestPath = 48; // longer paths are walked every time

    struct Entry {
        uint64_t shape = 0; // 0: empty (the tree's count starts at 1)
        uint64_t hash = 0;
        Known known{};
        int32_t database = -1;
        uint16_t length = 0;
        char16_t path[kLongestPath];
    };

    static uint64_t HashOf(int32_t database, std::u16string_view path);

    std::unique_ptr<Entry[]> m_entries;
};

} // namespace kwdb
