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

} // namespace kwdb
