/*
 * Builds and drives the window shared by both managers. The constructor lays out the rows, a
 * message line and a button column. Reload and event ask the model to read its list again, and
 * Show refills the rows through the derived Fill while keeping the chosen entry. User changes from
 * the check boxes or a removal go through Apply, which runs the model's change, redraws the rows
 * and reports a refusal in a message box. m_filling keeps the window's own filling from being
 * taken for the user's clicks.
 */
#include "ManagerWindow.h"

#include "ManagerList.h"

#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

QString ManagerCaption(const char16_t* name) { return TranslatedText(name); }

CManagerWindow::CManagerWindow(const char* objectName, const char16_t* titleName, const std::vector<const char16_t*>& columnNames,
                               CManagerList& list, QWidget* parent)
    : QDialog(parent), m_list(list) {
    setObjectName(QString::fromLatin1(objectName));
    // Close deletes the window, so the component's pointer to it reads null and the next request
    // makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ManagerCaption(titleName));
    setSizeGripEnabled(true);

    m_rows = new QTreeWidget;
    m_rows->setObjectName(QStringLiteral("list"));
    m_rows->setRootIsDecorated(false);
    m_rows->setUniformRowHeights(true);
    m_rows->setAllColumnsShowFocus(true);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList headers;
    for (const char16_t* name : columnNames)
        headers << ManagerCaption(name);
    m_rows->setHeaderLabels(headers);
    m_rows->header()->setStretchLastSection(true);
    m_rows->setMinimumSize(560, 220);
    // itemChanged also fires while Show sets each row's check state; Switched ignores those
    // through m_filling.
    connect(m_rows, &QTreeWidget::itemChanged, this, &CManagerWindow::Switched);
    connect(m_rows, &QTreeWidget::itemSelectionChanged, this, [this] { ChoiceChanged(); });

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    // The message line stays hidden until a read fails.
    m_message->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(m_rows, 1);
    left->addWidget(m_message);
    m_buttons = new QVBoxLayout;
    m_buttons->addStretch(1);
    auto* close = new QPushButton(ManagerCaption(u"Manager_Close"));
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    m_buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(m_buttons);
}

QPushButton* CManagerWindow::AddButton(const char* name, const char16_t* captionName, std::function<void()> pressed) {
    auto* button = new QPushButton(ManagerCaption(captionName));
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, std::move(pressed));
    // The column ends with the stretch and Close, so count() - 2 places a new button just above
    // the stretch. With no buttons yet it goes at index 0; a second button goes at index 1, below
    // the first.
    m_buttons->insertWidget(m_buttons->count() - 2, button); // above the stretch and Close
    return button;
}

QTreeWidgetItem* CManagerWindow::AddRow(int32_t number, bool on, const QStringList& cells) {
    // The first cell is left empty because column 0 shows only the check box, so cells start at
    // the second column.
    auto* row = new QTreeWidgetItem(m_rows, QStringList(QString()) + cells);
    // Chosen, Show and Switched read the entry number back from column 0's user data.
    row->setData(0, Qt::UserRole, number);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    for (int column = 1; column < m_rows->columnCount(); ++column)
        row->setToolTip(column, row->text(column)); // a long path is cut in its column
    return row;
}

std::optional<int32_t> CManagerWindow::Chosen() const {
    const QTreeWidgetItem* row = m_rows->currentItem();
    // A current item can remain after the selection is cleared; only a selected row counts as
    // chosen.
    if (row == nullptr || !row->isSelected())
        return std::nullopt;
    return row->data(0, Qt::UserRole).toInt();
}

void CManagerWindow::Reload() {
    CKWStr why;
    // why stays empty when the read succeeds, so the line is then both blank and hidden.
    const bool read = m_list.Reload(why);
    m_message->setText(ToQString(why));
    m_message->setVisible(!read);
    Show();
}

bool CManagerWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Reload();
    return QDialog::event(event);
}

void CManagerWindow::Show() {
    // The chosen number is read before clear() deletes the rows.
    const std::optional<int32_t> chosen = Chosen();
    // While this is true, the check states set by Fill send no switch commands.
    m_filling = true;
    m_rows->clear();
    Fill();
    FitColumns();
    // The match is by number, so after a renumbering a different entry may end up chosen, or none.
    for (int i = 0; chosen && i < m_rows->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = m_rows->topLevelItem(i); row->data(0, Qt::UserRole).toInt() == *chosen) {
            m_rows->setCurrentItem(row);
            row->setSelected(true);
        }
    m_filling = false;
    // Called again with filling over, so the derived buttons follow the restored choice.
    ChoiceChanged();
}

