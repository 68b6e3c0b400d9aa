/*
 * Keeps recently read file texts in memory by path, under one mutex, as a list ordered most
 * recently used first plus a map from path to list position. Find hands out a text only while its
 * stamp equals the caller's; Store adds at the front and evicts from the back until the byte total
 * is within the limit; Erase keeps map, list and total in step.
 */
#include "KWTextCache.h"

CKWTextCache& CKWTextCache::Instance() {
    static CKWTextCache cache;
    return cache;
}

std::optional<KWCachedText> CKWTextCache::Find(const std::u16string& path, const KWTextStamp& stamp) {
    std::lock_guard lock(m_lock);
    const auto found = m_byPath.find(path);
    if (found == m_byPath.end() || !(found->second->stamp == stamp))
        return std::nullopt;
    // A hit moves to the front; splice keeps the map's iterators valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->text;
}

void CKWTextCache::Store(const std::u16string& path, const KWTextStamp& stamp, const KWCachedText& text) {
    // Counted in bytes of char16_t, so 1,000 characters are 2,000 bytes; a null text counts 0.
    const std::size_t bytes = text.text ? text.text->size() * sizeof(char16_t) : 0;
    std::lock_guard lock(m_lock);
    // An older entry for the path goes first, so each path has one entry.
    if (const auto found = m_byPath.find(path); found != m_byPath.end())
        Erase(found->second);
    if (bytes > m_limit)
        return; // a text larger than the whole cache is not kept
    m_entries.push_front({path, stamp, text, bytes});
    m_byPath.emplace(path, m_entries.begin());
    m_bytes += bytes;
    // The new entry is at the front and fits the limit alone, so eviction stops before reaching
    // it.
    while (m_bytes > m_limit)
        Erase(std::prev(m_entries.end()));
}

void CKWTextCache::Drop(const std::u16string& path) {
    std::lock_guard lock(m_lock);
    if (const auto found = m_byPath.find(path); found != m_byPath.end())
        Erase(found->second);
}

void CKWTextCache::Clear() {
    std::lock_guard lock(m_lock);
    m_entries.clear();
    m_byPath.clear();
    m_bytes = 0;
}

std::size_t CKWTextCache::Bytes() const {
    std::lock_guard lock(m_lock);
    return m_bytes;
}

void CKWTextCache::SetLimit(std::size_t bytes) {
    std::lock_guard lock(m_lock);
    m_limit = bytes;
    // Lowering the limit evicts at once; with limit 0, zero-byte entries still remain.
    while (m_bytes > m_limit)
        Erase(std::prev(m_entries.end()));
}

// Called with the lock held; the path is read from the entry before its node is destroyed.
void CKWTextCache::Erase(std::list<Entry>::iterator entry) {
    m_bytes -= entry->bytes;
    m_byPath.erase(entry->path);
    m_entries.erase(entry);
}
