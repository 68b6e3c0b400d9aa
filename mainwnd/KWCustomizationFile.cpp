/*
 * Reads the user's customization file into the emptied Customize root at start-up and writes that
 * root back to the file. The file name is built from the user name in a folder below the user
 * directory. When that file is missing, the same name in the former maker's folder is tried. After
 * loading, missing defaults for window toolbars and the debug-position setting are filled in and
 * the modification flag is cleared. Save only ensures the folder exists and writes the XML.
 */
#include "KWCustomizationFile.h"

#include "core/KWFile.h"
#include "project/KWProjectFiles.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"
#include "services/KWUserConfFolder.h"

#include <cstdio>
#include <filesystem>

namespace kwcustomize {

namespace {

constexpr char16_t kFormerCompany[] = u"Ostrell";

// The name carries the project user's name, so each user keeps a separate file in the same folder.
CKWStr FileIn(const CKWStr& userDir) {
    CKWStr name(u"KWX5Customize_");
    name += kwproject::UserName().View();
    name += u".conf";
    return kwuserconf::FileIn(userDir.View(), name.View());
}

// Windows whose own toolbar is shown unless the user hid it, in the order they are listed.
void AddWindowToolBarDefaults() {
    const CKWDBAccess& db = KWDatabase();
    // A nonzero id means the key exists; the user's entries are then left alone, and no defaults
    // are added even for windows missing from it.
    if (db.GetKeyIdByName(db.Root(KWRoot::Customize), u"WindowToolBar") != 0)
        return;
    const int32_t windows = db.GetKeyIdByName(db.Root(KWRoot::Customize), u"WindowToolBar", true);
    const struct {
        const char16_t* name;
        const char16_t* shown;
    } defaults[] = {{u"Project_Tree", u"true"},  {u"CommandWin", u"false"},        {u"BuildWin", u"false"},
                    {u"ErrorWin", u"true"},      {u"SearchResult", u"true"},      {u"RegWin", u"true"},
                    {u"DisasmWin", u"true"},     {u"MemWin", u"true"},            {u"RammonWin", u"true"},
                    {u"TraceWin", u"true"},      {u"StackWin", u"true"},          {u"BackTraceWin", u"true"},
                    {u"Debug_Source_Tree", u"true"}, {u"WatchWin", u"true"},      {u"LocalWin", u"true"},
                    {u"Software_Break_list", u"true"}, {u"Event_list", u"true"}, {u"Console", u"true"}};
    for (const auto& window : defaults) {
        // Each window gets its own key under WindowToolBar, holding its name and whether its
        // toolbar shows.
        const int32_t entry = db.GetKeyIdByName(windows, window.name, true);
        db.SetValue(entry, u"name", window.name);
        db.SetValue(entry, u"showtoolbar", window.shown);
    }
}

// Debugging shows its own arrangement (the Debug toolbar of its start-up layout) unless the user says
// otherwise.
void AddGeneralDefaults() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t general = db.GetKeyId(u"\\DB_Customize\\Customize\\General", true);
    // Only a missing value is filled, so a value the user set, even "0", stays.
    if (!db.HasValue(general, u"SaveDebugPosition"))
        db.SetValue(general, u"SaveDebugPosition", u"1");
}

} // namespace

CKWStr FilePath() { return FileIn(KWDatabase().GetAppStr(u"UserDir")); }

CKWStr FormerFilePath() {
    std::u16string userDir(KWDatabase().GetAppStr(u"UserDir").View());
    const std::u16string company = u"/Corvane/";
    // Only the last occurrence of the folder name is swapped. at + 1 and size - 2 replace the name
    // between its two slashes and keep both. A user directory without that name is used unchanged.
    if (const auto at = userDir.rfind(company); at != std::u16string::npos)
        userDir.replace(at + 1, company.size() - 2, kFormerCompany);
    return FileIn(CKWStr(userDir));
}

CKWStr Load() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t customize = db.Root(KWRoot::Customize);
    // Emptied first so nothing from an earlier load mixes with the file's content.
    db.EmptyKey(customize);
    CKWStr file = FilePath();
    if (!kwproject::FileExists(file))
        file = FormerFilePath();
    CKWStr message;
    if (kwproject::FileExists(file) && !db.LoadXMLFile(customize, file.c_str())) {
        // Emptied again so the session starts from an empty root plus the defaults.
        db.EmptyKey(customize);
        // Kept aside before the end of the session writes a new file over it.
        CKWStr kept = FilePath();
        // The copy is named after our path even when the former location was the one read.
        kept += u".bad";
        std::string content;
        // ReplaceFile writes the copy only when the bad file's bytes could be read.
        if (ReadWholeFile(file.ToUtf8(), content))
            ReplaceFile(kept.ToUtf8(), content);
        message = u"The customization file could not be read and was kept as ";
        message += kept.View();
        message += u"; the studio starts with the default customization.";
    }
    AddWindowToolBarDefaults();
    AddGeneralDefaults();
    // Cleared after the defaults are added, so neither loading nor the defaults count as a
    // modification.
    db.SetModFlag(customize, false);
    return message;
}

bool Save() {
    const CKWStr file = FilePath();
    std::error_code error;
    // The error code keeps create_directories from throwing; a failure is ignored here and the
    // write is still tried.
    std::filesystem::create_directories(std::filesystem::path(file.ToUtf8()).parent_path(), error);
    return KWDatabase().SaveXMLFile(KWDatabase().Root(KWRoot::Customize), file.c_str());
}

} // namespace kwcustomize
