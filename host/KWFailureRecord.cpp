#include "KWFailureRecord.h"

#include <charconv>

namespace kwfailure {

namespace {

// Splits off the first blank-ended word of rest.
std::string_view Word(std::string_view& rest) {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return word;
}

template <typename Number>
Number ToNumber(std::string_view text, int base = 10) {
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
    module.end = dash == std::string_view::npos ? 0 : ToNumber<uint64_t>(range.substr(dash + 1), 16);
    Word(rest); // permissions
    module.offset = ToNumber<uint64_t>(Word(rest), 16);
    if (const std::size_t path = rest.find('/'); path != std::string_view::npos)
        module.path = rest.substr(path);
    return module;
}

} // namespace

std::string UnescapeRecordText(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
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
            record.frames.push_back(ToNumber<uint64_t>(rest, 16));
        } else if (key == "map") {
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
    return !first;
}

std::string KWFailureRecord::LogPath() const {
    if (!log.empty())
        return log;
    if (cwd.empty())
        return "ErrorLog.log";
    return cwd.back() == '/' ? cwd + "ErrorLog.log" : cwd + "/ErrorLog.log";
}

const KWMappedModule* KWFailureRecord::ModuleAt(uint64_t address) const {
    for (const KWMappedModule& module : maps)
        if (address >= module.start && address < module.end)
            return &module;
    return nullptr;
}

} // namespace kwfailure
