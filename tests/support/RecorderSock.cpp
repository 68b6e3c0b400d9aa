/*
 * Serve and Subscribe add an entry to m_entries under a fresh number, and Serve registers it
 * offset by kKWCommandNumberBase. Receive finds the entry by the number it is given, records the
 * request and a journal line, and then answers through the hook or from the entry's code and text.
 * Answer and OnRequest change an entry found by its name, so they act only after Serve or
 * Subscribe has added that name.
 */
#include "RecorderSock.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"

namespace {

// Numbers are unique across all recorders of the process, as the bus needs them to be.
uint32_t NextNumber() {
    // Static and never reset, so later recorders and later tests get numbers that no earlier one
    // used.
    static uint32_t next = 0x100;
    return next++;
}

} // namespace

CRecorderSock::CRecorderSock(const char16_t* componentName) : CKWSock(componentName) {}

std::vector<std::u16string>& CRecorderSock::Journal() {
    static std::vector<std::u16string> journal;
    return journal;
}

int32_t CRecorderSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                               int32_t requesterKey) {
    // An unknown number answers -1 and is not recorded.
    const auto it = m_entries.find(uint32_t(number));
    if (it == m_entries.end())
        return -1;
    // A copy, so the hook and texts used below outlive the recorder if the hook destroys it.
    const Entry entry = it->second;
    records.push_back(Record{entry.name, arguments, projectId, requesterKey});
    // E.g. recorder "Rec" receiving "KWFoo" adds "Rec:KWFoo".
    Journal().push_back(name.Text() + u":" + entry.name);
    if (entry.hook)
        return entry.hook(arguments, result); // last: the hook may destroy this recorder
    result = entry.text;
    return entry.code;
}

uint32_t CRecorderSock::AddEntry(const char16_t* entryName, int32_t code, const char16_t* text) {
    const uint32_t number = NextNumber();
    // A name added twice gets a second entry under a new number, and Receive answers each entry by
    // its own number.
    m_entries[number] = Entry{entryName, code, text, nullptr};
    return number;
}

bool CRecorderSock::Serve(const char16_t* command, int32_t code, const char16_t* text) {
    const uint32_t number = AddEntry(command, code, text);
    return RegisterCommand(this, command, u"recorded", kKWCommandNumberBase + number, 1, u"Test");
}

bool CRecorderSock::Subscribe(const char16_t* notification, int32_t code) {
    return SubscribeNotification(this, notification, AddEntry(notification, code, u""));
}

CRecorderSock::Entry* CRecorderSock::FindEntry(const char16_t* entryName) {
    // Case-insensitive; the map runs in ascending number, so the earliest added match wins.
    for (auto& [number, entry] : m_entries)
        if (EqualsNoCase(entry.name.c_str(), entryName))
            return &entry;
    return nullptr;
}

void CRecorderSock::Answer(const char16_t* entryName, int32_t code, const char16_t* text) {
    // An unknown name is ignored.
    if (Entry* entry = FindEntry(entryName)) {
        entry->code = code;
        entry->text = text;
    }
}

void CRecorderSock::OnRequest(const char16_t* entryName, Hook hook) {
    if (Entry* entry = FindEntry(entryName))
        entry->hook = std::move(hook);
}

std::vector<std::u16string> CRecorderSock::ArgumentsOf(std::u16string_view command) const {
    std::vector<std::u16string> arguments;
    // Exact, case-sensitive match, unlike the name lookup of Answer and OnRequest.
    for (const Record& record : records)
        if (record.command == command)
            arguments.push_back(record.arguments);
    return arguments;
}
