/*
 * Builds the watch window's comment requests, sends them over the host socket, and reads the
 * component's comment list back. It also backs the comment dialog and the comment list's buttons.
 * Every request goes out through SendWatch as a KWSETWATCH form, and SendComment picks /SETCOMMENT
 * or /DELCOMMENT depending on whether the comment is empty. CCommentSetting::Confirm checks the
 * comment and then calls the Sender it was given, which is SendByName for the list. After a change
 * the list reads its rows again with /GETCOMMENT and ParseCommentLines, which splits each line at
 * its last comma; that is why a comment may hold no comma.
 */
#include "WatchComments.h"

#include "WatchDialogs.h"
#include "WatchFileChoice.h"

#include "core/KWText.h"
#include "debugwin/MemMessages.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

namespace {

constexpr const char16_t* kCsvFilter = u"(*.csv)|*.csv";

// KWSETWATCH with the Part's blank before the form's word.
bool SendWatch(const CKWStr& form, CKWStr& why) {
    CKWStr arguments(u" ");
    arguments += form.View();
    // A negative SendAsHost result is the only failure; why receives what came back, which Read
    // uses as the /GETCOMMENT answer.
    return SendAsHost(u"KWSETWATCH", arguments.c_str(), &why) >= 0;
}

// "/SETCOMMENT,<target>,<comment>", or "/DELCOMMENT,<target>" for an empty comment.
bool SendComment(std::u16string_view target, const CKWStr& comment, CKWStr& why) {
    // For target "/KEYID42" and comment "x" the form is "/SETCOMMENT,/KEYID42,x". With an empty
    // comment it is "/DELCOMMENT,/KEYID42". SendWatch then puts a blank in front of either form.
    CKWStr form(comment.IsEmpty() ? u"/DELCOMMENT," : u"/SETCOMMENT,");
    form += target;
    if (!comment.IsEmpty()) {
        form += u",";
        form += comment.View();
    }
    return SendWatch(form, why);
}

// SendCommentByKey and Confirm both apply this check before anything is sent.
bool HasComma(const CKWStr& text) { return text.View().find(u',') != std::u16string_view::npos; }

} // namespace

std::vector<KWCommentRow> ParseCommentLines(std::u16string_view text) {
    std::vector<KWCommentRow> rows;
    ForEachLine(text, [&rows](std::u16string_view line) {
        // A trailing CR is dropped so CRLF answers parse like LF ones, and blank lines make no
        // row.
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (line.empty())
            return;
        // Names may hold commas, so only the last comma splits: "arr[1,2],count" gives name
        // "arr[1,2]" and comment "count". A line with no comma becomes a name with an empty
        // comment, because substr(0, npos) takes the whole line.
        const std::size_t comma = line.rfind(u',');
        KWCommentRow row;
        row.name = line.substr(0, comma);
        if (comma != std::u16string_view::npos)
            row.comment = line.substr(comma + 1);
        rows.push_back(std::move(row));
    });
    return rows;
}

bool SendCommentByKey(int32_t key, const CKWStr& comment, CKWStr& why) {
    // This is refused before any request, and why gets the translated reason instead of a
    // component answer.
    if (HasComma(comment)) {
        why = CKWStrDic::Instance().Translate(u"Comma_Notuse_In_Comment");
        return false;
    }
    // Key 42 gives target "/KEYID42".
    CKWStr target(u"/KEYID");
    target.AppendInt(key);
    return SendComment(target.View(), comment, why);
}

// --- The comment dialog ---

CCommentSetting::CCommentSetting(CKWStr name, CKWStr comment, bool nameFixed, Sender send)
    : m_name(std::move(name)), m_comment(std::move(comment)), m_nameFixed(nameFixed),
      m_send(std::move(send)) {}

bool CCommentSetting::Confirm(const CKWStr& name, const CKWStr& comment) {
    if (HasComma(comment)) {
        kwmemmsg::ShowNamed(nullptr, u"Comma_Notuse_In_Comment", kwmemmsg::Kind::Warning);
        return false;
    }
    // A fixed name ignores what was typed and keeps the name the dialog was built with; otherwise
    // the typed name is trimmed of blanks.
    const CKWStr chosen = m_nameFixed ? m_name : CKWStr(TrimBlanks(name.View()));
    CKWStr why;
    // An empty name, a missing sender and a refused request all show the same error; the
    // component's why is not shown here.
    if (chosen.IsEmpty() || !m_send || !m_send(chosen, comment, why)) {
        kwmemmsg::ShowNamed(u"Comment", u"Message_is_incorrect", kwmemmsg::Kind::Error);
        return false;
    }
    // The stored name and comment change only after success, so a refused OK leaves the dialog as
    // it was.
    m_name = chosen;
    m_comment = comment;
    return true;
}

// --- The comment list ---

bool CKWCommentListWin::SendByName(const CKWStr& name, const CKWStr& comment, CKWStr& why) {
    return SendComment(name.View(), comment, why);
}

void CKWCommentListWin::Read() {
    CKWStr answer;
    // A failed request empties the list rather than keeping the old rows.
    m_rows = SendWatch(CKWStr(u"/GETCOMMENT"), answer) ? ParseCommentLines(answer.View())
                                                       : std::vector<KWCommentRow>();
}

bool CKWCommentListWin::RunSetting(CCommentSetting& setting) {
    const auto& run = WatchDialogRunners().commentSet;
    // With no runner registered nothing changes, and the rows are read again only after a change.
    const bool changed = run && run(setting);
    if (changed)
        Read();
    return changed;
}

void CKWCommentListWin::Add() {
    // Add opens with an empty, editable name, while Edit fixes the row's name.
    CCommentSetting setting(CKWStr(), CKWStr(), false, &SendByName);
    RunSetting(setting);
}

void CKWCommentListWin::Edit(std::size_t row) {
    if (row >= m_rows.size())
        return;
    CCommentSetting setting(m_rows[row].name, m_rows[row].comment, true, &SendByName);
    RunSetting(setting);
}

void CKWCommentListWin::Delete(std::size_t row) {
    if (row >= m_rows.size())
        return;
    CKWStr why;
    // Deleting sends an empty comment, which SendComment turns into /DELCOMMENT. The rows are read
    // again even when the request failed.
    if (!SendByName(m_rows[row].name, CKWStr(), why))
        kwmemmsg::Show(u"Comment", why, kwmemmsg::Kind::Error);
    Read();
}

void CKWCommentListWin::CsvOutput() {
    const CKWStr file = AskWatchFile(true, CKWStr(kCsvFilter), u"csv");
    // An empty file name means nothing was chosen, and no request is sent.
    if (file.IsEmpty())
        return;
    CKWStr form(u"/SAVECOMMENT,");
    form += file.View();
    CKWStr why;
    if (!SendWatch(form, why))
        kwmemmsg::Show(u"Comment", why, kwmemmsg::Kind::Error);
}

void CKWCommentListWin::CsvInput() {
    const CKWStr file = AskWatchFile(false, CKWStr(kCsvFilter), u"csv");
    if (file.IsEmpty())
        return;
    CKWStr form(u"/LOADCOMMENT,");
    form += file.View();
    CKWStr why;
    if (!SendWatch(form, why))
        kwmemmsg::Show(u"Comment", why, kwmemmsg::Kind::Error);
    // The rows are read again even when the load failed, so the list shows whatever the component
    // holds.
    Read();
}
