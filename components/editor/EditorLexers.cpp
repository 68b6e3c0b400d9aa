/*
 * LexerForFile picks a lexer by the file's suffix and gives the user's words to it; it returns a
 * QsciLexerCPP subclass for C, a QsciLexerCustom subclass for assembly, and nullptr for anything
 * else. The C lexer turns the words into the space-separated list Scintilla reads as its second
 * keyword set. The assembly lexer keeps the set and passes it to TokenizeAsmLine as it styles each
 * line. It styles in UTF-8 bytes and keeps each line's end-of-comment state in Scintilla's line
 * state, so a later restyle can start at the edit.
 */
#include "EditorLexers.h"

#include "AsmSyntax.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QFontDatabase>

QsciLexer* LexerForFile(const QString& fileName, const QSet<QString>& userWords, QObject* parent) {
    const QString extension = QFileInfo(fileName).suffix();
    // "c" and "h" match in any case, so "main.C" gets C colouring, while the assembly test below
    // takes only "s" or "S" exactly and "asm" in any case.
    if (extension.compare(QStringLiteral("c"), Qt::CaseInsensitive) == 0 || extension.compare(QStringLiteral("h"), Qt::CaseInsensitive) == 0) {
        auto* lexer = new CKWCLexer(userWords, parent);
        lexer->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        lexer->setFont(font);
        font.setBold(true);
        // Both keyword sets are bold: the language's own keywords, and set 2, which holds the
        // user's words.
        for (const int style : {QsciLexerCPP::Keyword, QsciLexerCPP::KeywordSet2})
            lexer->setFont(font, style);
        return lexer;
    }
    if (extension == QStringLiteral("s") || extension == QStringLiteral("S") || extension.compare(QStringLiteral("asm"), Qt::CaseInsensitive) == 0)
        return new CKWAsmLexer(userWords, parent);
    return nullptr;
}

CKWCLexer::CKWCLexer(const QSet<QString>& userWords, QObject* parent) : QsciLexerCPP(parent) {
    // The joined bytes stay in the member because keywords hands out a pointer into them, which
    // must live as long as the lexer.
    m_userWords = QStringList(userWords.begin(), userWords.end()).join(u' ').toUtf8();
    // The user's words get the same colour as the assembly lexer's Keyword style, so they look
    // alike in both kinds of source.
    setColor(QColor(0x80, 0x00, 0x80), KeywordSet2);
}

const char* CKWCLexer::keywords(int set) const { return set == 2 ? m_userWords.constData() : QsciLexerCPP::keywords(set); }

// The set is copied, not referenced, because styleText passes it to the tokenizer on every edit,
// long after the caller's set may be gone.
CKWAsmLexer::CKWAsmLexer(const QSet<QString>& userWords, QObject* parent) : QsciLexerCustom(parent), m_userWords(userWords) {}

QString CKWAsmLexer::description(int style) const {
    switch (KWAsmStyle(style)) {
    case KWAsmStyle::Default: return QStringLiteral("Default");
    case KWAsmStyle::Comment: return QStringLiteral("Comment");
    case KWAsmStyle::Directive: return QStringLiteral("Directive");
    case KWAsmStyle::Label: return QStringLiteral("Label");
    case KWAsmStyle::Instruction: return QStringLiteral("Instruction");
    case KWAsmStyle::Register: return QStringLiteral("Register");
    case KWAsmStyle::Number: return QStringLiteral("Number");
    case KWAsmStyle::String: return QStringLiteral("String");
    case KWAsmStyle::Preprocessor: return QStringLiteral("Preprocessor");
    case KWAsmStyle::Keyword: return QStringLiteral("Keyword");
    }
    // Any other style number gets an empty name, which QScintilla takes to mean that the style is
    // not used.
    return {};
}

// The colours of the C lexer's like kinds, so that both kinds of source look alike.
QColor CKWAsmLexer::defaultColor(int style) const {
    switch (KWAsmStyle(style)) {
    case KWAsmStyle::Comment: return QColor(0x00, 0x7f, 0x00);
    case KWAsmStyle::Directive: return QColor(0x00, 0x00, 0x7f);
    case KWAsmStyle::Label: return QColor(0x7f, 0x00, 0x00);
    case KWAsmStyle::Instruction: return QColor(0x00, 0x00, 0xc0);
    case KWAsmStyle::Register: return QColor(0x7f, 0x00, 0x7f);
    case KWAsmStyle::Number: return QColor(0x00, 0x7f, 0x7f);
    case KWAsmStyle::String: return QColor(0x7f, 0x00, 0x7f);
    case KWAsmStyle::Preprocessor: return QColor(0x7f, 0x7f, 0x00);
    case KWAsmStyle::Keyword: return QColor(0x80, 0x00, 0x80);
    default: return QColor(0x00, 0x00, 0x00);
    }
}

QFont CKWAsmLexer::defaultFont(int style) const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const auto kind = KWAsmStyle(style);
    // Every style uses the fixed system font. Instructions, directives and labels are bold, and
    // comments are italic.
    font.setBold(kind == KWAsmStyle::Instruction || kind == KWAsmStyle::Directive || kind == KWAsmStyle::Label);
    font.setItalic(kind == KWAsmStyle::Comment);
    return font;
}

// Styles whole lines from the one holding start; each line's state says whether it ends inside a
// block comment, so an edit restyles from there without going back to the top.
void CKWAsmLexer::styleText(int start, int end) {
    QsciScintilla* editor = this->editor();
    if (editor == nullptr)
        return;
    const int firstLine = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
    const int lines = editor->lines();
    bool inComment = firstLine > 0 && editor->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1) != 0;
    // The lambda captures nothing, and the set arrives through the context pointer, which is
    // &m_userWords at the call below.
    const auto isKeyword = [](std::u16string_view word, const void* context) {
        return static_cast<const QSet<QString>*>(context)->contains(QString::fromStdU16String(std::u16string(word)));
    };
    // The loop runs toward the document's end, not lastLine, because opening or closing a comment
    // changes the lines after it; the break below stops it.
    for (int line = firstLine; line < lines; ++line) {
        const int lineStart = int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        const QByteArray bytes = editor->text(line).toUtf8();
        const std::u16string text = QString::fromUtf8(bytes).toStdU16String();
        // This is the end state this line had from an earlier pass; it is read before the restyle
        // so it can be compared afterwards.
        const bool wasInComment = editor->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line) != 0;
        // inComment comes back as the state at the line's end; that value is stored below and read
        // by the next line.
        const std::vector<KWAsmToken> tokens = TokenizeAsmLine(text, inComment, isKeyword, &m_userWords);
        // Positions are in bytes of UTF-8: each token's units are converted by the text before it.
        const QString units = QString::fromStdU16String(text);
        startStyling(lineStart);
        int position = 0;
        for (const KWAsmToken& token : tokens) {
            // Example: for the text "é mov", "mov" starts at unit 2, and "é " is 3 bytes, so from
            // is 3 and to is 6.
            const int from = units.left(token.start).toUtf8().size();
            const int to = units.left(token.start + token.length).toUtf8().size();
            // The gap before each token is styled Default, and position keeps the byte where the
            // last styling ended.
            setStyling(from - position, int(KWAsmStyle::Default));
            setStyling(to - from, int(token.style));
            position = to;
        }
        // The rest of the line's bytes after the last token are styled Default.
        setStyling(bytes.size() - position, int(KWAsmStyle::Default));
        editor->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, inComment ? 1 : 0);
        // Past the edited lines, go on only while a comment's reach changed.
        if (line >= lastLine && wasInComment == inComment && line > firstLine)
            break;
    }
}
