/*
 * The message log registers KWMsgLog and keeps its settings (width, file, filter) from /Col,
 * /Fileout and /CmdFilter. On /Start it opens a fresh file and gives the bus KWMsgLogMonitor's
 * address through KWSetMonitor. The bus then calls that function for each request and answer, and
 * it forwards to the instance in g_log, whose Write formats one timestamped, indented line. Close
 * clears the monitor with "0" and closes the file; it runs on /Close, on Detach, before each
 * /Start and in the destructor.
 */
#include "MsgLogSock.h"

#include "core/KWBusClient.h"
#include "core/KWFileAppend.h"
#include "core/KWFunctionAddress.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "services/KWFolders.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QDir>
#include <QStandardPaths>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {

// The number Receive answers; the registration adds kKWCommandNumberBase to it.
constexpr int32_t kLogCommand = 0x7800;
// The instance the free monitor function forwards to: set by each constructor, and cleared only by
// the destructor of the instance it still names.
CMsgLogSock* g_log = nullptr;

// A text on one line: line breaks and tabs written as \n, \r, \t, cut at width characters (0: all).
std::string OneLine(const char16_t* text, std::size_t width) {
    std::u16string flat;
    // A null text counts as empty, so the answer is an empty line part.
    for (const char16_t* c = text != nullptr ? text : u""; *c != 0; ++c) {
        // The width is checked before each character, and an escape adds two characters. With
        // width 3, "ab\ncd" becomes "ab\n..." (four characters before the dots), while "abc" stays
        // "abc" because the loop ends before the check.
        if (width != 0 && flat.size() >= width) {
            flat += u"...";
            break;
        }
        switch (*c) {
        case u'\n': flat += u"\\n"; break;
        case u'\r': flat += u"\\r"; break;
        case u'\t': flat += u"\\t"; break;
        default: flat += *c;
        }
    }
    return Utf16ToUtf8(flat);
}

// A refusal's message: the dictionary's text of name, then the detail when there is one.
int32_t Refuse(CKWStr& result, const char16_t* name, std::u16string_view detail = {}) {
    // The result is kKWRefused, so callers can return the call directly.
    result = CKWStrDic::Instance().Translate(name);
    if (!detail.empty()) {
        result += u" ";
        result += detail;
    }
    return kKWRefused;
}

std::string Clock() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds come from the epoch count modulo 1000 and the rest from local time, giving for
    // example "09:05:03.042".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int(millis));
    return text;
}

} // namespace

// The bus calls this for every request while the log runs.
extern "C" KW_BUS_CALLABLE void KWMsgLogMonitor(const KWBusTraffic& traffic) {
    // Without a live instance, calls from the bus are dropped.
    if (g_log != nullptr)
        g_log->Write(traffic);
}

CMsgLogSock::CMsgLogSock() : CKWSock(u"KWMsgLog") { g_log = this; }

CMsgLogSock::~CMsgLogSock() {
    // Close runs before g_log is cleared, so the bus drops the monitor before the instance goes.
    Close();
    if (g_log == this)
        g_log = nullptr;
}

void CMsgLogSock::Attach() {
    RegisterCommand(this, u"KWMsgLog", u"KWMsgLog /Col,<n>\nKWMsgLog /Fileout,[/Desktop|/Document,]<file>\nKWMsgLog /CmdFilter,<name>,...\n"
                                       u"KWMsgLog /Start\nKWMsgLog /Close",
                    kKWCommandNumberBase + uint32_t(kLogCommand), 1, u"KWMsgLog");
}

void CMsgLogSock::Detach() { Close(); }

std::string CMsgLogSock::FileFor(std::u16string_view arguments) const {
    const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
    QString folder = QDir::homePath();
    int first = 1; // token 0 is /Fileout
    if (tokens.TokenIs(first, u"/Desktop")) {
        folder = ToQString(DesktopFolder()); // where the support log looks for its files
        ++first;
    } else if (tokens.TokenIs(first, u"/Document")) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        ++first;
    }
    // Blanks, quotes and blanks again are trimmed, and backslashes become slashes: '
    // "logs\run.txt" ' becomes logs/run.txt.
    QString name = QString::fromStdU16String(std::u16string(TrimBlanks(WithoutQuotes(TrimBlanks(tokens.GetToken(first))))));
    name.replace(u'\\', u'/');
    if (name.isEmpty())
        return {};
    // A relative name is joined to the folder and cleaned: "/Fileout,/Document,logs\run.txt" gives
    // <documents>/logs/run.txt, and ".." parts are resolved.
    const QString path = QDir::isAbsolutePath(name) ? name : QDir(folder).filePath(name);
    return QDir::cleanPath(path).toStdString();
}

