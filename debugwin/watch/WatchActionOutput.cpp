// CWatchActions' output file: a record of the shown values at every real-time refresh, its settings
// and the output type the popup chooses.
#include "WatchActions.h"

#include "WatchDialogs.h"
#include "WatchText.h"

#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <chrono>

namespace {

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void CWatchActions::OutputStarted() { m_output.Start(NowMilliseconds()); }

void CWatchActions::OutputStopped() { m_output.Stop(); }

void CWatchActions::Record() {
    KWWatchOutputSettings settings = KWWatchOutputSettings::Read();
    if (!settings.On())
        return;
    const KWWatchColumns columns = WatchTreeColumns(
        m_window, settings.outputType == CKWStr(u"All") ? KWWatchNodes::All : KWWatchNodes::Shown);
    CKWStr why;
    if (!m_output.Write(settings, columns.names, columns.values, NowMilliseconds(), why)) {
        // No user waits on a tick: the status bar says it, and output stops.
        CKWStr message(u"/Error,");
        message += CKWStrDic::Instance().Translate(u"WatchWin_Output_Failed").View();
        message += u" ";
        message += why.View();
        SendAsHost(u"KWStatusBar", message.c_str());
        settings.continueOutput = false;
    }
    if (settings.continueOutput)
        return;
    settings.outputType = u"None"; // one record only
    settings.Store();
}

void CWatchActions::SetOutputType(const char16_t* type) {
    KWWatchOutputSettings settings = KWWatchOutputSettings::Read();
    settings.outputType = type;
    settings.Store();
}

void CWatchActions::OutputSettings() {
    const auto& run = WatchDialogRunners().outputSettings;
    KWWatchOutputSettings settings = KWWatchOutputSettings::Read();
    if (run && run(settings))
        settings.Store();
}
