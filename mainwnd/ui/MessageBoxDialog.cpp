/*
 * Builds a modal box from a KWMessageBoxRequest: an optional standard icon, the message, one edit
 * box or check box per field in order, and a row of buttons. Every way out (a button click, Return
 * or Enter, Escape or the close button) goes through Choose, which stores the button index and
 * accepts for zero or more, rejecting otherwise. Answer then reads that index and the fields'
 * values.
 */
#include "MessageBoxDialog.h"

#include "services/KWQtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// "Yes(&Y)" and "&Yes" become Qt's "&Yes" mnemonic form for the button text.
QString ButtonText(const CKWStr& caption) {
    QString text = ToQString(caption);
    const qsizetype key = text.indexOf(QStringLiteral("(&"));
    // Example: "Yes(&Y)" has "(&" at 3 and ')' at 6, so 'Y' is taken, the four characters are
    // removed to leave "Yes", and '&' goes before the first 'Y' found ignoring case. "OK(&N)" has
    // no 'N' left and becomes "OK (&N)".
    if (key >= 0 && key + 2 < text.size() && text.indexOf(u')', key) == key + 3) {
        const QChar letter = text.at(key + 2);
        text.remove(key, 4);
        const qsizetype at = text.indexOf(letter, 0, Qt::CaseInsensitive);
        text = at >= 0 ? text.insert(at, u'&') : text + QStringLiteral(" (&") + letter + u')';
    }
    return text;
}

QStyle::StandardPixmap PixmapOf(KWMessageBoxRequest::Icon icon) {
    switch (icon) {
    case KWMessageBoxRequest::Icon::Error: return QStyle::SP_MessageBoxCritical;
    case KWMessageBoxRequest::Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case KWMessageBoxRequest::Icon::Information: return QStyle::SP_MessageBoxInformation;
    // Warning and any other value; the constructor adds no icon for None, so None never reaches
    // here.
    default: return QStyle::SP_MessageBoxWarning;
    }
}

} // namespace

CMessageBoxDialog::CMessageBoxDialog(const KWMessageBoxRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request) {
    setWindowTitle(ToQString(request.Title()));
    setModal(true);
    if (request.topMost)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    if (request.disableCloseButton)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    if (request.icon != KWMessageBoxRequest::Icon::None) {
        auto* icon = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(PixmapOf(request.icon), nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto* message = new QLabel(ToQString(request.message), this);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(message, 1);
    layout->addLayout(top);
    // m_edits and m_checks get one slot per field with the unused one null, so Answer can index
    // both by field.
    for (const KWMessageBoxRequest::Field& field : request.fields) {
        if (field.editBox) {
            auto* edit = new QLineEdit(ToQString(field.text), this);
            edit->setMaxLength(1000);
            layout->addWidget(edit);
            m_edits.push_back(edit);
            m_checks.push_back(nullptr);
        } else {
            auto* check = new QCheckBox(ToQString(field.text), this);
            check->setChecked(field.ticked);
            layout->addWidget(check);
            m_edits.push_back(nullptr);
            m_checks.push_back(check);
        }
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const int enterButton = request.EnterButton();
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        auto* button = new QPushButton(ButtonText(request.buttons[i]), this);
        // Without autoDefault a focused button does not take Return itself; the key reaches
        // keyPressEvent and picks the enter button.
        button->setAutoDefault(false);
        if (request.buttonWidth > 0)
            button->setMinimumWidth(request.buttonWidth * fontMetrics().averageCharWidth() /
                                    4); // dialog units
        if (request.buttonHeight > 0)
            button->setMinimumHeight(request.buttonHeight * fontMetrics().height() / 8);
        connect(button, &QPushButton::clicked, this, [this, i] { Choose(int(i)); });
        if (int(i) == enterButton)
            button->setFocus();
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    layout->addLayout(row);
    // A box that asks for a text starts in its first field, the text selected: typing replaces it.
    for (QLineEdit* edit : m_edits)
        if (edit != nullptr) {
            // Set after the enter button's focus, so a text field takes the focus instead.
            edit->setFocus();
            edit->selectAll();
            break;
        }
    if (request.x && request.y)
        move(*request.x, *request.y);
}

void CMessageBoxDialog::Choose(int button) {
    m_chosen = button;
    // A negative index goes straight to QDialog::reject, because this class's reject would call
    // Choose again.
    if (button >= 0)
        accept();
    else
        QDialog::reject();
}

// Return and Enter pick the enter button wherever the focus is, an edit box included.
void CMessageBoxDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose(m_request.EnterButton());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and closing the window both arrive here and pick the escape button.
void CMessageBoxDialog::reject() { Choose(m_request.EscapeButton()); }

KWMessageBoxAnswer CMessageBoxDialog::Answer() const {
    KWMessageBoxAnswer answer;
    answer.button = m_chosen;
    // One value per field in order: the edit's text, or "ON" or "OFF" for a check box.
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        answer.values.push_back(m_edits[i] != nullptr ? ToKWStr(m_edits[i]->text())
                                                      : CKWStr(m_checks[i]->isChecked() ? u"ON" : u"OFF"));
    return answer;
}
