// A document's file on disk: read in its encoding, written whole by the atomic replace of core/ (a
// temporary beside it, renamed over it; through a link of the user's own to its target), and the stamp
// that tells whether someone else changed it since.
// Line ends are kept as the text holds them. Display-free.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

struct KWDocumentStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const KWDocumentStamp&) const = default;
};

struct KWDocumentText {
    std::u16string text;
    bool bom = false;      // the file began with a byte order mark
    bool faithful = true;  // writing the text back gives the same bytes: nothing was replaced by U+FFFD
    KWDocumentStamp stamp;
};

KWDocumentStamp StampOf(const QString& path);

// The file's text in the encoding number (a byte order mark decides first); error says why not.
std::optional<KWDocumentText> ReadDocument(const QString& path, int32_t encoding, QString& error);

// Writes the text; the new stamp, or nothing with error saying why (the file is then unchanged).
std::optional<KWDocumentStamp> WriteDocument(const QString& path, std::u16string_view text, int32_t encoding, bool bom,
                                             QString& error);
