/*
 * Registers the build component's commands and notices on Attach and dispatches each by its number
 * in Receive. The three subscribed notices are answered before any argument is read. Every other
 * command first has its "/ProjId=" resolved, and a bad one refuses the request. Per-project lock
 * and stale flags live in m_projects, keyed by project key: MarkStale sets the flag, and a
 * successful WriteMakefile clears it. Detach takes everything down in the reverse of Attach's
 * order.
 */
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildDialogs.h"
#include "BuildProject.h"
#include "BuildRun.h"
#include "BuildSeries.h"
#include "MakefileWriter.h"
#include "Toolchain.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"

using namespace kwbuild;

namespace {

// The values follow from position, kMakefile 0x7900 up to kSettingDlgShow 0x790B, so inserting a
// name shifts every number after it.
enum Command : int32_t {
    kMakefile = 0x7900,
    kBuildSet,
    kBuildFunc,
    kBuild,
    kRebuild,
    kClean,
    kCompile,
    kCloseAllThread,
    kChangeProjectSrc,
    kOpenProject,
    kEnvTxtItem,
    kSettingDlgShow,
};

} // namespace

CBuildSock::CBuildSock() : CKWSock(u"KWBuild") {}

CBuildSock::~CBuildSock() = default;

void CBuildSock::Attach() {
    // Each command is registered in the "KWBuild" group with its number offset by
    // kKWCommandNumberBase, so the usage text and the enum value travel together.
    const auto command = [this](const char16_t* name, const char16_t* usage, Command number) {
        RegisterCommand(this, name, usage, kKWCommandNumberBase + uint32_t(number), 1, u"KWBuild");
    };
    command(u"KWMakefile",
            u"KWMakefile {/Lock | /Unlock | /Gen | /IsStale | /GetMakefileName} [,/ProjId=<id>]\nKWMakefile /Create,\"<file>\"\n"
            u"KWMakefile {/Add | /Delete},\"<file>\"\nKWMakefile {/SetCurrent | /Duplicate},/Name=\"<file>\"\nKWMakefile /rename,\"<old>\",\"<new>\"",
            kMakefile);
    command(u"KWBuildSet",
            u"KWBuildSet /GetLIBFILES\nKWBuildSet /SetLIBFILES,\"<files, one per line>\"\nKWBuildSet /GetDirs[,/ProjId=<id>] => <folders, one per line>\n"
            u"KWBuildSet /ClearLocalOpt,<file>[,/ProjId=<id>]\nKWBuildSet /IsNoMake\nKWBuildSet /GetMakeFileInfo,/ProjId=<id>,<value>\n"
            u"KWBuildSet /IsUserMakeTool\nKWBuildSet {/GetCCVersion | /GetBuiltinCCPath}",
            kBuildSet);
    command(u"KWBuildFunc",
            u"KWBuildFunc /IsBuilding => true | false\nKWBuildFunc /Wait => <project>,<id>,<key>,{Succeeded | Failed | Cancelled},<errors>,<warnings>\nKWBuildFunc /GetBuildErr\nKWBuildFunc /LogJump,<line> => "
            u"<file>,<line>\nKWBuildFunc /GetLog\nKWBuildFunc /CloseAllThread",
            kBuildFunc);
    command(u"Build", u"Build [/ProjId=<id>]\nBuild /All\nBuild /ESC", kBuild);
    command(u"Rebuild", u"Rebuild [/ProjId=<id>]", kRebuild);
    command(u"Clean", u"Clean [/ProjId=<id>]", kClean);
    command(u"Compile", u"Compile <file>[,<folder>][,/ProjId=<id>]", kCompile);
    command(u"KWGetEnvTxtItem", u"KWGetEnvTxtItem CPU CORE => M3 | M4 | M0", kEnvTxtItem);
    command(u"KWSettingDlg_Show",
            u"KWSettingDlg_Show CompOpt,,[/FileName=<file>,/FileType=<type>,]/ProjName=<project>\nKWSettingDlg_Show EnvirSet,,/ProjName=<project>",
            kSettingDlgShow);
    // The notices are subscribed with their bare enum numbers, not offset like the commands.
    OfferNotification(this, u"KWNotifyBuildEnd", u"KWNotifyBuildEnd <project>,<id>,<key>,{Succeeded | Failed | Cancelled},<errors>,<warnings>",
                      0, u"KWBuild");
    SubscribeNotification(this, u"KWNotifyCloseAllThread", uint32_t(kCloseAllThread));
    SubscribeNotification(this, u"KWNotifyChangeProjectSrc", uint32_t(kChangeProjectSrc));
    SubscribeNotification(this, u"KWNotifyOpenProject", uint32_t(kOpenProject));
    // The tool chain is made before the dialogs because they keep a reference to it. Their
    // callback routes any settings store to MarkStale, so the next /IsStale answers true.
    m_toolchain = std::make_unique<CToolchainVersion>();
    m_dialogs = std::make_unique<CBuildDialogs>(this, *m_toolchain, [this](int32_t projectKey) { MarkStale(projectKey); });
}

