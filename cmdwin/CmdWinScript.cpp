// $CmdWinScript(<message>[, <item>]): the command window's pop-up menu actions, called by the scripts
// of its definition ("CommandWin" in conf/CommandWin.xml).
#include "CommandProcessor.h"

#include "KWScriptSocket.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "frameworks/StaticListControl.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QFileInfo>

#include "core/KWNoCase.h"
#include "libs/script/ScriptCoreFunctions.h"

namespace {

// A macro line run as if typed.
void RunTyped(CCommandProcessor& processor, const CKWStr& line) { processor.RunLine(line, KWLineSource::Typed); }

} // namespace

int32_t CCommandProcessor::MenuScript(std::u16string_view message, std::u16string_view item, CKWStr& result) {
    CKWSock* socket = m_socket.get();
    const auto is = [&](const char16_t* name) { return NoCaseEqual{}(message, name); };
    if (is(u"MenuEnable")) {
        CKWStr answer;
        if (NoCaseEqual{}(item, u"StopMacro"))
            result = SendForResult(socket, u"KWCHECKMACROEXEC", u"", &answer) >= 0 && EqualsNoCase(answer.c_str(), u"True") ? u"1" : u"0";
        else if (NoCaseEqual{}(item, u"Symbol"))
            // No debugger to ask counts as the design phase.
            result = SendForResult(socket, u"KWGetBiosStatus", u"/DebugMode", &answer) >= 0 && !EqualsNoCase(answer.c_str(), u"DESIGN") ? u"1" : u"0";
        else
            result = u"1";
        return 1;
    }
    if (is(u"Reload"))
        Send(socket, u"DebugMode", u"/load");
    else if (is(u"Reset"))
        Send(socket, u"Reset", u"");
    else if (is(u"StopMacro"))
        Send(socket, u"KWMACROESC", u"");
    else if (is(u"Display"))
        RunTyped(*this, CKWStr(u"Dir"));
    else if (is(u"GoToEditor"))
        Send(socket, u"KWEditor", u"/SetFocus");
    else if (is(u"ReadMacro") || is(u"WriteMacro")) {
        IKWPrompt* prompt = KWPrompt();
        if (prompt == nullptr)
            return 1;
        const bool write = is(u"WriteMacro");
        KWFileRequest request;
        request.save = write;
        CKWStr folder;
        SendForResult(socket, u"KWFolder", u"/GetFolderGroup, FilePath", &folder);
        request.folder = folder;
        request.filter = write ? CKWStr(u"Macro files|*.mcr") : CKWStr(u"Macro and log files|*.mcr;*.log\tAll files|*");
        if (write)
            request.defaultExtension = u"mcr";
        const std::vector<CKWStr> files = prompt->AskFiles(request);
        if (files.empty())
            return 1;
        if (!write) {
            CKWStr remembered(u"/SetFolderGroup, FilePath,");
            remembered += ToKWStr(QFileInfo(ToQString(files.front())).absolutePath()).View(); // the file's folder
            Send(socket, u"KWFolder", remembered.c_str());
        }
        CKWStr line(write ? u"mlist> " : u"< ");
        line += KWQuoted(files.front().View()).View();
        Send(socket, u"KWMACROEXEC", line.c_str());
    } else if (is(u"Move")) {
        IKWPrompt* prompt = KWPrompt();
        const CKWDBAccess& db = KWDatabase();
        const CKWStr chosen = prompt == nullptr ? CKWStr()
                                                : prompt->AskFolder(CKWStrDic::Instance().Translate(u"Folder_Reference"),
                                                                    db.GetStr(db.Root(KWRoot::Proj), u"CurProjDir"));
        if (!chosen.IsEmpty()) {
            CKWStr line(u"CD ");
            line += KWQuoted(chosen.View()).View();
            Send(socket, u"KWMACROEXEC", line.c_str());
        }
    } else {
        return 0; // the framework's own services are the menu's item types
    }
    result = u"";
    return 1;
}

namespace {

int32_t CmdWinScript(void* object, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1)
        return 0;
    return static_cast<CCommandProcessor*>(object)->MenuScript(call->argv[0], call->argc > 1 ? call->argv[1] : u"", *result);
}

} // namespace

void CCommandProcessor::OfferMenuScript() {
    if (CStaticListControl* pane = m_pane.Pane())
        pane->Scope().SetCallBack(u"$CmdWinScript", &CmdWinScript, this);
}
