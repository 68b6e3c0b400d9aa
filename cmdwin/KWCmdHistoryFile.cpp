/*
 * Finds, reads and writes the file CommandLog.txt that holds the command window's history.
 * FindFile picks one of up to three places. Load feeds the file's lines, in file order, into a
 * CKWCmdHistory, and Save writes the history's lines back as UTF-8 after a byte order mark.
 */
#include "KWCmdHistoryFile.h"

#include "KWCmdHistory.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "project/KWProjectFiles.h"
#include "services/KWPath.h"
#include "services/KWProduct.h"
#include "services/KWUserConfFolder.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kwcmdhistory {

namespace {

constexpr char16_t kFormerCompany[] = u"Ostrell";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Ten thousand lines leave room for long ones; a wrong file never fills the memory.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

// Only an absolute folder counts, so an empty or relative one is never searched against the
// process's working folder.
bool Counts(const CKWStr& folder) { return folder.View().starts_with(u'/'); }

CKWStr InDocuments(const CKWStr& documents, std::u16string_view company) {
    CKWStr name(company);
    name += u"/KWX5/Conf/CommandLog.txt";
    return kwpath::Join(documents.View(), name.View());
}

} // namespace

CKWStr FindFile(const CKWStr& userDir, const CKWStr& documents) {
    CKWStr places[3];
    std::size_t count = 0;
    if (Counts(userDir))
        places[count++] = kwuserconf::FileIn(userDir.View(), u"CommandLog.txt");
    if (Counts(documents)) {
        places[count++] = InDocuments(documents, kKWCompanyName);
        places[count++] = InDocuments(documents, kFormerCompany);
    }
    // The first place that exists wins, with the user folder tried before the documents folders.
    // When none exists, the first candidate is returned. When no folder counts, the answer is
    // empty.
    for (std::size_t i = 0; i < count; ++i)
        if (kwproject::FileExists(places[i]))
            return places[i];
    return count > 0 ? places[0] : CKWStr();
}

bool Load(const CKWStr& file, CKWCmdHistory& history) {
    std::string bytes;
    // When the read fails, the history is left untouched and Load answers false.
    if (!ReadWholeFile(file.ToUtf8(), bytes, kMaxFileBytes))
        return false;
    std::string_view text = bytes;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // Add drops the oldest at the limit, so the newest lines of a long file are those kept.
    ForEachLine(text, [&](std::string_view read) {
        std::string line(read);
        // Removing every carriage return lets files with CRLF line ends load. Add then skips empty
        // lines and moves a repeated line to the end, so each text is held once.
        std::erase(line, '\r');
        history.Add(CKWStr(Utf8ToUtf16(line)));
    });
    return true;
}

bool Save(const CKWStr& file, const CKWCmdHistory& history) {
    std::string text(kByteOrderMark);
    for (const CKWStr& line : history.Lines()) {
        text += line.ToUtf8();
        text += '\n';
    }
    const std::string path = file.ToUtf8();
    std::error_code error;
    // The missing folders are created first. Their error is set aside, because ReplaceFile's
    // result already tells whether the save worked.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return ReplaceFile(path, text);
}

} // namespace kwcmdhistory
