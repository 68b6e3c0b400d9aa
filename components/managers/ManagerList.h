// What the plug-in and tool lists share, without a display: the list is read through its command, and
// every change is sent there too and followed by a fresh read, so the entries are always what the
// command keeps. A change names an entry by the number the list showed; it is found again by its file
// before the change is sent (the command renumbers its list when it tidies it, and another window or a
// script may have changed it meanwhile). A change that cannot be made answers false with why, in the
// user's language.
#pragma once

#include "ManagerCommand.h"

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// An entry as a form edits it.
struct KWEntryFields {
    CKWStr title;
    CKWStr file;   // the plug-in's library or the tool's program
    CKWStr option; // the tool's parameter text; plug-ins have none
    bool on = true;
};

class CManagerList {
public:
    virtual ~CManagerList() = default;

    // Reads the list again; false, with why, when the command does not give it.
    virtual bool Reload(CKWStr& why) = 0;
    bool Remove(int32_t number, CKWStr& why);
    bool Switch(int32_t number, bool on, CKWStr& why);
    // The fields trimmed; nothing, with why, when a title or file is missing or a text holds a tab or
    // a line break, which would break the command's list apart.
    static std::optional<KWEntryFields> Checked(const KWEntryFields& fields, CKWStr& why);

protected:
    CManagerList(CKWSock* sender, const char16_t* command) : m_command(sender, command) {}

    // The number under which the entry listed as number is found after reading the list again: the
    // same number with the same file, else the first entry with its file; nothing, with why, when it
    // is gone.
    std::optional<int32_t> Current(int32_t number, CKWStr& why);
    // Why the entry may not be removed (or switched off); empty when it may.
    virtual CKWStr Refusal(int32_t /*number*/, bool /*removing*/) const { return {}; }
    // Sends the change and reads the list again; false, with why, when the command refused it: the
    // text of refusedName with the detail for -1, the line and its code for anything else.
    bool Change(std::u16string_view form, std::initializer_list<std::u16string_view> arguments, const char16_t* refusedName,
                std::u16string_view detail, CKWStr& why);
    // "<form><number>", as in "/delete,3".
    static CKWStr NumberedForm(const char16_t* form, int32_t number);
    // The text of name followed by the line sent, its code and the command's answer when it gave one:
    // "<text> KWExtTool /run,0 (2): file can't be found".
    CKWStr Failure(const char16_t* name, std::u16string_view form, std::initializer_list<std::u16string_view> arguments,
                   int32_t code, const CKWStr& answer = {}) const;
    // The entries' numbers and files as read, by which Current finds them again.
    template <typename Entry>
    void Remember(const std::vector<Entry>& entries) {
        m_known.clear();
        for (const Entry& entry : entries)
            m_known.emplace_back(entry.number, entry.file);
    }

    CManagerCommand m_command;

private:
    std::vector<std::pair<int32_t, CKWStr>> m_known;
};

// The dictionary's text of name, and the detail after a blank when there is one.
CKWStr ManagerMessage(const char16_t* name, std::u16string_view detail = {});
