/*
 * Shows a file dialog through the prompt service, starting in the project's FilePath folder group,
 * and afterwards stores the chosen file's folder back in that group. Only the first returned file
 * is used.
 */
#include "WatchFileChoice.h"

#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"

#include <filesystem>

CKWStr AskWatchFile(bool save, const CKWStr& filter, const char16_t* extension) {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return {};
    KWFileRequest request;
    request.save = save;
    SendAsHost(u"KWFolder", u"/GetFolderGroup, FilePath", &request.folder);
    request.filter = filter;
    request.defaultExtension = extension;
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    // An empty first name is treated as a cancel.
    if (files.empty() || files.front().IsEmpty())
        return {};
    CKWStr file = files.front();
    // Only a save without an extension gets the default one appended: "list" with extension "wat"
    // becomes "list.wat".
    if (save && std::filesystem::path(file.Text()).extension().empty()) {
        file += u".";
        file += extension;
    }
    const std::u16string folder = std::filesystem::path(file.Text()).parent_path().u16string();
    CKWStr remembered(u"/SetFolderGroup, FilePath,");
    remembered += KWQuoted(folder).View();
    SendAsHost(u"KWFolder", remembered.c_str());
    return file;
}
