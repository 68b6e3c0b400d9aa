/*
 * The tool manager window shows KWExtTool's tools from CToolList, with Edit, Remove and Run
 * enabled only while a listed tool is chosen. Add and Edit open a CEntryForm of kind kTool, empty
 * or filled from the entry. On accept the form calls the list's Add or Set, then Show rebuilds the
 * rows. A double click on a row edits it. Run goes through the base's Apply.
 */
#include "ToolManagerWindow.h"

#include "EntryForm.h"

#include "services/KWQtText.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr KWEntryKind kTool{u"Manager_Col_Program", u"Manager_Choose_Program", false, true};

} // namespace

CToolManagerWindow::CToolManagerWindow(CKWSock* sender, QWidget* parent)
    : CManagerWindow("ToolManager", u"ToolsPanel_Title", {u"Manager_Col_On", u"Manager_Col_Title", u"Manager_Col_Program", u"Manager_Col_Options"},
                     m_list, parent),
      m_list(sender) {
    AddButton("add", u"Manager_Add", [this] { Add(); });
    m_edit = AddButton("edit", u"Manager_Edit", [this] { Edit(); });
    m_remove = AddButton("remove", u"Manager_Remove", [this] { Remove(); });
    m_run = AddButton("run", u"Manager_Run", [this] { Run(); });
    // A double click with no listed entry chosen does nothing, because Edit returns early.
    connect(Rows(), &QTreeWidget::itemDoubleClicked, this, [this] { Edit(); });
}

void CToolManagerWindow::Fill() {
    for (const KWToolEntry& entry : m_list.Entries())
        AddRow(entry.number, entry.on, {ToQString(entry.title), ToQString(entry.file), ToQString(entry.option)});
}

const KWToolEntry* CToolManagerWindow::ChosenEntry() const {
    const std::optional<int32_t> chosen = Chosen();
    for (const KWToolEntry& entry : m_list.Entries())
        if (chosen && entry.number == *chosen)
            return &entry;
    return nullptr;
}

// All three buttons follow the same test, so none of them can act on a row whose entry is gone.
void CToolManagerWindow::ChoiceChanged() {
    const bool chosen = ChosenEntry() != nullptr;
    m_edit->setEnabled(chosen);
    m_remove->setEnabled(chosen);
    m_run->setEnabled(chosen);
}

void CToolManagerWindow::Add() {
    auto* form = new CEntryForm(this, u"Manager_Add_Tool", kTool, {}, [this](const KWEntryFields& entered, CKWStr& why) {
        const bool added = m_list.Add(entered, why);
        Show();
        return added;
    });
    form->open();
}

void CToolManagerWindow::Edit() {
    const KWToolEntry* entry = ChosenEntry();
    if (entry == nullptr)
        return;
    // The lambda captures the number by value, so it does not rely on the entry pointer still
    // being valid when the form is accepted.
    const int32_t number = entry->number;
    // The form's fields come in the order title, program, options, switch.
    const KWEntryFields fields{entry->title, entry->file, entry->option, entry->on};
    auto* form = new CEntryForm(this, u"Manager_Edit_Tool", kTool, fields, [this, number](const KWEntryFields& entered, CKWStr& why) {
        const bool set = m_list.Set(number, entered, why);
        Show();
        return set;
    });
    form->open();
}

void CToolManagerWindow::Remove() {
    if (const KWToolEntry* entry = ChosenEntry())
        AskAndRemove(entry->number, entry->title);
}

void CToolManagerWindow::Run() {
    if (const KWToolEntry* entry = ChosenEntry()) {
        // The lambda uses this copied number, not the entry the pointer names.
        const int32_t number = entry->number;
        Apply([&](CKWStr& why) { return m_list.Run(number, why); });
    }
}
