/*
 * Reads a failure record's text back into KWFailureRecord and answers the lookups made on it
 * afterwards. ParseFailureRecord walks the complete lines, checks the header, splits each line
 * into key and value with Word and fills the fields. It then sorts the mappings by start, which
 * ModuleAt's binary search relies on.
 */
#include "KWFailureRecord.h"

#include <algorithm>
#include <charconv>

namespace kwfailure {

namespace {

// Splits off the first blank-ended word of rest.
std::string_view Word(std::string_view& rest) {
    // Without a blank the whole rest is the word and rest becomes empty, so reading past the last
    // word yields empty words, which ToNumber reads as 0.
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return word;
}

template <typename Number>
Number ToNumber(std::string_view text, int base = 10) {
    // from_chars leaves value untouched when no digit starts the text, so such a field reads as 0;
    // it stops at the first non-digit.
    Number value{};
    std::from_chars(text.data(), text.data() + text.size(), value, base);
    return value;
}

// "<start>-<end> <perms> <offset> <dev> <inode> <path>", path padded to a column.
KWMappedModule ReadMapping(std::string_view rest) {
    KWMappedModule module;
    module.mtimeSeconds = ToNumber<int64_t>(Word(rest));
    module.mtimeNanoseconds = ToNumber<int64_t>(Word(rest));
    module.size = ToNumber<int64_t>(Word(rest));
    const std::string_view range = Word(rest);
    const std::size_t dash = range.find('-');
    module.start = ToNumber<uint64_t>(range.substr(0, dash), 16);
    // A range without a dash keeps end at 0, so ModuleAt never finds an address in that mapping.
    module.end = dash == std::string_view::npos ? 0 : ToNumber<uint64_t>(range.substr(dash + 1), 16);
    Word(rest); // permissions
    module.offset = ToNumber<uint64_t>(Word(rest), 16);
    Word(rest); // device: the one stat gives may differ (subvolumes, overlays)
    module.inode = ToNumber<uint64_t>(Word(rest));
    // The path starts at the first '/' after the inode, past the padding; a name without one, such
    // as "[stack]", leaves path empty.
    if (const std::size_t path = rest.find('/'); path != std::string_view::npos)
        module.path = rest.substr(path);
    return module;
}

} // namespace

std::string UnescapeRecordText(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by 'n' becomes a line feed, and followed by any other character
        // stands for that character; a lone final backslash is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            plain += text[i] == 'n' ? '\n' : text[i];
        } else {
            plain += text[i];
        }
    }
    return plain;
}

bool ParseFailureRecord(std::string_view text, KWFailureRecord& record) {
    record = {};
    bool first = true;
    // A last line without its line feed was being written when the handler stopped.
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        std::string_view rest = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (rest != kRecordHeader)
                return false;
            first = false;
            continue;
        }
        const std::string_view key = Word(rest);
        if (key == "time") {
            record.time = ToNumber<int64_t>(rest);
        } else if (key == "signal") {
            record.signal = ToNumber<int>(Word(rest));
            record.code = ToNumber<int>(rest);
        } else if (key == "pc") {
            record.pc = ToNumber<uint64_t>(rest, 16);
        } else if (key == "frame") {
            // Going past either limit rejects the whole record rather than truncating it.
            if (record.frames.size() == kMaxFrames)
                return false;
            record.frames.push_back(ToNumber<uint64_t>(rest, 16));
        } else if (key == "map") {
            if (record.maps.size() == kMaxMaps)
                return false;
            record.maps.push_back(ReadMapping(rest));
        } else if (key == "cwd") {
            record.cwd = UnescapeRecordText(rest);
        } else if (key == "log") {
            record.log = UnescapeRecordText(rest);
        } else if (key == "project") {
            record.project = UnescapeRecordText(rest);
        } else if (key == "program") {
            record.program = UnescapeRecordText(rest);
        } else if (key == "recovery") {
            record.recoveries.push_back(UnescapeRecordText(rest));
        }
    }
    // The kernel lists mappings in order already; a record that does not is put in order.
    std::stable_sort(record.maps.begin(), record.maps.end(),
                     [](const KWMappedModule& a, const KWMappedModule& b) { return a.start < b.start; });
    // Also false when the text holds no complete line, since the header was never checked.
    return !first;
}

std::string KWFailureRecord::LogPath() const {
    constexpr std::string_view kLogName = "/ErrorLog.log";
    if (!log.empty())
        return log.starts_with('/') && log.ends_with(kLogName) ? log : std::string();
    if (!cwd.starts_with('/'))
        return {};
    std::string path = cwd;
    // A cwd of "/work" gives "/work/ErrorLog.log"; a cwd of "/" gives "/ErrorLog.log" with no
    // doubled slash.
    path += cwd.back() == '/' ? kLogName.substr(1) : kLogName;
    return path;
}

const KWMappedModule* KWFailureRecord::ModuleAt(uint64_t address) const {
    // The last mapping that starts at or before the address.
    auto after = std::upper_bound(maps.begin(), maps.end(), address,
                                  [](uint64_t value, const KWMappedModule& module) { return value < module.start; });
    // upper_bound finds the first mapping that starts after the address. With mappings
    // [0x1000,0x2000) and [0x3000,0x4000), address 0x2800 lands on the first, but it is past that
    // mapping's end, so the answer is nullptr.
    if (after == maps.begin())
        return nullptr;
    const KWMappedModule& module = *--after;
    return address < module.end ? &module : nullptr;
}

uint64_t KWFailureRecord::LoadAddress(const std::string& path) const {
    uint64_t lowest = UINT64_MAX;
    for (const KWMappedModule& module : maps)
        if (module.path == path && module.start - module.offset < lowest)
            lowest = module.start - module.offset;
    // Stays UINT64_MAX when no mapping has the path.
    return lowest;
}

} // namespace kwfailure
