// The colouring of a document by its file's extension: C for .c and .h, GNU assembly for .s, .S and
// .asm, none for the rest. The user's keyword lists (every type's words) are coloured as keywords in
// both.
#pragma once

#include <QSet>
#include <QString>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercustom.h>

class QsciLexer;

// A new lexer for the file, owned by parent; nullptr for plain text.
QsciLexer* LexerForFile(const QString& fileName, const QSet<QString>& userWords, QObject* parent);

class CKWCLexer : public QsciLexerCPP {
public:
    CKWCLexer(const QSet<QString>& userWords, QObject* parent);
    // Set 2 is the lexer's second keyword list, coloured as KeywordSet2.
    const char* keywords(int set) const override;

private:
    QByteArray m_userWords;
};

class CKWAsmLexer : public QsciLexerCustom {
public:
    CKWAsmLexer(const QSet<QString>& userWords, QObject* parent);
    const char* language() const override { return "GNU Assembly"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

private:
    QSet<QString> m_userWords;
};
