// The central table of keyboard shortcuts: one record per window and menu command, registered by the
// windows in order (the main menu's items as main-window records), with a default per shortcut type
// and the user's current choice. Changes are checked for conflicts inside a window; the table is
// stored in \DB_Customize ("KWShortcut", "ShortCutType"), backed up and recovered by the
// customisation dialog, exported and imported as text files.
//
// A record's current shortcut comes from its stored line when there is one, otherwise from its default
// for the current type. Records bound to a window's command (/AddCmd) make that window's accelerator
// table; a change of a main-window record is told to whoever shows the main menu.
#pragma once

#include "KWCustomRecords.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct KWShortcutRecord : KWCustomRecord {
    CKWStr defaults;         // "<type>:<shortcut>;..."; an entry without "<type>:" is the "default" one
    CKWStr current;          // shortcuts separated by ";"
    int32_t boundWindow = 0; // /AddCmd: the window handle whose accelerator table holds it (0: none)
    int32_t commandId = 0;
    bool main = false;       // a command of the main window
};

class CKWShortcutTable {
public:
    static constexpr char16_t kDefaultType[] = u"default";
    static constexpr char16_t kUserType[] = u"ctm";

    static CKWShortcutTable& Instance();

    // Takes over a record of the same names or adds it; false when a name or the window is missing.
    bool Register(KWShortcutRecord record);
    const KWShortcutRecord* Find(std::u16string_view window, std::u16string_view menu) const;
    const std::vector<KWShortcutRecord>& Records() const { return m_records; }

    struct ChangeOutcome {
        enum class Kind { Done, NoRecord, Conflict } kind = Kind::Done;
        CKWStr conflict; // "<window>,<menu>,<shortcut>" of the record that holds the shortcut
    };
    // Sets the current shortcut after the conflict check (an empty shortcut clears without one); the
    // type becomes "ctm".
    ChangeOutcome Change(std::u16string_view window, std::u16string_view menu, const CKWStr& shortcut);

    // The current type ("default" unless stored otherwise) and the types of the menu file's list.
    CKWStr Type();
    std::vector<std::pair<CKWStr, CKWStr>> Types() const; // name, translated caption
    // Sets another type: a preset gives every record its default for it; "ctm" keeps the current
    // shortcuts. Stores the tables. False for a type the list does not hold.
    bool SetType(const CKWStr& type);
    // Every record back to its default of the current type; under "ctm" to its "default" entry, and
    // the type becomes "default".
    void Init();

    void Backup();
    void Recover();
    // Writes "KWShortcut" and "ShortCutType" under \DB_Customize.
    void Store();
    // Reads the stored lines again and gives the records theirs.
    void ReloadStored();

    // The export file's header and lines; the import of its lines (after the header) as one change:
    // a line conflicts only with the table as the whole file leaves it. Lines that are not three
    // fields are skipped; refused ones are answered "<line>: <conflicting record>".
    static constexpr char16_t kHeader[] = u"winname,menuname,shortcut";
    std::vector<CKWStr> ExportLines() const;
    std::vector<CKWStr> Import(const std::vector<std::u16string>& lines);

    // The entries of a default text for a type (the "default" entries when it has none of its own).
    static CKWStr DefaultOf(std::u16string_view defaults, std::u16string_view type);
    // "def" is "default".
    static CKWStr CanonicalType(std::u16string_view type);

    // Told when a main-window record's shortcut changed (the main menu shows it again).
    void SetMainShortcutsChanged(std::function<void()> told) { m_mainChanged = std::move(told); }
    // Empties the table (tests, and the end of the application).
    void Clear();

private:
    // Look-ups by names and by shortcut, built on first use after a change of many records and kept
    // up to date by single ones.
    struct Index {
        std::unordered_map<std::u16string, std::size_t> byName;    // "<window>\n<menu>", lower case
        std::unordered_map<std::u16string, std::size_t> allByName; // "<menu>": the first record of window "all"
        std::unordered_map<std::u16string, std::vector<std::size_t>> byShortcut; // "<window>\n<shortcut>": in order
        bool valid = false;
    };
    const Index& Indexed() const;
    void IndexRecord(std::size_t i) const;
    void SetCurrent(KWShortcutRecord& record, CKWStr shortcut);
    std::optional<std::size_t> IndexOf(std::u16string_view window, std::u16string_view menu) const;
    KWShortcutRecord* FindRecord(std::u16string_view window, std::u16string_view menu);
    const CKWStr* StoredFor(const KWShortcutRecord& record);
    void LoadStoredOnce();
    void Bindings(const std::vector<int32_t>& windows) const;
    void ShortcutsChanged(bool main, const std::vector<int32_t>& windows) const;
    void AllChanged() const;
    std::optional<CKWStr> Conflict(std::u16string_view window, std::u16string_view menu, const CKWStr& shortcut) const;

    std::vector<KWShortcutRecord> m_records;
    mutable Index m_index;
    std::vector<KWShortcutRecord> m_backup;
    CKWStr m_backupType;
    std::optional<CKWStr> m_type; // read on first use
    std::optional<std::map<std::u16string, CKWStr>> m_stored; // "<window>\n<menu>" in lower case
    std::function<void()> m_mainChanged;
};
