/*
 * Reads and stores the output settings and appends watch records to the chosen file. Start resets
 * the run's clock, path and header. Each Write opens the file through Open when needed, adds a
 * header line when the names differ from the last record, then adds the elapsed time and the
 * values. Stop closes the file. Open reuses a file that is still open under the same name.
 */
#include "WatchOutputFile.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <filesystem>
#include <system_error>

namespace {

int32_t SettingsKey(bool create) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t top = db.ProjectTop(u"GetCurrentDBDftTop", 0);
    // Read treats a key of 0 as "no settings stored".
    return db.GetKeyIdByName(db.GetKeyIdByName(top, u"DebugSetting", create), u"WatchSet", create);
}

bool IsTrue(const CKWStr& text) { return SameTextNoCase(text.View(), u"true"); }

// A name or value as one field of a line: tabs and line ends would split the record.
void AppendField(std::u16string& line, const CKWStr& text) {
    // Each field is preceded by a tab, so the header reads "time[ms]" followed by a tab and the
    // first name.
    line += u'\t';
    for (const char16_t c : text.View())
        line += c == u'\t' || c == u'\n' || c == u'\r' ? u' ' : c;
}

} // namespace

KWWatchOutputSettings KWWatchOutputSettings::Read() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = SettingsKey(false);
    KWWatchOutputSettings settings;
    if (key == 0)
        return settings;
    settings.fileName = db.GetStr(key, u"FileName");
    settings.overWrite = IsTrue(db.GetStr(key, u"OverWrite"));
    const CKWStr type = db.GetStr(key, u"OutputType");
    // An empty OutputType keeps the default "None".
    if (!type.IsEmpty())
        settings.outputType = type;
    settings.continueOutput = IsTrue(db.GetStr(key, u"ContinueOutput"));
    return settings;
}

void KWWatchOutputSettings::Store() const {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = SettingsKey(true);
    db.SetValue(key, u"FileName", fileName.c_str());
    db.SetValue(key, u"OverWrite", overWrite ? u"true" : u"false");
    db.SetValue(key, u"OutputType", outputType.c_str());
    db.SetValue(key, u"ContinueOutput", continueOutput ? u"true" : u"false");
}

void CWatchOutputFile::Start(int64_t nowMs) {
    // Calling Stop first means a new run never writes into the previous run's file. The cleared
    // m_header forces the next record to carry a header.
    Stop();
    m_start = nowMs;
    m_header = CKWStr();
    m_path.clear();
}

void CWatchOutputFile::Stop() {
    m_file.Close();
    // A cleared m_path makes the next Open count as the first file of the run.
    m_path.clear();
}

bool CWatchOutputFile::Open(const KWWatchOutputSettings& settings, CKWStr& why) {
    const std::string path = settings.fileName.ToUtf8();
    if (m_file.IsOpen() && path == m_path)
        return true;
    // Only the run's first file is emptied: a file named anew meanwhile is added to.
    const KWAppendOptions options{.fresh = settings.overWrite && m_path.empty()};
    m_file.Close();
    bool opened = !path.empty() && m_file.Open(path, options);
    // On failure the missing parent folder is created and the open is tried once more; when the
    // folder already exists there is no second try.
    if (!opened && !path.empty()) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code error;
        if (!folder.empty() && !std::filesystem::exists(folder, error) &&
            std::filesystem::create_directories(folder, error))
            opened = m_file.Open(path, options);
    }
    if (!opened) {
        why = settings.fileName;
        if (m_file.Failure().Failed()) {
            why += u": ";
            why += CKWStr::FromUtf8(m_file.Failure().Text()).View();
        }
        return false;
    }
    m_path = path;
    // A newly opened file gets the header again.
    m_header = CKWStr();
    return true;
}

bool CWatchOutputFile::Write(const KWWatchOutputSettings& settings, const std::vector<CKWStr>& names,
                             const std::vector<CKWStr>& values, int64_t nowMs, CKWStr& why) {
    if (!Open(settings, why))
        return false;
    std::u16string header;
    for (const CKWStr& name : names)
        AppendField(header, name);
    std::u16string record;
    // Adding a watch mid-run changes the names, so a fresh "time[ms]" line precedes that record.
    if (header != m_header.View())
        record = u"time[ms]" + header + u'\n';
    // The time is counted from the nowMs given to Start.
    record += CKWStr::FromUtf8(std::to_string(nowMs - m_start)).View();
    for (const CKWStr& value : values)
        AppendField(record, value);
    record += u'\n';
    if (!m_file.Append(CKWStr(record).ToUtf8())) {
        why = settings.fileName;
        why += u": ";
        why += CKWStr::FromUtf8(m_file.Failure().Text()).View();
        return false;
    }
    // m_header is updated only after a successful append, so a failed write sends the header again
    // next time.
    m_header = CKWStr(header);
    return true;
}
