/*
 * Shows the comment model as a two-column read-only table with a column of buttons beside it. Each
 * button runs one model call, and ShowRows then rebuilds the table from the model's rows, keeping
 * the earlier row selected when it still exists. Delete and Edit act on SelectedRow, which passes
 * the row count when no row is current.
 */
#include "CommentListDialog.h"

#include "debugwin/watch/WatchComments.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CCommentListDialog::CCommentListDialog(CKWCommentListWin& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_table(new QTableWidget(0, 2, this)) {
    setWindowTitle(TranslatedText(u"Comment_List"));
    m_table->setHorizontalHeaderLabels(
        {TranslatedText(u"Symbol_Address"), TranslatedText(u"Comment_setting")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnWidth(0, 180);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_table, 1);
    auto* buttons = new QVBoxLayout;
    // Each button's action is wrapped so that the table is rebuilt after it runs, whatever the
    // model changed.
    const auto add = [this, buttons](const char16_t* name, auto action) {
        auto* button = new QPushButton(TranslatedText(name), this);
        connect(button, &QPushButton::clicked, this, [this, action] {
            action();
            ShowRows();
        });
        buttons->addWidget(button);
        return button;
    };
    add(u"Add", [this] { m_model.Add(); });
    add(u"Delete", [this] { m_model.Delete(SelectedRow()); });
    add(u"Edit", [this] { m_model.Edit(SelectedRow()); });
    add(u"CSV_Output", [this] { m_model.CsvOutput(); });
    add(u"CSV_Input", [this] { m_model.CsvInput(); });
    buttons->addStretch(1);
    auto* close = new QPushButton(TranslatedText(u"Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // A double click edits the clicked row directly rather than the current row; the column is
    // ignored.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        m_model.Edit(std::size_t(row));
        ShowRows();
    });
    ShowRows();
    resize(520, 300);
}

void CCommentListDialog::ShowRows() {
    const auto& rows = m_model.Rows();
    // The current row is read before setRowCount, which may remove it; for example, with row 4
    // selected and a Delete leaving 4 rows, index 4 is out of range and nothing is selected.
    const int selected = m_table->currentRow();
    m_table->setRowCount(int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The table owns the items given to setItem and frees the ones they replace, so fresh
        // items are made on each rebuild.
        m_table->setItem(int(i), 0, new QTableWidgetItem(ToQString(rows[i].name)));
        m_table->setItem(int(i), 1, new QTableWidgetItem(ToQString(rows[i].comment)));
    }
    if (selected >= 0 && selected < m_table->rowCount())
        m_table->selectRow(selected);
}

// With 3 rows and none current this returns 3, one past the last row.
std::size_t CCommentListDialog::SelectedRow() const {
    const int row = m_table->currentRow();
    return row >= 0 ? std::size_t(row) : m_model.Rows().size();
}
