#include "KeyTables.h"

#include "Tree.h"

#include "core/KWNoCase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace kwdb {

namespace {

constexpr std::size_t kFewestSlots = 64;

// Fibonacci hashing: the top bits of the product spread names' hashes over the whole table.
std::size_t Spread(uint64_t value, unsigned shift) { return std::size_t((value * 0x9E3779B97F4A7C15ull) >> shift); }

unsigned ShiftFor(std::size_t slots) { return unsigned(64 - std::countr_zero(slots)); }

} // namespace

// Ids come one after another. Runs of sixteen stay together, so the keys of a load or a subtree fill
// neighbouring slots a cache line at a time; the runs are spread over the table, since placed by the id
// alone, the ids of a new subtree would pile onto those of an older one once they wrap round it.
std::size_t KeyIdTable::Home(int32_t id) const {
    constexpr unsigned kRunBits = 4;
    const uint32_t number = uint32_t(id);
    return (Spread(number >> kRunBits, m_shift) + (number & ((1u << kRunBits) - 1))) & (m_slots.size() - 1);
}

bool KeyIdTable::Insert(int32_t id, Key* key) {
    if ((m_count + 1) * 2 > m_slots.size())
        Resize(std::max(kFewestSlots, m_slots.size() * 2));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = Home(id);
    for (; m_slots[i].id != 0; i = (i + 1) & mask)
        if (m_slots[i].id == id)
            return false;
    m_slots[i] = {id, key};
    ++m_count;
    return true;
}

Key* KeyIdTable::Find(int32_t id) const {
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Home(id); m_slots[i].id != 0; i = (i + 1) & mask)
        if (m_slots[i].id == id)
            return m_slots[i].key;
    return nullptr;
}

void KeyIdTable::Erase(int32_t id) {
    if (m_count == 0)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = Home(id);
    for (; m_slots[hole].id != id; hole = (hole + 1) & mask)
        if (m_slots[hole].id == 0)
            return;
    // Entries after the hole that could sit in it move back, so no probe meets a gap before its key.
    for (std::size_t next = (hole + 1) & mask; m_slots[next].id != 0; next = (next + 1) & mask) {
        const std::size_t home = Home(m_slots[next].id);
        const bool staysPut = hole <= next ? hole < home && home <= next : hole < home || home <= next;
        if (staysPut)
            continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = {};
    --m_count;
    if (m_slots.size() > kFewestSlots && m_count * 8 < m_slots.size())
        Resize(m_slots.size() / 2);
}

void KeyIdTable::Reserve(std::size_t count) {
    std::size_t slots = std::max(kFewestSlots, m_slots.size());
    while (count * 2 > slots)
        slots *= 2;
    if (slots != m_slots.size())
        Resize(slots);
}

void KeyIdTable::Resize(std::size_t slots) {
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slots));
    m_shift = ShiftFor(slots);
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.id == 0)
            continue;
        std::size_t i = Home(slot.id);
        while (m_slots[i].id != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

uint64_t ChildNameIndex::HashOf(std::u16string_view name) { return NoCaseHash()(name); }

void ChildNameIndex::Start(std::size_t children) {
    std::size_t slots = 16;
    while (children * 2 > slots)
        slots *= 2;
    m_slots = std::make_unique<Slot[]>(slots);
    m_size = uint32_t(slots);
    m_count = 0;
}

void ChildNameIndex::Add(Key* child, uint64_t hash) {
    if ((m_count + 1) * 2 > m_size)
        Grow();
    const std::size_t mask = m_size - 1;
    std::size_t i = Spread(hash, ShiftFor(m_size));
    for (; m_slots[i].key != nullptr; i = (i + 1) & mask)
        if (m_slots[i].hash == hash && NoCaseEqual()(m_slots[i].key->name, child->name))
            return;
    m_slots[i] = {hash, child};
    ++m_count;
}

Key* ChildNameIndex::Find(std::u16string_view name, uint64_t hash) const {
    const std::size_t mask = m_size - 1;
    for (std::size_t i = Spread(hash, ShiftFor(m_size)); m_slots[i].key != nullptr; i = (i + 1) & mask)
        if (m_slots[i].hash == hash && NoCaseEqual()(m_slots[i].key->name, name))
            return m_slots[i].key;
    return nullptr;
}

void ChildNameIndex::Grow() {
    const std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique<Slot[]>(std::size_t(m_size) * 2));
    const std::size_t oldSize = m_size;
    m_size *= 2;
    // Each name is in the table once, so the slots move over without comparing names.
    const std::size_t mask = m_size - 1;
    for (std::size_t k = 0; k < oldSize; ++k) {
        if (old[k].key == nullptr)
            continue;
        std::size_t i = Spread(old[k].hash, ShiftFor(m_size));
        while (m_slots[i].key != nullptr)
            i = (i + 1) & mask;
        m_slots[i] = old[k];
    }
}

// Four units at a time: a path is hashed on every look-up.
uint64_t PathCache::HashOf(int32_t database, std::u16string_view path) {
    uint64_t hash = (uint64_t(uint32_t(database)) << 32) ^ path.size();
    std::size_t i = 0;
    for (; i + 4 <= path.size(); i += 4) {
        uint64_t units = 0;
        std::memcpy(&units, path.data() + i, sizeof units);
        hash = std::rotl((hash ^ units) * 0x9E3779B97F4A7C15ull, 29);
    }
    for (; i < path.size(); ++i)
        hash = std::rotl((hash ^ path[i]) * 0x9E3779B97F4A7C15ull, 29);
    return hash;
}

const PathCache::Known* PathCache::Find(int32_t database, std::u16string_view path, uint64_t shape) const {
    if (m_entries == nullptr || path.size() > kLongestPath)
        return nullptr;
    const uint64_t hash = HashOf(database, path);
    const Entry& entry = m_entries[Spread(hash, ShiftFor(kEntries))];
    if (entry.shape != shape || entry.hash != hash || entry.database != database ||
        std::u16string_view(entry.path, entry.length) != path)
        return nullptr;
    return &entry.known;
}

void PathCache::Remember(int32_t database, std::u16string_view path, uint64_t shape, Key* key, int32_t id) {
    if (path.size() > kLongestPath)
        return;
    if (m_entries == nullptr)
        m_entries = std::make_unique<Entry[]>(kEntries);
    const uint64_t hash = HashOf(database, path);
    Entry& entry = m_entries[Spread(hash, ShiftFor(kEntries))];
    entry.shape = shape;
    entry.hash = hash;
    entry.known = {key, id};
    entry.database = database;
    entry.length = uint16_t(path.size());
    std::copy(path.begin(), path.end(), entry.path);
}

} // namespace kwdb
