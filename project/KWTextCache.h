// The texts of files read with KWFileEncode /GetText and /GetTextPt and the callback "GetFileText",
// kept by absolute name while the file's modification time (to the nanosecond), its size and the
// encoding asked for are unchanged; at most 64 MiB of text, the least recently used dropped first. Its
// own lock is never held while a file is read or decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// What a cached text was read from: the file as it was, and the encoding asked for (-1: detected, with
// the hint given).
struct KWTextStamp {
    int64_t modified = 0; // nanoseconds
    int64_t size = 0;
    int32_t wanted = -1;
    int32_t hint = 0;
    bool operator==(const KWTextStamp&) const = default;
};

struct KWCachedText {
    std::shared_ptr<const std::u16string> text;
    int32_t number = 0; // the encoding it was decoded with
};

class CKWTextCache {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t(64) << 20;

    static CKWTextCache& Instance();

    std::optional<KWCachedText> Find(const std::u16string& path, const KWTextStamp& stamp);
    void Store(const std::u16string& path, const KWTextStamp& stamp, const KWCachedText& text);
    void Drop(const std::u16string& path);
    void Clear();

    // Bytes of text held.
    std::size_t Bytes() const;
    void SetLimit(std::size_t bytes);

private:
    struct Entry {
        std::u16string path;
        KWTextStamp stamp;
        KWCachedText text;
        std::size_t bytes = 0;
    };
    // Takes an entry out; the lock is held.
    void Erase(std::list<Entry>::iterator entry);

    mutable std::mutex m_lock;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<std::u16string, std::list<Entry>::iterator> m_byPath;
    std::size_t m_bytes = 0;
    std::size_t m_limit = kDefaultLimit;
};
