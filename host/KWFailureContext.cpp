#include "KWFailureContext.h"
#include "KWFailureRecord.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kwfailure {

namespace {

// Set by the failure handler before it reads a text: from then on nothing is published.
std::atomic<bool> g_frozen{false};

// Two buffers: the handler reads the current one while the next text is written into the other. Texts
// are published by one thread at a time. Once the handler has begun, at most the publication already
// under way completes, and it writes the spare, not the text being read; a second one would write it.
class CPublishedText {
public:
    void Publish(std::string_view text) {
        if (g_frozen.load())
            return;
        const int spare = m_current.load(std::memory_order_acquire) == 0 ? 1 : 0;
        const std::size_t length = text.size() < kContextCapacity ? text.size() : kContextCapacity - 1;
        std::memcpy(m_slots[spare].text, text.data(), length);
        m_slots[spare].text[length] = 0;
        m_slots[spare].length = length;
        m_current.store(spare, std::memory_order_release);
    }
    KWContextText Current() const {
        const Slot& slot = m_slots[m_current.load(std::memory_order_acquire)];
        return {slot.text, slot.length};
    }

private:
    struct Slot {
        char text[kContextCapacity] = {};
        std::size_t length = 0;
    };
    Slot m_slots[2];
    std::atomic<int> m_current{0};
};

CPublishedText g_folder;
CPublishedText g_lines;

// A line that would not fit whole is left out: a record line cut short would read as another value.
void AddLine(std::string& lines, std::string_view key, std::string_view value) {
    std::string line(key);
    line += ' ';
    EscapeRecordText(value, [&line](char c) { line += c; });
    line += '\n';
    if (lines.size() + line.size() < kContextCapacity)
        lines += line;
}

} // namespace

void SetRecordFolder(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        chmod(folder.c_str(), 0700); // records copy paths and memory maps of the user's session
    }
    g_folder.Publish(folder);
}

KWContextText RecordFolder() { return g_folder.Current(); }

void SetContext(std::string_view logPath, std::string_view projectFile, std::string_view program) {
    std::string lines;
    AddLine(lines, "log", logPath);
    AddLine(lines, "project", projectFile);
    AddLine(lines, "program", program);
    g_lines.Publish(lines);
}

KWContextText ContextLines() { return g_lines.Current(); }

void FreezeContext() { g_frozen.store(true); }

} // namespace kwfailure
