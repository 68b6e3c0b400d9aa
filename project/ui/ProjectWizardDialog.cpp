/*
 * Builds its template tree from the installed catalogue and keeps each leaf's index into m_items,
 * then reads the fields back into a request only when asked. OK hands that request to
 * kwwizard::Run and closes the dialog only on a non-negative answer. While m_following holds, the
 * folder field is derived from m_location and the name. Typing a folder stops that, and choosing
 * one through the prompt sets a new location and starts it again. The picture and caption follow
 * the tree's current item.
 */
#include "ProjectWizardDialog.h"

#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using kwwizard::KWWizardMode;

// Series rows carry no data under this role, so isValid() on it is how Request and ShowPicture
// tell a leaf from a series row.
constexpr int kItemRole = Qt::UserRole; // the index of the catalogue item, on the tree's leaves

} // namespace

CProjectWizardDialog::CProjectWizardDialog(KWWizardMode mode, QWidget* parent)
    : QDialog(parent), m_items(kwwizard::InstalledCatalogue()) {
    setWindowTitle(TranslatedText(u"Kilnworks Project Wizard"));
    setModal(true);
    setMinimumWidth(520); // room for a folder's path

    // The catalogue by series; the item marked "default" (else the first) is chosen.
    m_templates = new QTreeWidget(this);
    m_templates->setHeaderHidden(true);
    m_templates->setMinimumSize(240, 200);
    QTreeWidgetItem* chosen = nullptr;
    bool defaultChosen = false;
    QTreeWidgetItem* series = nullptr;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const kwwizard::KWWizardItem& item = m_items[i];
        // A new series row starts whenever an item's series differs from the previous item's, so
        // items group only when adjacent in the catalogue: series A, B, A gives three top rows.
        if (series == nullptr || series->text(0) != ToQString(item.series)) {
            series = new QTreeWidgetItem(m_templates, {ToQString(item.series)});
            // Only ItemIsEnabled, not ItemIsSelectable, so a series row can never become the
            // chosen template.
            series->setFlags(Qt::ItemIsEnabled);
            series->setExpanded(true);
        }
        auto* leaf = new QTreeWidgetItem(series, {ToQString(item.caption)});
        leaf->setData(0, kItemRole, int(i));
        // The first leaf is taken, then replaced once by the first default item. For items plain,
        // default, default, the second is chosen and the third no longer replaces it.
        if (chosen == nullptr || (item.isDefault && !defaultChosen)) {
            chosen = leaf;
            defaultChosen = item.isDefault;
        }
    }
    m_picture = new QLabel(this);
    m_picture->setFixedSize(100, 68);
    m_picture->setAlignment(Qt::AlignCenter);
    m_template = new QLabel(this);
    m_template->setWordWrap(true);

    m_name = new QLineEdit(this);
    m_folder = new QLineEdit(this);
    // The location must be set before ProposeFolder, which reads it; the name is still empty here.
    m_location = kwwizard::StartLocation();
    ProposeFolder();
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setFixedWidth(32);
    m_group = new QLineEdit(this);

    auto* placement = new QButtonGroup(this);
    const char16_t* captions[] = {u"Create_New", u"Add to Current Group", u"Create_New_Group"};
    // Index i doubles as the KWWizardMode value in Choice and Request, so the captions must stay
    // in the enum's order.
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(TranslatedText(captions[i]), this);
        placement->addButton(m_choices[i], i);
    }
    m_choices[int(KWWizardMode::AddToGroup)]->setEnabled(kwwizard::CanAddToCurrentGroup());
    // A request to add falls back to a new project when there is no current group, whose button is
    // disabled. Any other requested mode also checks the new-project choice.
    const bool adding = mode == KWWizardMode::AddToGroup && kwwizard::CanAddToCurrentGroup();
    m_choices[int(adding ? KWWizardMode::AddToGroup : KWWizardMode::NewProject)]->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(TranslatedText(u"Project_Name_Label"), this), 0, 0);
    fields->addWidget(m_name, 0, 1, 1, 2);
    fields->addWidget(new QLabel(TranslatedText(u"Folder_to_save"), this), 1, 0);
    fields->addWidget(m_folder, 1, 1);
    fields->addWidget(browse, 1, 2);
    fields->addWidget(new QLabel(TranslatedText(u"ProjectGroup_name"), this), 2, 0);
    fields->addWidget(m_group, 2, 1, 1, 2);
    auto* choices = new QVBoxLayout;
    for (QRadioButton* choice : m_choices)
        choices->addWidget(choice);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(TranslatedText(u"Project_Template"), this));
    side->addWidget(m_picture);
    side->addWidget(m_template);
    side->addStretch();
    auto* catalogue = new QVBoxLayout;
    catalogue->addWidget(new QLabel(TranslatedText(u"Project_type"), this));
    catalogue->addWidget(m_templates);
    auto* top = new QHBoxLayout;
    top->addLayout(catalogue, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(choices);
    layout->addWidget(buttons);

    // Connected before setCurrentItem below, so the initially chosen template fills the picture.
    // With an empty catalogue nothing is current and the picture stays empty.
    connect(m_templates, &QTreeWidget::currentItemChanged, this, [this] { ShowPicture(); });
    // The folder follows the name until the user writes a folder of his own.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        if (m_following)
            ProposeFolder();
    });
    // textEdited fires only for the user's typing, not for ProposeFolder's setText, so proposals
    // never stop the following.
    connect(m_folder, &QLineEdit::textEdited, this, [this] { m_following = false; });
    connect(browse, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { SendAsHost(u"KWHelp", u"/Topic=KWV5Help.chm"); });
    if (chosen != nullptr)
        m_templates->setCurrentItem(chosen);
    m_name->setFocus();
}