void CManagerWindow::FitColumns() {
    constexpr int kGap = 12; // between one column's text and the next
    const int last = m_rows->columnCount() - 1;
    // The frame on both sides and a vertical scroll bar's width are counted, so the last column is
    // not hidden under the bar.
    int needed = 2 * m_rows->frameWidth() + m_rows->verticalScrollBar()->sizeHint().width();
    m_rows->header()->setStretchLastSection(false); // measured as the others, then it takes the rest
    for (int column = 0; column <= last; ++column) {
        m_rows->resizeColumnToContents(column);
        // The gap is added to every column but the last. Columns measured at 20, 100 and 300
        // become 32, 112 and 300, and 444 is added to needed.
        if (column < last)
            m_rows->setColumnWidth(column, m_rows->columnWidth(column) + kGap);
        needed += m_rows->columnWidth(column);
    }
    m_rows->header()->setStretchLastSection(true);
    // The window grows so that the longest path shows whole, up to nearly the screen's width; it never
    // shrinks, so a width the user chose stays.
    const int grow = needed - m_rows->width();
    // Without a screen the width is limited to 1200.
    const int widest = screen() != nullptr ? screen()->availableGeometry().width() - 40 : 1200;
    // For example, a width of 600, a grow of 300 and a widest of 1000 resize the window to 900. A
    // window already at widest or wider is left as it is.
    if (grow > 0 && width() < widest)
        resize(std::min(width() + grow, widest), height());
}

void CManagerWindow::Apply(const std::function<bool(CKWStr&)>& change) {
    CKWStr why;
    // The change reads the list again before Show redraws it, so the refusal box appears over the
    // list as it is now.
    const bool done = change(why);
    m_message->hide();
    Show();
    if (!done)
        ShowRefusal(why);
}

void CManagerWindow::Switched(QTreeWidgetItem* item, int column) {
    // Column 0 is the only checkable one.
    if (m_filling || column != 0)
        return;
    const int32_t number = item->data(0, Qt::UserRole).toInt();
    // The number and state are taken now, because the item is deleted before the queued call runs.
    // The call is tied to this window, so Qt drops it if the window is deleted first.
    const bool on = item->checkState(0) == Qt::Checked;
    // Not from inside the view's signal: showing the list again deletes the item that sent it.
    QMetaObject::invokeMethod(
        this, [this, number, on] { Apply([&](CKWStr& why) { return m_list.Switch(number, on, why); }); }, Qt::QueuedConnection);
}

void CManagerWindow::ShowRefusal(const CKWStr& why) {
    IKWPrompt* prompt = KWPrompt();
    // Without a prompt service the refusal goes unshown; the list has already been read again.
    if (prompt == nullptr)
        return;
    KWMessageBoxRequest request;
    request.message = why;
    request.caption = ToKWStr(windowTitle());
    request.icon = KWMessageBoxRequest::Icon::Error;
    // There is a single OK button, and its answer is not used.
    request.buttons = {ManagerMessage(u"OK")};
    prompt->AskMessageBox(request);
}

void CManagerWindow::AskAndRemove(int32_t number, CKWStr title) {
    // self turns null if the window is deleted while the question is open.
    const QPointer<CManagerWindow> self(this);
    if (!Confirm(ManagerMessage(u"Manager_Confirm_Remove") + u"\n\n" + title.View()) || self == nullptr)
        return; // on No, or when the window went with its library while the question was open
    // The number is the one shown when the question was asked; Remove finds the entry again by its
    // file.
    Apply([&](CKWStr& why) { return m_list.Remove(number, why); });
}

bool CManagerWindow::Confirm(const CKWStr& question) {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return false;
    KWMessageBoxRequest request;
    request.message = question;
    request.caption = ToKWStr(windowTitle());
    request.icon = KWMessageBoxRequest::Icon::Question;
    request.buttons = {ManagerMessage(u"Yes"), ManagerMessage(u"No")};
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(request);
    // Yes is the first button, index 0. An absent answer counts as No.
    return answer && answer->button == 0;
}
