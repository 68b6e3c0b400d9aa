// The build's settings dialogs without their windows: what a KWSettingDlg_Show request names, the
// values a page shows, and storing them: each page's values are checked by the rules the makefile is
// written with, stored only when all pass, and the project's makefile is then stale. Tests drive it
// without a display.
#pragma once

#include "BuildOptions.h"
#include "BuildProject.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CKWSock;

enum class KWSettingsPage {
    Compiler,    // "CompOpt": the project's compiler and linker settings
    FileOptions, // "CompOpt" with /FileName=: one file's own options
    Environment, // "EnvirSet": the makefile, the program, the libraries, the tool chain
};

struct KWSettingsRequest {
    KWSettingsPage page = KWSettingsPage::Compiler;
    int32_t projectId = 0;
    int32_t projectKey = 0;
    CKWStr projectName;
    KWSourceEntry file; // FileOptions
    CKWStr fileType;    // FileOptions, as the tree sends it
};

struct KWEnvironmentSettings {
    CKWStr makefileName;
    CKWStr makefileFolder; // absolute, or relative to the project folder (empty: that folder)
    CKWStr programName;    // "ExFileName"
    CKWStr libraries;      // one per line
    CKWStr toolFolder;     // shown, never stored (the compiler's version the dialog asks the component)
};

class CBuildSettingsModel {
public:
    // The request of the arguments "<page>,,[/FileName=<file>,/FileType=<type>,][/ProjName=<project>]"
    // (no /ProjName: /ProjId=, else the request's project, else the current one). kKWUnknown for a page
    // that is not the build's, kKWRefused with why for a project or file that is not there.
    static int32_t Read(CKWSock* sender, std::u16string_view arguments, int32_t projectId, KWSettingsRequest& request, CKWStr& why);

    // sender asks the project layer for files; changed is told the key of a project whose settings a
    // store changed.
    CBuildSettingsModel(CKWSock* sender, KWSettingsRequest request, std::function<void(int32_t projectKey)> changed);

    const KWSettingsRequest& Request() const { return m_request; }
    // The same for requests of the same page, project and file.
    std::u16string Identity() const;

    KWCompilerSettings Compiler() const;
    bool StoreCompiler(const KWCompilerSettings& settings, CKWStr& why);
    CKWStr FileOptions() const;
    // Empty options remove the file's own.
    bool StoreFileOptions(const CKWStr& options, CKWStr& why);
    KWEnvironmentSettings Environment() const;
    bool StoreEnvironment(const KWEnvironmentSettings& settings, CKWStr& why);

private:
    // Whether the project (and the file) are still open; why says what went.
    bool StillThere(CKWStr& why);

    CKWSock* m_sender;
    KWSettingsRequest m_request;
    std::function<void(int32_t)> m_changed;
};
