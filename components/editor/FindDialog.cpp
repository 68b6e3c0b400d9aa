/*
 * A dialog that is not modal. Its buttons send a KWFindRequest, built from the fields and boxes,
 * to the search functions. Act asks m_current on each press, so each search runs on the document
 * that is current at that moment, and it reports "not found" when the function returns a count of
 * zero. ShowFor shows or hides the replace row and fills the search text from the selection.
 */
#include "FindDialog.h"

#include "EditDocument.h"

#include "services/KWTranslatedText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFindDialog::CFindDialog(std::function<CEditDocument*()> current, QWidget* parent)
    : QDialog(parent), m_current(std::move(current)), m_text(new QLineEdit(this)), m_replacement(new QLineEdit(this)),
      m_replacementLabel(new QLabel(TranslatedText(u"Editor_Replace_With"), this)), m_matchCase(new QCheckBox(TranslatedText(u"Editor_Match_Case"), this)),
      m_wholeWord(new QCheckBox(TranslatedText(u"Editor_Whole_Word"), this)), m_regex(new QCheckBox(TranslatedText(u"Editor_Regex"), this)),
      m_backward(new QCheckBox(TranslatedText(u"Editor_Backward"), this)), m_replace(new QPushButton(TranslatedText(u"Editor_Replace"), this)),
      m_replaceAll(new QPushButton(TranslatedText(u"Editor_Replace_All"), this)), m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("EditorFindDialog"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(TranslatedText(u"Editor_Find_What"), this), 0, 0);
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
    // The buttons are stacked in column 2, spanning the four rows to their left.
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* findNext = buttons->addButton(TranslatedText(u"Editor_Find_Next"), QDialogButtonBox::ActionRole);
    buttons->addButton(m_replace, QDialogButtonBox::ActionRole);
    buttons->addButton(m_replaceAll, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    grid->addWidget(buttons, 0, 2, 4, 1);
    // As the default button, Find Next is what Enter in a field presses.
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, [this] {
        // The match is adapted to the count Act expects: 1 when FindIn finds one, 0 when it does
        // not.
        Act([](CEditDocument& document, const KWFindRequest& request) { return FindIn(document, request) ? 1 : 0; });
    });
    // The replace functions already have Act's signature, and the count they return is how many
    // replacements were made.
    connect(m_replace, &QPushButton::clicked, this, [this] { Act(&ReplaceNextIn); });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { Act(&ReplaceAllIn); });
    // The Close button only hides the dialog, so its fields and boxes are still set when ShowFor
    // shows it again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

void CFindDialog::ShowFor(bool replace) {
    setWindowTitle(TranslatedText(replace ? u"Editor_Replace_Caption" : u"Editor_Find_Caption"));
    for (QWidget* part : {static_cast<QWidget*>(m_replacementLabel), static_cast<QWidget*>(m_replacement), static_cast<QWidget*>(m_replace),
                          static_cast<QWidget*>(m_replaceAll)})
        part->setVisible(replace);
    // Only a single-line selection fills the search text; a multi-line one leaves the previous
    // text in place.
    if (CEditDocument* document = m_current(); document != nullptr && document->hasSelectedText() && !document->selectedText().contains(u'\n'))
        m_text->setText(document->selectedText());
    // The status from the last search is cleared so it does not describe a different document.
    m_status->clear();
    show();
    // Raising and activating the dialog brings it back to the front when it is already open behind
    // other windows.
    raise();
    activateWindow();
    m_text->setFocus();
    // The text is selected so that typing replaces it.
    m_text->selectAll();
}

KWFindRequest CFindDialog::Request() const {
    // The values are given in KWFindRequest's field order, since this is aggregate initialisation.
    return {m_text->text(), m_replacement->text(), m_matchCase->isChecked(), m_wholeWord->isChecked(), m_regex->isChecked(),
            m_backward->isChecked()};
}

void CFindDialog::Act(int (*action)(CEditDocument&, const KWFindRequest&)) {
    CEditDocument* document = m_current();
    // With no document or empty search text, the press does nothing and leaves the status as it
    // was.
    if (document == nullptr || m_text->text().isEmpty())
        return;
    const int count = action(*document, Request());
    // Any count other than zero clears the message, and arg inserts the searched text into the
    // translated "not found" text.
    m_status->setText(count == 0 ? TranslatedText(u"Editor_Not_Found").arg(m_text->text()) : QString());
}