int32_t CMsgLogSock::Start(CKWStr& result) {
    // Any earlier run is closed first, so a second /Start restarts with a new file and a new
    // monitor.
    Close();
    if (m_file.empty())
        m_file = QDir(QDir::homePath()).filePath(QStringLiteral("KWCommandLog.txt")).toStdString();
    // The part before the last slash is the folder: "/home/u/logs/run.txt" creates "/home/u/logs"
    // when it is missing.
    QDir().mkpath(QString::fromStdString(m_file).section(u'/', 0, -2));
    if (!m_log.Open(m_file, {.fresh = true}))
        return Refuse(result, u"MsgLog_Cannot_Open", CKWStr::FromUtf8(m_file + ": " + m_log.Failure().Text()).View());
    char address[32];
    // The monitor's address goes to the bus as hex text.
    std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(&KWMsgLogMonitor));
    if (Send(this, u"KWSetMonitor", CKWStr::FromUtf8(address).c_str()) != 0) {
        // Close also clears the monitor, because the file is open at this point.
        Close();
        return Refuse(result, u"MsgLog_No_Monitor");
    }
    return kKWDone;
}

void CMsgLogSock::Close() {
    if (!m_log.IsOpen())
        return;
    // The monitor is cleared before the file closes, so no Write reaches a file that is closing.
    Send(this, u"KWSetMonitor", u"0");
    m_log.Close();
}

void CMsgLogSock::Write(const KWBusTraffic& traffic) {
    if (!m_log.IsOpen() || traffic.name == nullptr)
        return;
    const std::u16string name = ToLowerAscii(traffic.name);
    // Names are compared in lower case, like the filter. The log's own command and the monitor
    // switch never appear.
    if (name == u"kwmsglog" || name == u"kwsetmonitor" || m_filter.count(name) != 0)
        return;
    std::string line = Clock();
    line += ' ';
    // Depth 1 is not indented, depth 3 gets four blanks, and depth 0 or below gets none.
    line.append(std::size_t(std::max(traffic.depth - 1, 0)) * 2, ' ');
    if (!traffic.answered) {
        // "=>" marks a posted request and "->" any other; answers start with "<-" and their code.
        line += traffic.mode == kKWModePost ? "=> " : "-> ";
        line += Utf16ToUtf8(traffic.name);
        if (traffic.arguments != nullptr && *traffic.arguments != 0) {
            line += ' ';
            line += OneLine(traffic.arguments, m_width);
        }
    } else {
        line += "<- ";
        line += std::to_string(traffic.code);
        if (traffic.result != nullptr && *traffic.result != 0) {
            line += ' ';
            line += OneLine(traffic.result, m_width);
        }
    }
    line += '\n';
    // One append per line: lines of nested requests never mix.
    m_log.Append(line);
}

int32_t CMsgLogSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    if (number != kLogCommand)
        return kKWUnknown;
    result.Clear();
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    const CKWTokenList tokens(arguments != nullptr ? arguments : u"", 0, u',');
    if (tokens.TokenIs(0, u"/Col")) {
        // Any negative value is refused; 0 keeps texts whole.
        const int32_t width = ParseWholeNumber(tokens.GetToken(1), 10, -1);
        if (width < 0)
            return Refuse(result, u"MsgLog_Bad_Width", TrimBlanks(tokens.GetToken(1)));
        m_width = std::size_t(width);
        return kKWDone;
    }
    if (tokens.TokenIs(0, u"/Fileout")) {
        // FileFor gets the whole text and splits it again, so /Desktop and /Document are read as
        // the second token.
        const std::string file = FileFor(text);
        if (file.empty())
            return Refuse(result, u"MsgLog_Missing_File");
        m_file = file;
        return kKWDone;
    }
    if (tokens.TokenIs(0, u"/CmdFilter")) {
        // The filter is replaced, not extended, and empty names are skipped, so "/CmdFilter" alone
        // keeps nothing out.
        m_filter.clear();
        for (int i = 1; i < tokens.Count(); ++i)
            if (const std::u16string_view word = TrimBlanks(tokens.GetToken(i)); !word.empty())
                m_filter.insert(ToLowerAscii(word));
        return kKWDone;
    }
    if (tokens.TokenIs(0, u"/Start"))
        return Start(result);
    if (tokens.TokenIs(0, u"/Close")) {
        Close();
        return kKWDone;
    }
    // An unknown form is refused with its trimmed text as the detail.
    return Refuse(result, u"MsgLog_Unknown_Form", TrimBlanks(text));
}
