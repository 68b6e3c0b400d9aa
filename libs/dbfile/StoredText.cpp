/*
 * Fills text blocks chunk by chunk and keeps each StoredText in one of three forms: inside the
 * object, on the heap or in a block. Room and Commit go in pairs: Room may start a new chunk, and
 * Commit moves the free pointer past what was actually written. Assign always copies into the
 * object or onto the heap, and only AssignInBlock points into a block; Release frees only the heap
 * form.
 */
#include "StoredText.h"

#include <algorithm>
#include <cstring>

namespace kwdb {

namespace {

// Chunks double up to this size, so a small file takes little and a large one few chunks.
constexpr std::size_t kLargestChunkUnits = std::size_t(1) << 20;

} // namespace

char16_t* TextBlock::Room(std::size_t units) {
    // The rest of the current chunk is left unused when it is too small. With the default of 1024,
    // chunks grow 1024, 2048, 4096 and so on up to 2^20 units; a text longer than the next size
    // gets a chunk of exactly its length.
    if (units > m_left) {
        const std::size_t size = std::max(units, m_nextChunkUnits);
        m_nextChunkUnits = std::min(m_nextChunkUnits * 2, kLargestChunkUnits);
        m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        m_free = m_chunks.back().get();
        m_left = size;
    }
    return m_free;
}

std::u16string_view TextBlock::Commit(const char16_t* start, std::size_t used) {
    m_free += used;
    m_left -= used;
    return {start, used};
}

void StoredText::Assign(std::u16string_view text) {
    if (text.size() > kInline) {
        // The old text is released only inside SetOutside, after this copy is made, so a text
        // lying in this object's own heap buffer is still readable here.
        auto* copy = new char16_t[text.size()];
        std::copy(text.begin(), text.end(), copy);
        SetOutside(copy, text.size(), Kind::Heap);
        return;
    }
    // The text may lie in this one's own units: copied first, released after.
    char16_t units[kInline];
    std::copy(text.begin(), text.end(), units);
    Release();
    std::copy(units, units + text.size(), m_inline.units);
    m_inline.size = uint8_t(text.size());
    m_inline.kind = Kind::Inline;
}

void StoredText::AssignInBlock(std::u16string_view text) {
    if (text.size() <= kInline)
        Assign(text);
    else
        SetOutside(text.data(), text.size(), Kind::Block);
}

void StoredText::SetOutside(const char16_t* data, std::size_t size, Kind kind) {
    Release();
    m_outside.data = data;
    m_outside.size = uint32_t(size);
    m_outside.kind = kind;
}

StoredText& StoredText::operator=(const StoredText& other) {
    if (this != &other)
        Assign(other.View());
    return *this;
}

StoredText::StoredText(StoredText&& other) noexcept {
    // A bitwise copy takes over a heap buffer or block view; the source is then left empty and
    // inline, so its destructor frees nothing.
    std::memcpy(static_cast<void*>(this), &other, sizeof *this);
    other.m_inline.size = 0;
    other.m_inline.kind = Kind::Inline;
}

StoredText& StoredText::operator=(StoredText&& other) noexcept {
    if (this != &other) {
        Release();
        std::memcpy(static_cast<void*>(this), &other, sizeof *this);
        other.m_inline.size = 0;
        other.m_inline.kind = Kind::Inline;
    }
    return *this;
}

void StoredText::Release() noexcept {
    if (m_inline.kind == Kind::Heap)
        delete[] m_outside.data;
}

} // namespace kwdb
