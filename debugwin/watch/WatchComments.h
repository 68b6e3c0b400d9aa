// The comments of the watch window's symbols, kept by the target component by name: the comment list
// (CKWCommentListWin, its rows and buttons) and the comment dialog's model (CCommentSetting). Names may
// hold commas ("arr[1,2]", "'a,b.c'::x"); comments may not, so a "name,comment" line splits at its last
// comma.
#pragma once

#include "core/KWStr.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

struct KWCommentRow {
    CKWStr name;
    CKWStr comment;
};

// KWSETWATCH /GETCOMMENT's answer: one row per line, each split at its last comma.
std::vector<KWCommentRow> ParseCommentLines(std::u16string_view text);

// The comment dialog: a name (fixed when a node's comment is edited) and its comment.
class CCommentSetting {
public:
    // Sends the comment for the name; false with the component's reason.
    using Sender = std::function<bool(const CKWStr& name, const CKWStr& comment, CKWStr& why)>;

    CCommentSetting(CKWStr name, CKWStr comment, bool nameFixed, Sender send);

    const CKWStr& Name() const { return m_name; }
    const CKWStr& Comment() const { return m_comment; }
    bool NameFixed() const { return m_nameFixed; }
    // OK: a comment with a comma is refused ("Comma_Notuse_In_Comment"), a name missing or a request
    // the component refuses says "Message_is_incorrect"; true when the comment was set (the dialog closes).
    bool Confirm(const CKWStr& name, const CKWStr& comment);

private:
    CKWStr m_name;
    CKWStr m_comment;
    bool m_nameFixed;
    Sender m_send;
};

// The comment list: what the component holds, and its buttons.
class CKWCommentListWin {
public:
    // Reads the rows again (KWSETWATCH  /GETCOMMENT).
    void Read();
    const std::vector<KWCommentRow>& Rows() const { return m_rows; }

    // The buttons; each reads the rows again after a change. Row indices out of range do nothing.
    void Add();
    void Edit(std::size_t row);
    void Delete(std::size_t row);
    void CsvOutput();
    void CsvInput();

    // A comment set or removed (empty) for a name.
    static bool SendByName(const CKWStr& name, const CKWStr& comment, CKWStr& why);

private:
    bool RunSetting(CCommentSetting& setting);
    CKWStr AskFile(bool save);

    std::vector<KWCommentRow> m_rows;
};

// A comment set or removed (empty) for a node's key (its in-place edit); false with the reason.
bool SendCommentByKey(int32_t key, const CKWStr& comment, CKWStr& why);