void CBuildSock::Detach() {
    // The dialogs go before the tool chain they reference, and Cancel runs before the runs it
    // stops are freed.
    m_dialogs.reset(); // their code leaves with the component
    Cancel();
    m_runs.clear(); // a run still going is ended here
    m_retired.clear();
    m_toolchain.reset(); // and the compiler's answer, still asked or not
}

// A null argument pointer is read as an empty text, so every form below sees at least "".
int32_t CBuildSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    result.Clear();
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    // The notices subscribed to: their texts are the project layer's, their project the request's.
    switch (number) {
    case kCloseAllThread: Cancel(); return kKWDone;
    case kChangeProjectSrc:
        // Only marked: the host asks for /Gen once its changes are done.
        if (const int32_t projectKey = ProjectKeyOf(projectId); projectKey != 0)
            MarkStale(projectKey);
        return kKWDone;
    case kOpenProject:
        // "<name>, <id>, <key>": the project file's makefile entries meet the folder it was opened in.
        if (const int32_t projectKey = ProjectKeyOf(projectId); projectKey != 0)
            for (const CKWStr& why : ProjectOpened(projectKey))
                Send(this, u"KWAddCmdLog", why.c_str());
        return kKWDone;
    default: break;
    }
    // A "/ProjId=" that names no id is refused: falling back to the current project would act on the
    // wrong one.
    const std::optional<int32_t> project = NumberOption(text, u"/ProjId", projectId, result);
    // The refusal's text is whatever NumberOption left in result.
    if (!project)
        return kKWRefused;
    switch (number) {
    case kMakefile: return Makefile(text, result, *project);
    case kBuildSet: return BuildSet(text, result, *project);
    case kBuildFunc: return BuildFunc(text, result, *project);
    case kBuild:
        // "/ESC" cancels before any project is checked. "/all" builds the list, and anything else
        // is make with the target "all".
        if (FormOf(text) == u"/esc") {
            Cancel();
            return kKWDone;
        }
        if (FormOf(text) == u"/all")
            return BuildAll(result);
        return MakeForm(text, *project, {QStringLiteral("all")}, result);
    // "-B" makes make remake every target whether or not it is out of date.
    case kRebuild: return MakeForm(text, *project, {QStringLiteral("-B"), QStringLiteral("all")}, result);
    case kClean: return MakeForm(text, *project, {QStringLiteral("clean")}, result);
    case kCompile: return Compile(text, result, *project);
    case kEnvTxtItem: return EnvTxtItem(text, result, *project);
    // The raw projectId is passed, not the resolved one, because Show finds the project itself
    // from /ProjName, then /ProjId, then this id.
    case kSettingDlgShow: return m_dialogs->Show(text, projectId, result);
    default: return kKWUnknown;
    }
}

std::optional<KWWrittenMakefile> CBuildSock::WriteMakefile(int32_t projectId, CKWStr& why) {
    std::optional<KWWrittenMakefile> written = WriteProjectMakefile(this, projectId, why);
    if (written)
        m_projects[ProjectKeyOf(projectId)].stale = false;
    return written;
}

int32_t CBuildSock::EnvTxtItem(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const std::u16string item = FormOf(arguments);
    // Only the item "CPU CORE" is known; anything else is refused with the text as given.
    if (item != u"cpu core") {
        result = Message(u"Build_Unknown_Item", TrimBlanks(arguments));
        return kKWRefused;
    }
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0) {
        result = Message(u"Build_No_Project");
        return kKWRefused;
    }
    // The core comes from the project's series through its CPU flags. A series with no known core
    // is refused with the series named.
    const CKWStr series = KWDatabase().GetStr(projectKey, u"ProjSeries");
    const std::optional<CKWStr> core = CoreOf(CpuFlagsOf(series));
    if (!core) {
        result = Message(u"Build_No_Core", series.View());
        return kKWRefused;
    }
    result = *core;
    return kKWDone;
}
