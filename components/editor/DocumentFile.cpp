#include "DocumentFile.h"

#include "core/KWFileReplacement.h"
#include "project/KWEncodingDetect.h"
#include "project/KWTextDecode.h"
#include "services/KWTranslatedText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <span>

namespace {

QString Translated(const char16_t* name, const QString& path) { return TranslatedText(name).arg(path); }

} // namespace

KWDocumentStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

std::optional<KWDocumentText> ReadDocument(const QString& path, int32_t encoding, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Translated(u"Editor_Cannot_Read", path);
        return std::nullopt;
    }
    // The editing widget holds the whole text, and the text twice over while it is read in.
    constexpr qint64 kLargestDocument = qint64(256) << 20;
    if (file.size() > kLargestDocument) {
        error = Translated(u"Editor_Too_Large", path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    KWDocumentText document;
    document.bom = FindByteOrderMark(data).length > 0;
    document.text = DecodeText(data, encoding);
    // Bytes that are no text in the encoding (a program, another encoding) came in as U+FFFD: such a
    // document would not write back what it read.
    if (document.text.find(u'\uFFFD') != std::u16string::npos) {
        const std::optional<std::string> back = EncodeText(document.text, encoding, document.bom);
        document.faithful = back && back->size() == std::size_t(bytes.size()) && std::equal(back->begin(), back->end(), bytes.begin());
    }
    document.stamp = StampOf(path);
    return document;
}

std::optional<KWDocumentStamp> WriteDocument(const QString& path, std::u16string_view text, int32_t encoding, bool bom,
                                             QString& error) {
    const std::optional<std::string> bytes = EncodeText(text, encoding, bom);
    if (!bytes) {
        error = Translated(u"Editor_Cannot_Encode", path);
        return std::nullopt;
    }
    // A document opened through a link of this user's own is saved into the file the link names, which
    // stays a link; a link another user made is refused rather than followed.
    KWWriteFailure failure;
    if (!ReplaceWholeFile(QFile::encodeName(path).toStdString(), *bytes, failure)) {
        error = Translated(u"Editor_Cannot_Write", path) + QStringLiteral(" (") + QString::fromStdString(failure.Text()) +
                QStringLiteral(")");
        return std::nullopt;
    }
    return StampOf(path);
}
