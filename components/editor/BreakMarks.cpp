/*
 * Shows the debugger's breakpoints as line marks in editor documents and toggles a breakpoint on a
 * line. BreaksOf asks the debugger with KWBPCHECK for one file, and ReadFileBreaks parses the
 * answer. Refresh turns each breakpoint into one of four marks and shows them. Toggle clears every
 * breakpoint at the line, or sets one of the project's default kind. It reports the first failure
 * on the status bar and refreshes the open document at once.
 */
#include "BreakMarks.h"

#include "EditDocument.h"
#include "EditorDocuments.h"
#include "LineMarks.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "debugwin/disasm/DefaultBreakKind.h"
#include "services/KWCommandKit.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QMdiArea>

namespace {

KWLineMark MarkOf(const KWFileBreak& point) {
    if (point.hardware)
        return point.enabled ? KWLineMark::Hard : KWLineMark::HardDisabled;
    return point.enabled ? KWLineMark::Soft : KWLineMark::SoftDisabled;
}

} // namespace

std::vector<KWFileBreak> ReadFileBreaks(std::u16string_view answer) {
    std::vector<KWFileBreak> breaks;
    while (!answer.empty()) {
        // The `min` takes a last line without a newline as a whole line, and keeps the prefix
        // removal within the text.
        const std::size_t end = std::min(answer.find(u'\n'), answer.size());
        const CKWStr line(answer.substr(0, end));
        answer.remove_prefix(std::min(end + 1, answer.size()));
        const CKWTokenList fields(line.c_str(), 0, u',');
        const auto field = [&fields](int i) { return CKWStr(TrimBlanks(fields.GetToken(i))); };
        KWFileBreak point;
        point.line = ParseWholeNumber(field(0).c_str(), 10, 0);
        point.number = field(1);
        point.hardware = EqualsNoCase(field(2).c_str(), u"HARD");
        point.enabled = !EqualsNoCase(field(3).c_str(), u"DISABLED");
        point.typedLine = ParseWholeNumber(field(4).c_str(), 10, point.line);
        if (fields.Count() >= 4 && point.line > 0 && !point.number.IsEmpty() && (point.hardware || EqualsNoCase(field(2).c_str(), u"SOFT")))
            breaks.push_back(std::move(point));
    }
    return breaks;
}

std::vector<KWFileBreak> CBreakMarks::BreaksOf(const QString& path, int32_t projectId) const {
    CKWStr answer;
    const CKWStr arguments = CKWStr(u"/File,") += KWQuoted(path.toStdU16String()).View();
    if (SendForResult(m_sock, u"KWBPCHECK", arguments.c_str(), &answer, projectId) < 0)
        return {}; // no debugger, or none that knows: nothing to show
    return ReadFileBreaks(answer.View());
}

void CBreakMarks::Refresh(CEditDocument& document) {
    std::vector<KWLineMarkAt> marks;
    // An untitled document gets no marks, which clears any marks shown on it.
    if (!document.IsUntitled())
        for (const KWFileBreak& point : BreaksOf(document.Path()))
            marks.push_back({point.line, MarkOf(point)});
    ShowBreakMarks(document, marks);
}

void CBreakMarks::RefreshAll() {
    for (CEditDocument* document : m_documents.All())
        Refresh(*document);
}

int32_t CBreakMarks::Toggle(const QString& path, int line, int32_t projectId, CKWStr& reason) {
    int32_t code = kKWDone;
    // Every command is still sent, but only the first failure keeps its code and the debugger's
    // answer as the reason.
    const auto send = [&](const char16_t* command, const CKWStr& arguments) {
        CKWStr answer;
        const int32_t sent = SendForResult(m_sock, command, arguments.c_str(), &answer, projectId);
        if (sent < 0 && code >= 0) {
            code = sent;
            reason = answer;
        }
    };
    bool cleared = false;
    // A breakpoint matches on its line or on its typed line, so one the debugger moved can be
    // cleared from where it was set. Every match is cleared.
    for (const KWFileBreak& point : BreaksOf(path, projectId))
        if (point.line == line || point.typedLine == line) { // F9 again where it was set clears it
            send(point.hardware ? u"BHC" : u"BC", point.number);
            cleared = true;
        }
    // A new breakpoint is set only when nothing was cleared; its place is the quoted path, a colon
    // and the line.
    if (!cleared) {
        CKWStr place = KWQuoted(path.toStdU16String());
        place += u":";
        place.AppendInt(line);
        send(DefaultBreakKind(projectId) == KWBreakKind::Hardware ? u"BH" : u"BP", place);
    }
    if (code < 0) {
        // When the debugger gave no text, a translated message stands as the reason.
        if (reason.IsEmpty())
            reason = ToKWStr(TranslatedText(u"EditMark_Break_Not_Taken"));
        Send(m_sock, u"KWStatusBar", (CKWStr(u"/Error,") += reason.View()).c_str());
    }
    if (CEditDocument* document = m_documents.Find(path))
        Refresh(*document); // at once, whatever the debugger's notices do
    return code;
}
