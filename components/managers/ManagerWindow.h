// What the two manager windows share: the list, whose first column is the entry's "on" box; a column
// of buttons beside it with Close at the bottom; a line under the list when the list cannot be read;
// and the refusal of a change in a message box. Every change goes through the list model, which reads
// the list again, and the window then shows it as read.
//
// Modeless: the studio goes on while it is open (a tool run from it writes to the command log, the
// Tool menu follows each change), so the list is read again whenever the window becomes active, in
// case a script or the command window changed it meanwhile. It deletes itself when closed; its
// component deletes it when the library leaves the bus.
#pragma once

#include "core/KWStr.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CManagerList;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class CManagerWindow : public QDialog {
public:
    // Reads the list again and shows it.
    void Reload();

protected:
    // list: the window's model, a member of the derived window; only kept here, since it is made
    // after this part.
    CManagerWindow(const char* objectName, const char16_t* titleName, const std::vector<const char16_t*>& columnNames,
                   CManagerList& list, QWidget* parent);

    bool event(QEvent* event) override;

    // Adds the rows of the list as last read, with AddRow.
    virtual void Fill() = 0;
    // Enables the buttons that fit the chosen entry.
    virtual void ChoiceChanged() {}

    QPushButton* AddButton(const char* name, const char16_t* captionName, std::function<void()> pressed);
    // A row: its "on" box and the texts of the other columns; it stands for the entry number.
    QTreeWidgetItem* AddRow(int32_t number, bool on, const QStringList& cells);
    // The entry number of the chosen row; nothing when none is chosen.
    std::optional<int32_t> Chosen() const;
    // Runs a change of the list, shows the list as now read, and shows why when it was refused.
    void Apply(const std::function<bool(CKWStr& why)>& change);
    // Shows the list as last read, keeping the chosen entry chosen.
    void Show();
    void ShowRefusal(const CKWStr& why);
    // Asks the question with Yes and No; true for Yes.
    bool Confirm(const CKWStr& question);
    // Asks before removing entry number, titled title, and removes it on Yes. The question's loop may
    // read the list again, or take the window away with its library: both are passed by value.
    void AskAndRemove(int32_t number, CKWStr title);
    QTreeWidget* Rows() const { return m_rows; }

private:
    void Switched(QTreeWidgetItem* item, int column);
    // Columns as wide as their texts, the window wide enough for them.
    void FitColumns();

    CManagerList& m_list;
    QTreeWidget* m_rows;
    QVBoxLayout* m_buttons;
    QLabel* m_message;
    bool m_filling = false;
};

// The dictionary's text of name, for a caption.
QString ManagerCaption(const char16_t* name);
