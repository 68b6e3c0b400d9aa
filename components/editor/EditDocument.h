// CEditDocument: one open document, the editor widget inside its tab of the main frame's document
// area. It knows its file, the encoding it was read in and the file's stamp at the last read or write;
// its title carries "*" while it is modified. Untitled documents have no file until saved as one.
#pragma once

#include "DocumentFile.h"
#include "RecoveryCopies.h"

#include <Qsci/qsciscintilla.h>

#include <QSet>

#include <string_view>

class CEditDocument : public QsciScintilla {
public:
    CEditDocument(const QString& untitledName, const QSet<QString>& userWords, QWidget* parent = nullptr);
    ~CEditDocument() override;

    // Reads the file into the document; error says why not (the document is then unchanged). A file
    // whose bytes are no text in the encoding is shown read-only, so that a save cannot spoil it.
    bool Load(const QString& path, int32_t encoding, QString& error);
    // Writes the document to path in its encoding and takes that name; a failure leaves it modified.
    bool SaveTo(const QString& path, QString& error);
    // Writes the text in its encoding to another file, keeping its own name and its modified mark.
    bool WriteCopy(const QString& path, QString& error) const;
    // The encoding to write in (a save as into a file of another encoding).
    void SetEncoding(int32_t encoding, bool bom);
    // "CRLF", "CR" or "LF": every line end becomes that one, and new lines take it; others change nothing.
    void SetLineEnds(const QString& lineEnd);

    const QString& Path() const { return m_path; }
    // The whole path, or the untitled document's name.
    const QString& Name() const { return m_path.isEmpty() ? m_untitledName : m_path; }
    bool IsUntitled() const { return m_path.isEmpty(); }
    // The name shown in the tab: the file's name, "*" while modified.
    QString Title() const;
    // Whether the file on disk changed since this document read or wrote it.
    bool ChangedOnDisk() const;
    void GoToLine(int line, bool selectLine);
    // Where the debugged program stopped: an arrow in the margin and a background on the line (from 1),
    // scrolled into view; the caret stays where the user left it. One line at most.
    void MarkStopLine(int line);
    void ClearStopLine();
    // The marked line (from 1); 0 when none is.
    int StopLine() const;

    // What its recovery copy needs (RecoveryCopies.h), read in the failure handler: nothing allocates.
    const kwrecovery::KWRecoveryName& RecoveryName() const { return m_recoveryName; }
    bool CopyNeedsByteOrderMark() const { return m_encoding != 65001 || m_bom; }
    // The widget's UTF-8 text where it lies, in two parts: before and after the editing gap. Reading
    // them neither moves the gap nor allocates.
    kwrecovery::KWHeldText HeldText() const;

private:
    void TakeName(const QString& path);
    void UpdateTitle();

    QString m_path;
    QString m_untitledName;
    QSet<QString> m_userWords;
    int32_t m_encoding = 65001;
    bool m_bom = false;
    KWDocumentStamp m_stamp;
    kwrecovery::KWRecoveryName m_recoveryName;
};
