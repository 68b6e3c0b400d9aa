// The names and texts the tree holds, in sixteen bytes each: up to seven units inside the object, a
// longer text on the heap, or a view into the text block of the load that made it. A large file's
// million keys and ten million values then cost no allocation per text, and a short name none at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kwdb {

// The texts of one load, written once and never changed: a chain of chunks handed out from the front.
// Keys holding views into it keep it alive (Key::block); it goes with the last of them.
class TextBlock {
public:
    // Room for up to units units; what Commit does not take stays free for the next text.
    char16_t* Room(std::size_t units);
    std::u16string_view Commit(const char16_t* start, std::size_t used);

private:
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    char16_t* m_free = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextChunkUnits = 1024;
};

class StoredText {
public:
    static constexpr std::size_t kInline = 7;

    StoredText() noexcept { m_inline.size = 0, m_inline.kind = Kind::Inline; }
    explicit StoredText(std::u16string_view text) : StoredText() { Assign(text); } // a copy of its own

    void Assign(std::u16string_view text); // a copy of its own
    // A text lying in a TextBlock, which the holder of this one keeps alive; a short one is copied in.
    void AssignInBlock(std::u16string_view text);

    // Copies always own what they hold, so a copy never outlives a block it points into.
    StoredText(const StoredText& other) : StoredText(other.View()) {}
    StoredText& operator=(const StoredText& other);
    StoredText(StoredText&& other) noexcept;
    StoredText& operator=(StoredText&& other) noexcept;
    StoredText& operator=(std::u16string_view text) {
        Assign(text);
        return *this;
    }
    ~StoredText() { Release(); }

    std::u16string_view View() const {
        return m_inline.kind == Kind::Inline ? std::u16string_view(m_inline.units, m_inline.size)
                                             : std::u16string_view(m_outside.data, m_outside.size);
    }
    operator std::u16string_view() const { return View(); }
    std::size_t size() const { return View().size(); }
    bool empty() const { return size() == 0; }

private:
    enum class Kind : uint8_t { Inline, Heap, Block };

    void Release() noexcept;
    void SetOutside(const char16_t* data, std::size_t size, Kind kind);

    // The kind sits in the last byte of both forms.
    union {
        struct {
            char16_t units[kInline];
            uint8_t size;
            Kind kind;
        } m_inline;
        struct {
            const char16_t* data;
            uint32_t size;
            uint8_t unused[3];
            Kind kind;
        } m_outside;
    };
};

static_assert(sizeof(StoredText) == 16);

} // namespace kwdb
