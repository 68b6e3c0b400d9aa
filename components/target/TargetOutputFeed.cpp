/*
 * Buffers the board's serial bytes from the session and delivers finished lines to the
 * TargetOutput pane in timed batches. The constructor hooks the session's serial callbacks and two
 * single-shot timers. Take feeds bytes into m_output and arms the timers, and Deliver, run by
 * either timer, drains the new lines. Stop unhooks the callbacks, and the destructor calls it so
 * the session cannot call into a destroyed feed.
 */
#include "components/target/TargetOutputFeed.h"
#include "components/target/session/TargetSession.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "services/KWMainWindow.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char16_t kPane[] = u"TargetOutput";

CTargetSession& Session() { return CTargetSession::Instance(); }

} // namespace

CTargetOutputFeed::CTargetOutputFeed(CKWSock* sock) : m_sock(sock) {
    m_delivery.setSingleShot(true);
    m_delivery.setInterval(kDeliveryMs);
    QObject::connect(&m_delivery, &QTimer::timeout, [this] { Deliver(); });
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    // This fires only after kQuietMs with no bytes, because each chunk that leaves a line open
    // restarts it. Ending the line lets Deliver show it.
    QObject::connect(&m_quiet, &QTimer::timeout, [this] {
        m_output.EndOpenLine();
        Deliver();
    });
    Session().onSerialBegins = [this] { Begin(); };
    Session().onSerial = [this](std::string_view bytes) { Take(bytes); };
}

CTargetOutputFeed::~CTargetOutputFeed() { Stop(); }

void CTargetOutputFeed::Begin() {
    Clear();
    Send(m_sock, u"KWShowListView", kPane);
}

void CTargetOutputFeed::Clear() {
    m_delivery.stop();
    m_quiet.stop();
    m_output.Clear();
    Send(m_sock, u"KWListViewClearLine", kPane);
}

void CTargetOutputFeed::Stop() {
    m_delivery.stop();
    m_quiet.stop();
    Session().onSerialBegins = nullptr;
    Session().onSerial = nullptr;
}

bool CTargetOutputFeed::Type(std::u16string_view text) {
    std::string bytes = Utf16ToUtf8(text);
    bytes += '\r';
    return Session().WriteSerial(bytes);
}

void CTargetOutputFeed::Take(std::string_view bytes) {
    m_output.Take(bytes);
    if (m_output.HasOpenLine())
        m_quiet.start();
    else
        m_quiet.stop();
    // A running delivery timer is not restarted, so lines that arrive within its 50 ms join the
    // same batch.
    if (m_output.HasNewLines() && !m_delivery.isActive())
        m_delivery.start();
}

void CTargetOutputFeed::Deliver() {
    m_delivery.stop();
    if (!m_output.HasNewLines())
        return;
    CTargetOutput::NewLines taken = m_output.TakeNewLines();
    if (taken.leftOut > 0) {
        CKWStr note = CKWStrDic::Instance().Translate(u"TargetOutput_LeftOut");
        note += u" ";
        // AppendInt takes an int32_t, so a larger count is clamped to INT32_MAX.
        note.AppendInt(int32_t(std::min<std::size_t>(taken.leftOut, INT32_MAX)));
        taken.lines.insert(taken.lines.begin(), note);
    }
    CKWStr text(kPane);
    text += u",";
    // One message carries the whole batch: the pane name, a comma, then the lines joined by CRLF,
    // as in "TargetOutput,a\r\nb".
    for (std::size_t i = 0; i < taken.lines.size(); ++i) {
        if (i > 0)
            text += u"\r\n";
        text += taken.lines[i].View();
    }
    Send(m_sock, u"KWListViewAddStr", text.c_str());
    if (KWMainWindowInSight())
        return;
    // The console shows them in its command window, each saying where it came from.
    CKWStr prefix = CKWStrDic::Instance().Translate(u"TargetOutput_Caption");
    prefix += u": ";
    for (const CKWStr& line : taken.lines) {
        CKWStr printed = prefix;
        printed += line.View();
        Send(m_sock, u"KWAddCmdLog", printed.c_str());
    }
}
