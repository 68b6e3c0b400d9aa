/*
 * Builds the start dialog from a KWStartOffer and runs it, together with a separate list dialog
 * for recent projects. One radio button is made per caption in offer order, so a button's index in
 * m_choices is also its KWStartChoice value. AskStartChoiceInWindow loops: a cancel ends with an
 * empty answer, any choice but SelectProject returns at once, and SelectProject returns only once
 * a file is picked from the list.
 */
#include "StartDialog.h"

#include "GuardedDialog.h"

#include "services/KWQtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// "Open the last project(&L)" -> "Open the last project" with "L" as the access key.
QString ButtonText(const CKWStr& caption) {
    // The text is rewritten only when it ends in exactly "(&X)", which is what at + 4 == size
    // checks. For example "Open(&L)" has at 4 and size 8, and becomes "Open (&L)"; other texts
    // pass through unchanged.
    QString text = ToQString(caption);
    const qsizetype at = text.lastIndexOf(QStringLiteral("(&"));
    if (at >= 0 && text.endsWith(u')') && text.size() == at + 4)
        return text.left(at) + QStringLiteral(" (&") + text.at(at + 2) + u')';
    return text;
}

// The recent projects, newest first; the chosen file, or nothing when the list was abandoned.
std::optional<CKWStr> PickRecentProject(const KWStartOffer& offer, QWidget* parent) {
    // The title is the select caption without "(&S)". Row 0 is made current so that OK alone picks
    // the newest project, and a double-click also accepts.
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(ToQString(offer.choiceCaptions[int(KWStartChoice::SelectProject)]).remove(QStringLiteral("(&S)")));
    auto* list = new QListWidget(dialog);
    for (const CKWStr& file : offer.recentProjects)
        list->addItem(ToQString(file));
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(480, 300);
    const auto chosen = ExecGuarded(dialog, [list](QDialog&, int result) -> std::optional<CKWStr> {
        // A rejected dialog, or a list with no current item, gives no file.
        if (result != QDialog::Accepted || list->currentItem() == nullptr)
            return std::nullopt;
        return ToKWStr(list->currentItem()->text());
    });
    // value_or flattens the nested optional, so a dialog that ExecGuarded gives no value for also
    // counts as abandoned.
    return chosen.value_or(std::nullopt);
}

} // namespace

CStartDialog::CStartDialog(const KWStartOffer& offer, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQString(offer.caption));
    setFixedSize(570, 250);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(ToQString(offer.picture)));
    picture->setFixedSize(250, 180);
    picture->setScaledContents(true);
    auto* choices = new QVBoxLayout;
    // The caption index becomes the button index, which Choice turns back into a KWStartChoice.
    for (std::size_t i = 0; i < offer.choiceCaptions.size(); ++i) {
        auto* choice = new QRadioButton(ButtonText(offer.choiceCaptions[i]), this);
        choices->addWidget(choice);
        m_choices.push_back(choice);
    }
    choices->addStretch();
    // These lookups index m_choices by enum value, so the offer must hold a caption for each of
    // these choices.
    m_choices[int(KWStartChoice::PreviousProject)]->setEnabled(!offer.lastProject.IsEmpty());
    m_choices[int(KWStartChoice::SelectProject)]->setEnabled(!offer.recentProjects.empty());
    m_choices[int(KWStartChoice::ImportV4)]->setEnabled(offer.importAvailable);
    // Radio buttons with one parent are exclusive, so exactly one starts checked: the previous
    // project when there is one, else CreateNew.
    m_choices[offer.lastProject.IsEmpty() ? int(KWStartChoice::CreateNew) : int(KWStartChoice::PreviousProject)]->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(10);
    top->addLayout(choices, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(ToQString(offer.cancelCaption), this);
    ok->setDefault(true);
    ok->setFixedWidth(75);
    cancel->setFixedWidth(75);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addSpacing(8);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
}

// Returns the first checked button's index, or Cancel when none is checked.
KWStartChoice CStartDialog::Choice() const {
    for (std::size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i]->isChecked())
            return KWStartChoice(i);
    return KWStartChoice::Cancel;
}

KWStartAnswer AskStartChoiceInWindow(const KWStartOffer& offer, QWidget* parent) {
    for (;;) {
        // An accepted dialog gives its checked choice and a rejected one gives Cancel; no value
        // from ExecGuarded also ends the loop below.
        const auto choice = ExecGuarded(new CStartDialog(offer, parent), [](CStartDialog& dialog, int result) {
            return result == QDialog::Accepted ? dialog.Choice() : KWStartChoice::Cancel;
        });
        if (!choice || *choice == KWStartChoice::Cancel)
            return {};
        // Choices other than SelectProject need no file and return with an empty one.
        if (*choice != KWStartChoice::SelectProject)
            return {*choice, {}};
        // An abandoned list shows the start dialog again.
        if (const auto file = PickRecentProject(offer, parent))
            return {KWStartChoice::SelectProject, *file};
    }
}
