/*
 * Caches compiled scripts in a list ordered from most to least recently used, with two maps, one
 * by text and one by handle, pointing into that list. Find and Touch splice an entry to the front,
 * which keeps every map iterator valid, and Add pushes to the front and drops entries from the
 * back until both bounds hold.
 */
#include "ScriptCache.h"

namespace kwscript {

int32_t ScriptCache::Find(std::u16string_view text) {
    const auto found = m_byText.find(text);
    if (found == m_byText.end())
        return -1;
    // splice relinks the node without copying it, so the iterators stored in both maps still point
    // at it.
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->handle;
}

void ScriptCache::Touch(int32_t handle) {
    if (const auto found = m_byHandle.find(handle); found != m_byHandle.end())
        m_order.splice(m_order.begin(), m_order, found->second);
}

std::vector<int32_t> ScriptCache::Add(std::u16string text, int32_t handle) {
    m_textBytes += text.size() * sizeof(char16_t);
    m_order.push_front(Entry{std::move(text), handle});
    // The keys are views of the entries' texts: list entries never move, so the views stay valid.
    m_byText.emplace(m_order.front().text, m_order.begin());
    m_byHandle.emplace(handle, m_order.begin());

    std::vector<int32_t> dropped;
    // The size > 1 test keeps the newest entry even when its text alone exceeds the byte bound.
    while (m_order.size() > 1 && (m_order.size() > kMaxCachedScripts || m_textBytes > kMaxCachedTextBytes)) {
        const Entry& oldest = m_order.back();
        m_textBytes -= oldest.text.size() * sizeof(char16_t);
        dropped.push_back(oldest.handle);
        // The text key is a view into the entry, so it is erased before pop_back frees that text.
        m_byText.erase(oldest.text);
        m_byHandle.erase(oldest.handle);
        m_order.pop_back();
    }
    return dropped;
}

std::vector<int32_t> ScriptCache::Handles() const {
    std::vector<int32_t> handles;
    handles.reserve(m_order.size());
    for (const Entry& entry : m_order)
        handles.push_back(entry.handle);
    return handles;
}

} // namespace kwscript
