/*
 * A settings dialog built around a CBuildSettingsModel: the constructor lays out an empty form, a
 * hidden red message line and OK and Cancel. AddLine, AddShown and AddList each make a named field
 * with its value, put it in a form row under a translated caption with an optional hint below it,
 * and return it. OK runs StoreAndClose, which accepts the dialog only when Store succeeds and
 * otherwise shows Store's reason and keeps the dialog open.
 */
#include "BuildDialog.h"

#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString Caption(const char16_t* name) { return TranslatedText(name); }

// These turn the fields' Qt text back into CKWStr, as Store needs it.
CKWStr TextOf(const QPlainTextEdit* list) { return ToKWStr(list->toPlainText()); }

CKWStr TextOf(const QLineEdit* line) { return ToKWStr(line->text()); }

CBuildDialog::CBuildDialog(const char* objectName, const char16_t* titleName, CBuildSettingsModel model) : m_model(std::move(model)) {
    setObjectName(QString::fromLatin1(objectName));
    setAttribute(Qt::WA_DeleteOnClose);
    // The title reads as the translated caption, " - ", then the project name from the model's
    // request.
    setWindowTitle(Caption(titleName) + QStringLiteral(" - ") + ToQString(m_model.Request().projectName));

    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(m_form);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->hide();
    layout->addWidget(m_message);
    auto* box = new QDialogButtonBox;
    box->addButton(Caption(u"OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    box->addButton(Caption(u"Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(box);
    // OK does not accept directly, so a failed Store keeps the dialog open; Cancel rejects with
    // nothing stored.
    connect(box, &QDialogButtonBox::accepted, this, [this] { StoreAndClose(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CBuildDialog::StoreAndClose() {
    CKWStr why;
    if (!Store(why)) {
        m_message->setText(ToQString(why));
        m_message->show();
        return false;
    }
    accept();
    return true;
}

// With a hint, field and hint share a column in one cell, so the caption lines up with the field
// and the hint sits right under it.
void CBuildDialog::AddRow(const char16_t* captionName, QWidget* field, const char16_t* hintName) {
    if (hintName == nullptr) {
        m_form->addRow(Caption(captionName), field);
        return;
    }
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(field);
    auto* hint = new QLabel(Caption(hintName));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: palette(dark)"));
    column->addWidget(hint);
    m_form->addRow(Caption(captionName), cell);
}

QLineEdit* CBuildDialog::AddLine(const char* name, const char16_t* captionName, const CKWStr& value, const char16_t* hintName) {
    auto* line = new QLineEdit(ToQString(value));
    line->setObjectName(QString::fromLatin1(name));
    line->setMinimumWidth(380);
    // Shows the start of a long value rather than its end.
    line->setCursorPosition(0);
    AddRow(captionName, line, hintName);
    return line;
}

// Read-only, frameless and transparent, it looks like a label while its text can still be selected
// and copied.
QLineEdit* CBuildDialog::AddShown(const char* name, const char16_t* captionName, const CKWStr& value) {
    QLineEdit* line = AddLine(name, captionName, value);
    line->setReadOnly(true);
    line->setFrame(false);
    line->setStyleSheet(QStringLiteral("background: transparent"));
    return line;
}

QPlainTextEdit* CBuildDialog::AddList(const char* name, const char16_t* captionName, const CKWStr& value, const char16_t* hintName) {
    auto* list = new QPlainTextEdit(ToQString(value));
    list->setObjectName(QString::fromLatin1(name));
    list->setTabChangesFocus(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // About four lines tall, the 12 pixels giving room for frame and margins; Tab moves focus
    // instead of typing a tab.
    list->setFixedHeight(list->fontMetrics().lineSpacing() * 4 + 12);
    AddRow(captionName, list, hintName);
    return list;
}
