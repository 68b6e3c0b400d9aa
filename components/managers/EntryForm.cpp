/*
 * ChooseEntryFile asks the prompt service for a file and gives back the first one chosen.
 * CEntryForm edits one entry's title, file, optional option and enabled flag. Browse fills the
 * file field through the chooser and names the title from it when the title is blank. OK hands the
 * fields to the Store callback. If it refuses, the reason is shown in red and the form stays open;
 * if it agrees, the form is accepted. The form deletes itself once closed.
 */
#include "EntryForm.h"

#include "ManagerWindow.h"

#include "services/KWPrompt.h"
#include "services/KWQtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<CKWStr> ChooseEntryFile(const KWEntryKind& kind, const CKWStr& current) {
    IKWPrompt* prompt = KWPrompt();
    // Without a prompt service there is no chooser, and the caller gets no file, just as when
    // nothing is chosen.
    if (prompt == nullptr)
        return std::nullopt;
    KWFileRequest request;
    request.caption = ManagerMessage(kind.chooserCaptionName);
    if (!current.IsEmpty())
        request.folder = ToKWStr(QFileInfo(ToQString(current)).absolutePath());
    const CKWStr all = ManagerMessage(u"Manager_Filter_All") + u"|*";
    // The filter is "caption|pattern" entries separated by tabs. A library kind offers *.so first
    // and then all files; other kinds offer all files only.
    request.filter = kind.libraries ? ManagerMessage(u"Manager_Filter_Libraries") + u"|*.so\t" + all.View() : all;
    const std::vector<CKWStr> chosen = prompt->AskFiles(request);
    if (chosen.empty())
        return std::nullopt;
    return chosen.front();
}

CEntryForm::CEntryForm(QWidget* manager, const char16_t* titleName, const KWEntryKind& kind, const KWEntryFields& fields, Store store)
    : QDialog(manager), m_kind(kind), m_store(std::move(store)) {
    setObjectName(QStringLiteral("entryForm"));
    // The form deletes itself on close, so whoever opens it need not keep it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ManagerCaption(titleName));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The widgets are made without a parent; the dialog's layout set below adopts them.
    m_title = new QLineEdit(ToQString(fields.title));
    m_title->setObjectName(QStringLiteral("title"));
    form->addRow(ManagerCaption(u"Manager_Col_Title"), m_title);

    m_file = new QLineEdit(ToQString(fields.file));
    m_file->setObjectName(QStringLiteral("file"));
    m_file->setMinimumWidth(420);
    auto* browse = new QPushButton(ManagerCaption(u"Manager_Browse"));
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &CEntryForm::Browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    form->addRow(ManagerCaption(kind.fileCaptionName), fileRow);

    // The option row exists only for kinds withOption, and StoreAndClose reads m_option only when
    // it is not null.
    if (kind.withOption) {
        m_option = new QLineEdit(ToQString(fields.option));
        m_option->setObjectName(QStringLiteral("option"));
        form->addRow(ManagerCaption(u"Manager_Col_Options"), m_option);
    }
    m_on = new QCheckBox(ManagerCaption(u"Manager_Enabled"));
    m_on->setObjectName(QStringLiteral("on"));
    m_on->setChecked(fields.on);
    form->addRow(QString(), m_on);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // The message is dark red and hidden until a store refuses.
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->hide();

    auto* box = new QDialogButtonBox;
    box->addButton(ManagerCaption(u"OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    box->addButton(ManagerCaption(u"Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    connect(box, &QDialogButtonBox::accepted, this, &CEntryForm::StoreAndClose);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(box);
}

void CEntryForm::Browse() {
    // The guard is taken before the chooser runs, so the form's survival can be checked after it
    // returns.
    const QPointer<CEntryForm> self(this);
    const std::optional<CKWStr> chosen = ChooseEntryFile(m_kind, ToKWStr(m_file->text()));
    if (self == nullptr || !chosen)
        return; // the form went with its window while the chooser was open
    m_file->setText(ToQString(*chosen));
    // The title is filled only when it is blank or whitespace. Example: "/lib/plug.v2.so" gives
    // "plug.v2".
    if (m_title->text().trimmed().isEmpty())
        m_title->setText(QFileInfo(ToQString(*chosen)).completeBaseName());
}

void CEntryForm::StoreAndClose() {
    // A kind without an option row stores an empty option.
    const KWEntryFields fields{ToKWStr(m_title->text()), ToKWStr(m_file->text()), m_option != nullptr ? ToKWStr(m_option->text()) : CKWStr(),
                               m_on->isChecked()};
    CKWStr why;
    // The store may refuse and fill in why; the form then stays open showing the reason, and it
    // closes only on success.
    if (!m_store(fields, why)) {
        m_message->setText(ToQString(why));
        m_message->show();
        return;
    }
    accept();
}
