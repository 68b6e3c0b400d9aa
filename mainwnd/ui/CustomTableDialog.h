// What the shortcut and font dialogs share: the table's copy made on opening (/Backup), a tree of
// windows and their items, a line for messages, Reset (/Init), Import and Export through the prompt
// service, OK (/Adjust) and Cancel or the close box (/Recover). Every change is a command line of the
// table's command; the dialog only shows the table and forwards.
#pragma once

#include "core/KWStr.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QHBoxLayout;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class CCustomTableDialog : public QDialog {
public:
    // Item data: the record's window and item names.
    static constexpr int kWindowRole = Qt::UserRole + 1;
    static constexpr int kNameRole = Qt::UserRole + 2;

    QTreeWidget* Items() const { return m_items; }
    QLabel* Message() const { return m_message; }
    // The selected record's names; empty when a window row or nothing is selected.
    std::pair<CKWStr, CKWStr> SelectedNames() const;
    // Selects the first record of the window named and shows it; nothing for a window without records.
    void SelectWindow(const CKWStr& window);

    void accept() override;
    void reject() override;

protected:
    // command: "KWShortcut" or "KWFont"; columns: the tree's headers after the first; ownButtons: the
    // caption names of the dialog's own buttons, given their mnemonics with the shared ones.
    CCustomTableDialog(const char16_t* command, const char16_t* titleName, const std::vector<const char16_t*>& columns,
                       const std::vector<CKWStr>& ownButtons, QWidget* parent);
    // The caption of the dialog's own button i, with its mnemonic.
    const CKWStr& OwnCaption(std::size_t i) const { return m_ownCaptions.at(i); }

    // Sends "<command> <arguments>"; the result text into result when given.
    int32_t Send(const CKWStr& arguments, CKWStr* result = nullptr) const;
    // The tree again from the table, the selection kept.
    void Reload();
    // One row per record, under its window's row: window name, window caption, name, caption, columns.
    struct Row {
        CKWStr window, windowCaption, name, caption;
        std::vector<CKWStr> columns;
    };
    virtual std::vector<Row> Rows() const = 0;
    // After each Reload.
    virtual void Reloaded() {}
    void ShowMessage(const CKWStr& text);

    QVBoxLayout* Body() const { return m_extra; }    // the dialog's own controls go here
    QHBoxLayout* TopRow() const { return m_topRow; } // beside Reset

private:
    void ImportFile();
    void ExportFile();

    CKWStr m_command;
    std::vector<CKWStr> m_ownCaptions;
    CKWStr m_filter;
    QTreeWidget* m_items = nullptr;
    QLabel* m_message = nullptr;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_extra = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    bool m_closed = false;
};
