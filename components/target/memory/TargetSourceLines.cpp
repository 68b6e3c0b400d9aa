/*
 * Maps a code address to its source file and line, sets the folders GDB searches for sources, and
 * resolves a short source name to an absolute path. Each of these works through MI commands on the
 * CTargetSession singleton, and FullPathOf also checks files with Qt. FullPathOf tries the name
 * itself, then each given folder in order, and then GDB's list of the program's sources.
 */
#include "components/target/memory/TargetSourceLines.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include <QDir>
#include <QFileInfo>

namespace kwtarget {

namespace {

bool IsFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// Matches the whole path, or a path ending in '/' followed by the name, so "main.c" matches
// "/src/main.c" but not "/src/domain.c".
bool EndsWithName(std::string_view path, std::string_view name) {
    return path == name || (path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/');
}

} // namespace

std::optional<KWSourceLine> LineOf(uint64_t address, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    // Mixed source and instructions of the one instruction there: its line carries the file.
    const std::string start = HexAddress(address);
    // The range from address to address + 1 holds only the instruction that starts at address.
    const KWMiResult answer = CTargetSession::Instance().Command("-data-disassemble -s " + start + " -e " +
                                                                 HexAddress(address + 1) + " -- 4");
    const kwmi::Value* lines = answer.done ? answer.results.Find("asm_insns") : nullptr;
    // Only the first source line entry is used.
    const kwmi::Value* line = lines != nullptr ? lines->Find("src_and_asm_line") : nullptr;
    const std::string_view file = line != nullptr ? line->Text("fullname") : std::string_view();
    // atoi gives 0 for a missing or non-numeric line, and the check below rejects that.
    const int number = line != nullptr ? std::atoi(std::string(line->Text("line")).c_str()) : 0;
    if (file.empty() || number <= 0) {
        // GDB's message is added only when the command itself failed.
        error = CalcMessage(u"Mem_No_Line", Utf8ToUtf16(answer.done ? start : start + ": " + answer.message));
        return std::nullopt;
    }
    return KWSourceLine{std::string(file), number};
}

bool SetSourceFolders(const std::vector<std::string>& folders, std::u16string& error) {
    if (!CTargetSession::Instance().Connected()) {
        error = CalcMessage(u"Target_Not_Connected");
        return false;
    }
    // -r first: GDB's own entries stay, the project's replace those it had before. GDB splits each
    // argument at ':' with no way to quote one, so a folder holding ':' is left out and named.
    std::string command = "-environment-directory -r";
    // Folders left out are joined with ", " for the message.
    std::string leftOut;
    for (const std::string& folder : folders) {
        if (folder.find(':') != std::string::npos)
            leftOut += (leftOut.empty() ? "" : ", ") + folder;
        else
            command += " " + kwmi::Quote(folder);
    }
    const KWMiResult answer = CTargetSession::Instance().Command(command);
    if (!answer.done)
        error = CalcMessage(u"Mem_Source_Path", Utf8ToUtf16(answer.message));
    else if (!leftOut.empty())
        error = CalcMessage(u"Mem_Source_Colon", Utf8ToUtf16(leftOut));
    // A folder left out makes the call fail even though the remaining folders were applied.
    return answer.done && leftOut.empty();
}

std::optional<std::string> FullPathOf(const std::string& name, const std::vector<std::string>& folders, std::u16string& error) {
    if (name.empty()) {
        error = CalcMessage(u"Mem_Missing_Name");
        return std::nullopt;
    }
    // An absolute name is accepted at once only when it is an existing file; otherwise the folders
    // are tried.
    if (QDir::isAbsolutePath(QString::fromStdString(name)) && IsFile(name))
        return name;
    for (const std::string& folder : folders) {
        const std::string candidate = QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(name)).toStdString();
        if (IsFile(candidate))
            return QDir::cleanPath(QString::fromStdString(candidate)).toStdString();
    }
    // GDB is asked only while connected; otherwise the search goes straight to not found.
    if (CTargetSession::Instance().Connected()) {
        const KWMiResult answer = CTargetSession::Instance().Command("-file-list-exec-source-files");
        // The first listed source whose full name ends in the name, or whose own file entry equals
        // it, wins.
        if (const kwmi::Value* files = answer.done ? answer.results.Find("files") : nullptr)
            for (const kwmi::Value& file : files->items)
                if (const std::string_view full = file.Text("fullname");
                    !full.empty() && (EndsWithName(full, name) || file.Text("file") == name))
                    return std::string(full);
    }
    error = CalcMessage(u"Mem_Source_Not_Found", Utf8ToUtf16(name));
    return std::nullopt;
}

} // namespace kwtarget