kwwizard::KWWizardRequest CProjectWizardDialog::Request() const {
    kwwizard::KWWizardRequest request;
    // With no leaf current, request.item keeps its default value.
    if (const QTreeWidgetItem* current = m_templates->currentItem(); current != nullptr && current->data(0, kItemRole).isValid())
        request.item = m_items[std::size_t(current->data(0, kItemRole).toInt())];
    request.name = ToKWStr(m_name->text().trimmed());
    request.folder = ToKWStr(m_folder->text().trimmed());
    request.group = ToKWStr(m_group->text().trimmed());
    // The button group is exclusive, so at most one choice is checked; with none, mode keeps its
    // default.
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->isChecked())
            request.mode = KWWizardMode(i);
    return request;
}

void CProjectWizardDialog::Confirm() {
    if (kwwizard::Run(Request()) >= 0)
        accept();
}

void CProjectWizardDialog::ShowPicture() {
    const QTreeWidgetItem* current = m_templates->currentItem();
    if (current == nullptr || !current->data(0, kItemRole).isValid()) {
        m_picture->clear();
        m_template->clear();
        return;
    }
    const kwwizard::KWWizardItem& item = m_items[std::size_t(current->data(0, kItemRole).toInt())];
    m_template->setText(ToQString(item.caption));
    const QPixmap picture(ToQString(InstallFolder() + item.picture.View()));
    m_picture->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(m_picture->size(), Qt::KeepAspectRatio));
}

// Through the prompt, whose chooser runs guarded: the wizard may have gone when it answers.
void CProjectWizardDialog::ChooseFolder() {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    // The QPointer turns null if the dialog is destroyed while AskFolder waits, and then no member
    // is touched.
    const QPointer<CProjectWizardDialog> alive(this);
    const CKWStr folder = prompt->AskFolder(ToKWStr(TranslatedText(u"Folder_Reference")), m_location);
    if (alive == nullptr || folder.IsEmpty())
        return;
    // The chosen folder is where the project goes: its own folder is proposed inside.
    m_location = folder;
    // Choosing a folder restarts following even after a hand-typed folder.
    m_following = true;
    ProposeFolder();
}

void CProjectWizardDialog::ProposeFolder() {
    m_folder->setText(ToQString(kwwizard::ProposedFolder(m_location, ToKWStr(m_name->text()))));
}
