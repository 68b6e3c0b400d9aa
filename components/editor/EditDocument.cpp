#include "EditDocument.h"

#include "EditorLexers.h"
#include "LineMarks.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <QFontDatabase>

namespace {

// New lines typed follow the line ends the text has already.
QsciScintilla::EolMode EolModeOf(const std::u16string& text) {
    const std::size_t end = text.find_first_of(u"\r\n");
    if (end == std::u16string::npos)
        return QsciScintilla::EolUnix;
    if (text[end] == u'\n')
        return QsciScintilla::EolUnix;
    return end + 1 < text.size() && text[end + 1] == u'\n' ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
}

} // namespace

CEditDocument::CEditDocument(const QString& untitledName, const QSet<QString>& userWords, QWidget* parent)
    : QsciScintilla(parent), m_untitledName(untitledName), m_userWords(userWords) {
    setUtf8(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setMarginsFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginWidth(0, QStringLiteral("00000"));
    setMarginMarkerMask(0, 0);
    DefineLineMarks(*this);
    setAutoIndent(true);
    setTabWidth(4);
    setBraceMatching(QsciScintilla::SloppyBraceMatch);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xf0, 0xf4, 0xff));
    setEolMode(QsciScintilla::EolUnix);
    connect(this, &QsciScintilla::modificationChanged, this, [this] { UpdateTitle(); });
    UpdateTitle();
    m_recoveryName = {QFile::encodeName(untitledName).toStdString(), true};
    kwrecovery::Register(this);
}

CEditDocument::~CEditDocument() { kwrecovery::Unregister(this); }

bool CEditDocument::Load(const QString& path, int32_t encoding, QString& error) {
    const std::optional<KWDocumentText> document = ReadDocument(path, encoding, error);
    if (!document)
        return false;
    m_encoding = encoding;
    m_bom = document->bom;
    m_stamp = document->stamp;
    TakeName(path);
    setEolMode(EolModeOf(document->text));
    setText(QString::fromStdU16String(document->text));
    // A file that would not be written back as it was read is shown, never changed.
    setReadOnly(!document->faithful);
    setModified(false);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    UpdateTitle();
    return true;
}

bool CEditDocument::SaveTo(const QString& path, QString& error) {
    const std::optional<KWDocumentStamp> stamp = WriteDocument(path, text().toStdU16String(), m_encoding, m_bom, error);
    if (!stamp)
        return false;
    m_stamp = *stamp;
    if (path != m_path)
        TakeName(path);
    setModified(false);
    UpdateTitle();
    return true;
}

bool CEditDocument::WriteCopy(const QString& path, QString& error) const {
    return WriteDocument(path, text().toStdU16String(), m_encoding, m_bom, error).has_value();
}

void CEditDocument::SetEncoding(int32_t encoding, bool bom) {
    m_encoding = encoding;
    m_bom = bom;
}

void CEditDocument::SetLineEnds(const QString& lineEnd) {
    EolMode mode = EolUnix;
    if (lineEnd == QStringLiteral("CRLF"))
        mode = EolWindows;
    else if (lineEnd == QStringLiteral("CR"))
        mode = EolMac;
    else if (lineEnd != QStringLiteral("LF"))
        return;
    setEolMode(mode);
    convertEols(mode);
}

QString CEditDocument::Title() const {
    const QString name = m_path.isEmpty() ? m_untitledName : QFileInfo(m_path).fileName();
    return isModified() ? name + QStringLiteral(" *") : name;
}

bool CEditDocument::ChangedOnDisk() const { return !m_path.isEmpty() && m_stamp.exists && StampOf(m_path) != m_stamp; }

void CEditDocument::GoToLine(int line, bool selectLine) {
    const int index = std::clamp(line, 1, std::max(1, lines())) - 1;
    setCursorPosition(index, 0);
    ensureLineVisible(index);
    if (selectLine)
        setSelection(index, 0, index, lineLength(index) - (text(index).endsWith(u'\n') ? (text(index).endsWith(QStringLiteral("\r\n")) ? 2 : 1) : 0));
}

void CEditDocument::MarkStopLine(int line) {
    ClearStopLine();
    const int index = std::clamp(line, 1, std::max(1, lines())) - 1;
    markerAdd(index, MarkerOf(KWLineMark::Stop));
    markerAdd(index, kStopBackgroundMarker);
    ensureLineVisible(index);
}

void CEditDocument::ClearStopLine() {
    markerDeleteAll(MarkerOf(KWLineMark::Stop));
    markerDeleteAll(kStopBackgroundMarker);
}

int CEditDocument::StopLine() const {
    const int index = markerFindNext(0, 1u << MarkerOf(KWLineMark::Stop));
    return index < 0 ? 0 : index + 1;
}

void CEditDocument::TakeName(const QString& path) {
    m_path = path;
    m_recoveryName = {QFile::encodeName(path).toStdString(), false};
    QsciLexer* old = lexer();
    setLexer(LexerForFile(path, m_userWords, this));
    if (old != nullptr)
        old->deleteLater();
}

kwrecovery::KWHeldText CEditDocument::HeldText() const {
    // The text as one piece would close the gap, moving the text and maybe allocating: not in a failed
    // process. Each side of the gap is contiguous already.
    const auto length = std::size_t(SendScintilla(SCI_GETLENGTH));
    const auto gap = std::min(std::size_t(SendScintilla(SCI_GETGAPPOSITION)), length);
    const auto part = [this](std::size_t start, std::size_t size) {
        const auto* text = size == 0 ? nullptr : reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(size)));
        return text != nullptr ? std::string_view(text, size) : std::string_view();
    };
    return {part(0, gap), part(gap, length - gap)};
}

void CEditDocument::UpdateTitle() {
    if (QWidget* tab = parentWidget())
        tab->setWindowTitle(Title());
    setWindowTitle(Title());
}
