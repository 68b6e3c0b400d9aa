// The central table of fonts: one record per window and text area ("target"), registered by the
// windows in order, with defaults (the font name per language) and the user's current choice. The
// table is stored in \DB_Customize ("KWFontSet"), backed up and recovered by the customisation
// dialog, exported and imported as text files.
//
// A record's current values come from its stored line when there is one, otherwise from its
// defaults. An empty current font name stands for the default name of the language in force: stored
// lines are written with empty names while the language chosen for the next start ("KWLang") differs
// from the one running ("CurLang"), so that the next start takes its language's fonts.
#pragma once

#include "KWCustomRecords.h"

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The seven values of a font, as written in commands and stored lines.
struct KWFontValues {
    CKWStr name, size, style, color, background, fixedPitch, styleOption;

    // "<name>,<size>,<style>,<color>,<bgcolor>,<fixedPitch>,<styleOption>": the form of stored lines,
    // export files and command arguments.
    CKWStr Text() const { return Joined(u","); }
    // The answer of KWFont /Get: the same values with ", " between them.
    CKWStr Answer() const { return Joined(u", "); }
    // From seven fields; nothing when there are not seven or the name holds a comma or a line break.
    static std::optional<KWFontValues> From(const std::vector<std::u16string>& fields, std::size_t first);

private:
    CKWStr Joined(std::u16string_view separator) const;
};

struct KWFontRecord : KWCustomRecord {
    CKWStr defaultNames; // "<lang>:<font name>;..."; an entry without "<lang>:" is for every language
    KWFontValues defaults; // its name unused: defaultNames says it
    KWFontValues current;
};

class CKWFontTable {
public:
    static CKWFontTable& Instance();

    // Takes over a record of the same names (keeping the current values) or adds it; false when a name
    // or the window is missing.
    bool Register(KWFontRecord record);
    const KWFontRecord* Find(std::u16string_view window, std::u16string_view target) const;
    const std::vector<KWFontRecord>& Records() const { return m_records; }
    // The values in force: the current ones, an empty name replaced by the language's default.
    KWFontValues Effective(const KWFontRecord& record) const;
    // Sets the current values; false when no record answers.
    bool Change(std::u16string_view window, std::u16string_view target, const KWFontValues& values);

    // The language whose default names apply ("CurLang" until set).
    CKWStr Language() const;
    void SetLanguage(const CKWStr& language) { m_language = language; }
    // A "DefaultFont" line of the start-up file: the name and size of records that name none for the
    // language.
    void SetLanguageDefault(const CKWStr& language, const CKWStr& name, const CKWStr& size);
    // The default font name of a record for the language in force.
    CKWStr DefaultName(const KWFontRecord& record) const;

    // Every record back to its defaults.
    void Init();
    void Backup() { m_backup = m_records; }
    void Recover();
    // Writes "KWFontSet" under \DB_Customize.
    void Store();
    void ReloadStored();

    static constexpr char16_t kHeader[] = u"winname,tgtname,font,size,style,color,bgcolor,fixedPitch,styleOption";
    std::vector<CKWStr> ExportLines(bool withNames = true) const;
    // Nine-field lines change their records; others are skipped. Answers how many changed.
    int Import(const std::vector<std::u16string>& lines);

    void Clear();

private:
    KWFontRecord* FindRecord(std::u16string_view window, std::u16string_view target);
    const KWFontValues* StoredFor(const KWFontRecord& record);
    KWFontValues Defaults(const KWFontRecord& record) const;

    std::vector<KWFontRecord> m_records;
    std::vector<KWFontRecord> m_backup;
    CKWStr m_language;
    std::map<std::u16string, std::pair<CKWStr, CKWStr>> m_languageDefaults; // lower-case language
    std::optional<std::map<std::u16string, KWFontValues>> m_stored; // "<window>\n<target>" in lower case
};
