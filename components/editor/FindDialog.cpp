#include "FindDialog.h"

#include "EditDocument.h"

#include "services/KWStrDic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Translated(const char16_t* name) { return QString::fromStdU16String(CKWStrDic::Instance().Translate(name).Text()); }

bool FindFirst(CEditDocument& document, const KWFindRequest& request, bool forward, int line, int index) {
    return document.findFirst(request.text, request.regex, request.matchCase, request.wholeWord, true, forward, line, index, true, false,
                              request.regex);
}

// Whether the selection is a match of the request: a replace takes the selected match first.
bool SelectionMatches(CEditDocument& document, const KWFindRequest& request) {
    if (!document.hasSelectedText())
        return false;
    int line = 0, index = 0, endLine = 0, endIndex = 0;
    document.getSelection(&line, &index, &endLine, &endIndex);
    if (!FindFirst(document, request, true, line, index))
        return false;
    int foundLine = 0, foundIndex = 0, foundEndLine = 0, foundEndIndex = 0;
    document.getSelection(&foundLine, &foundIndex, &foundEndLine, &foundEndIndex);
    return foundLine == line && foundIndex == index && foundEndLine == endLine && foundEndIndex == endIndex;
}

} // namespace

bool FindIn(CEditDocument& document, const KWFindRequest& request) {
    if (request.text.isEmpty())
        return false;
    int line = 0, index = 0, endLine = 0, endIndex = 0;
    if (document.hasSelectedText()) {
        // Go on from the match found last, not into it again.
        document.getSelection(&line, &index, &endLine, &endIndex);
        if (!request.backward) {
            line = endLine;
            index = endIndex;
        }
    } else {
        document.getCursorPosition(&line, &index);
    }
    return FindFirst(document, request, !request.backward, line, index);
}

int ReplaceNextIn(CEditDocument& document, const KWFindRequest& request) {
    if (!SelectionMatches(document, request) && !FindIn(document, request))
        return 0;
    document.replace(request.replacement);
    return 1;
}

int ReplaceAllIn(CEditDocument& document, const KWFindRequest& request) {
    if (request.text.isEmpty())
        return 0;
    const auto findFrom = [&](int line, int index) {
        return document.findFirst(request.text, request.regex, request.matchCase, request.wholeWord, false, true, line, index, false, false,
                                  request.regex);
    };
    // A pattern that matches empty text ("q*") matches once at each place of the text as it was: at
    // most that many, however long the replacements make it.
    const int places = document.length() + 1;
    const int replacementLength = int(request.replacement.toUtf8().size());
    int replaced = 0;
    document.beginUndoAction();
    bool found = findFrom(0, 0);
    while (found && replaced < places) {
        const auto start = int(document.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
        const bool empty = start == int(document.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
        const bool atEnd = start >= document.length();
        document.replace(request.replacement);
        ++replaced;
        if (!empty) {
            found = document.findNext();
            continue;
        }
        // An empty match is found again where it was: the search goes on one character further, and
        // ends after the place at the very end.
        if (atEnd)
            break;
        int line = 0, index = 0;
        const int after = start + replacementLength;
        document.lineIndexFromPosition(int(document.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, after)), &line, &index);
        found = findFrom(line, index);
    }
    document.endUndoAction();
    return replaced;
}

CFindDialog::CFindDialog(std::function<CEditDocument*()> current, QWidget* parent)
    : QDialog(parent), m_current(std::move(current)), m_text(new QLineEdit(this)), m_replacement(new QLineEdit(this)),
      m_replacementLabel(new QLabel(Translated(u"Editor_Replace_With"), this)), m_matchCase(new QCheckBox(Translated(u"Editor_Match_Case"), this)),
      m_wholeWord(new QCheckBox(Translated(u"Editor_Whole_Word"), this)), m_regex(new QCheckBox(Translated(u"Editor_Regex"), this)),
      m_backward(new QCheckBox(Translated(u"Editor_Backward"), this)), m_replace(new QPushButton(Translated(u"Editor_Replace"), this)),
      m_replaceAll(new QPushButton(Translated(u"Editor_Replace_All"), this)), m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("EditorFindDialog"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Translated(u"Editor_Find_What"), this), 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_replacementLabel, 1, 0);
    grid->addWidget(m_replacement, 1, 1);
    auto* options = new QGridLayout;
    options->addWidget(m_matchCase, 0, 0);
    options->addWidget(m_wholeWord, 0, 1);
    options->addWidget(m_regex, 1, 0);
    options->addWidget(m_backward, 1, 1);
    grid->addLayout(options, 2, 0, 1, 2);
    grid->addWidget(m_status, 3, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* findNext = buttons->addButton(Translated(u"Editor_Find_Next"), QDialogButtonBox::ActionRole);
    buttons->addButton(m_replace, QDialogButtonBox::ActionRole);
    buttons->addButton(m_replaceAll, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    grid->addWidget(buttons, 0, 2, 4, 1);
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, [this] {
        Act([](CEditDocument& document, const KWFindRequest& request) { return FindIn(document, request) ? 1 : 0; });
    });
    connect(m_replace, &QPushButton::clicked, this, [this] { Act(&ReplaceNextIn); });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { Act(&ReplaceAllIn); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

void CFindDialog::ShowFor(bool replace) {
    setWindowTitle(Translated(replace ? u"Editor_Replace_Caption" : u"Editor_Find_Caption"));
    for (QWidget* part : {static_cast<QWidget*>(m_replacementLabel), static_cast<QWidget*>(m_replacement), static_cast<QWidget*>(m_replace),
                          static_cast<QWidget*>(m_replaceAll)})
        part->setVisible(replace);
    if (CEditDocument* document = m_current(); document != nullptr && document->hasSelectedText() && !document->selectedText().contains(u'\n'))
        m_text->setText(document->selectedText());
    m_status->clear();
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

KWFindRequest CFindDialog::Request() const {
    return {m_text->text(), m_replacement->text(), m_matchCase->isChecked(), m_wholeWord->isChecked(), m_regex->isChecked(),
            m_backward->isChecked()};
}

void CFindDialog::Act(int (*action)(CEditDocument&, const KWFindRequest&)) {
    CEditDocument* document = m_current();
    if (document == nullptr || m_text->text().isEmpty())
        return;
    const int count = action(*document, Request());
    m_status->setText(count == 0 ? Translated(u"Editor_Not_Found").arg(m_text->text()) : QString());
}
