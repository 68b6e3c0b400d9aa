/*
 * Edits a KWWatchOutputSettings. The constructor copies the file name, the two flags and the
 * output type into widgets, and ReadInto writes them back, so the settings change only when a
 * caller calls ReadInto. Browse fills the file field from a save request to the platform prompt,
 * when a prompt exists.
 */
#include "WatchOutputDialog.h"

#include "debugwin/watch/WatchOutputFile.h"
#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The output types in the combo box's order.
constexpr const char16_t* kTypes[] = {u"None", u"Disp", u"All"};
// Parallel to kTypes: at each index i, kTypes[i] is the stored value and kTypeNames[i] is the key
// of its translated label. Both arrays must keep the same length and order.
constexpr const char16_t* kTypeNames[] = {u"output_nothing", u"output_display", u"output_all"};

} // namespace

CWatchOutputDialog::CWatchOutputDialog(const KWWatchOutputSettings& settings, QWidget* parent)
    : QDialog(parent), m_file(new QLineEdit(ToQString(settings.fileName), this)),
      m_overWrite(new QCheckBox(TranslatedText(u"WatchActs_Output_Overwrite"), this)),
      m_continue(new QCheckBox(TranslatedText(u"WatchActs_Output_Continue"), this)),
      m_type(new QComboBox(this)) {
    setWindowTitle(TranslatedText(u"Output_file_settings"));
    m_overWrite->setChecked(settings.overWrite);
    m_continue->setChecked(settings.continueOutput);
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        m_type->addItem(TranslatedText(kTypeNames[i]));
        // A stored type matching none of kTypes leaves the first entry, None, selected.
        if (settings.outputType == CKWStr(kTypes[i]))
            m_type->setCurrentIndex(int(i));
    }
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    auto* browse = new QPushButton(TranslatedText(u"WatchActs_Output_Browse"), this);
    connect(browse, &QPushButton::clicked, this, &CWatchOutputDialog::Browse);
    fileRow->addWidget(browse);
    form->addRow(TranslatedText(u"WatchActs_Output_File"), fileRow);
    form->addRow(TranslatedText(u"WatchActs_Output_Type"), m_type);
    layout->addLayout(form);
    layout->addWidget(m_overWrite);
    layout->addWidget(m_continue);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(440, sizeHint().height());
}

void CWatchOutputDialog::ReadInto(KWWatchOutputSettings& settings) const {
    // Trimmed here, so blanks typed before or after the path are not stored.
    settings.fileName = ToKWStr(m_file->text().trimmed());
    settings.overWrite = m_overWrite->isChecked();
    settings.continueOutput = m_continue->isChecked();
    const int type = m_type->currentIndex();
    // An index of -1 (an empty box) or one past the table falls back to the first type, None.
    settings.outputType = kTypes[type >= 0 && type < int(std::size(kTypes)) ? type : 0];
}

void CWatchOutputDialog::Browse() {
    IKWPrompt* prompt = KWPrompt();
    // Without a prompt service the Browse button does nothing.
    if (prompt == nullptr)
        return;
    KWFileRequest request;
    request.save = true;
    request.caption = ToKWStr(TranslatedText(u"Output_file_settings"));
    request.defaultFile = ToKWStr(m_file->text());
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    if (!files.empty())
        m_file->setText(ToQString(files.front()));
}
