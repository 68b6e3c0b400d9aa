// The command window's own statements that need no macros.
#include "CommandProcessor.h"

#include "FolderListing.h"
#include "KWScriptSocket.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QDateTime>

#include <cstdio>

int32_t CCommandProcessor::Bel(KWCmdLine&) {
    m_ctrl->Beep();
    return kKWDone;
}

// "<date> <time>   <DIR>  <name>" for a folder, ten blanks in place of "   <DIR>  " for a file; the
// mask ("*" when none) ignores case.
int32_t CCommandProcessor::Dir(KWCmdLine& line) {
    const CKWStr mask = line.arguments.IsEmpty() ? CKWStr(u"*") : CKWStr(WithoutQuotes(line.arguments.View()));
    QString text;
    for (const KWFolderEntry& entry : ListFolder(m_currentDir, mask.View())) {
        text += QDateTime::fromSecsSinceEpoch(entry.modified).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        text += entry.folder ? QStringLiteral("   <DIR>  ") : QString(10, u' ');
        text += ToQString(entry.name);
        text += u'\n';
    }
    line.result = ToKWStr(text);
    return kKWDone;
}

void CCommandProcessor::ShowWindowHelp() {
    KWCmdLine line;
    Help(line);
}

// The help of the command named, or the window's own page.
int32_t CCommandProcessor::Help(KWCmdLine& line) {
    CKWStr topic;
    if (!line.arguments.IsEmpty()) {
        LoadHelp();
        topic = m_help.Topic(line.arguments.View());
    }
    if (topic.IsEmpty())
        topic = CKWStrDic::Instance().Translate(u"HELP_CMD_HELP_DEFAULT");
    CKWStr request(u"/Topic=");
    request += CKWStrDic::Instance().Translate(u"HELP_CHM_FILENAME").View();
    request += topic.View();
    return Send(m_socket.get(), u"KWHelp", request.c_str());
}

int32_t CCommandProcessor::Ver(KWCmdLine& line) {
    const int32_t code = SendForResult(m_socket.get(), u"KWGetVersion", u"", &line.result);
    if (!EqualsNoCase(line.arguments.c_str(), u"/T") && !EqualsNoCase(line.arguments.c_str(), u"/Target"))
        return code;
    CKWStr target;
    const int32_t targetCode = SendForResult(m_socket.get(), u"KWGETBIOSVER", u"", &target);
    line.result += u"\n----------Target Information----------\n";
    // Without a target to answer, the line says so and fails.
    line.result += targetCode < 0 && target.IsEmpty() ? WindowText(u"CmdWin_NoTarget").View() : target.View();
    return targetCode < 0 ? targetCode : code;
}

// "!<prefix>" and "!!": the newest line of the history (beginning with the prefix). Typed, it is put
// into the input line to be edited; otherwise it runs. The line itself is not recorded: the line it
// brings back is.
int32_t CCommandProcessor::Repeat(KWCmdLine& line) {
    line.record = false;
    const std::optional<CKWStr> entry =
        m_history.Newest(line.id == kCmdRepeatLast ? std::u16string_view() : line.arguments.View());
    if (!entry) {
        line.result = WindowText(u"CmdWin_NoHistoryLine");
        return kKWRefused;
    }
    if (line.source == KWLineSource::Typed && m_ctrl->EditsInput()) {
        m_ctrl->SetInputText(*entry);
        return kKWDone;
    }
    return RunLine(*entry, line.source, &line.result, false);
}

// The local time with the lap since the last TIME; CLR starts the lap again, DATE prints the date.
int32_t CCommandProcessor::Time(KWCmdLine& line) {
    const auto now = std::chrono::steady_clock::now();
    if (EqualsNoCase(line.arguments.c_str(), u"CLR")) {
        m_lap = now;
        return kKWDone;
    }
    const QDateTime local = QDateTime::currentDateTime();
    if (EqualsNoCase(line.arguments.c_str(), u"DATE")) {
        line.result = ToKWStr(local.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        return kKWDone;
    }
    const int64_t lap = m_lap ? std::chrono::duration_cast<std::chrono::milliseconds>(now - *m_lap).count() : 0;
    m_lap = now;
    const QTime time = local.time();
    char text[96];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d  (LapTime= %lld.%03lld sec)", time.hour(), time.minute(),
                  time.second(), time.msec(), static_cast<long long>(lap / 1000), static_cast<long long>(lap % 1000));
    line.result = CKWStr::FromUtf8(text);
    return kKWDone;
}

int32_t CCommandProcessor::Prompt(KWCmdLine& line) {
    if (line.arguments.IsEmpty())
        return kCmdMissingArgument;
    SetPromptText(line.arguments);
    return kKWDone;
}

// Without a folder, the current one; with one, it becomes current and the others are told.
int32_t CCommandProcessor::ChangeDir(KWCmdLine& line) {
    if (line.arguments.IsEmpty()) {
        line.result = m_currentDir;
        return kKWDone;
    }
    if (SetCurrentDir(line.arguments, true))
        return kKWDone;
    line.result = WindowText(u"CmdWin_NoFolder", line.arguments.View());
    return kKWRefused;
}

int32_t CCommandProcessor::Cls(KWCmdLine&) {
    m_ctrl->Clear();
    return kKWDone;
}

int32_t CCommandProcessor::Comment(KWCmdLine&) { return kKWDone; }

// Q and EXIT ask as closing the studio does; Q! and EXIT! close without questions.
int32_t CCommandProcessor::Quit(KWCmdLine& line) {
    m_runner.Abort();
    return Send(m_socket.get(), u"KWExit", line.name.View().ends_with(u'!') ? u"/Silent" : u"");
}
