// The macro window: the current project's macro files (Init.mcr first) with Add... and Remove, and an
// editor of the chosen file whose pop-up menu saves it (Ctrl+S), runs it (Ctrl+R, the same
// KWMacroExecByIndex the Macro menu sends), copies, cuts and pastes. A file that may not be written is
// shown read-only. Leaving a changed file (another row, closing) asks whether to save it first.
//
// Modeless, one at a time; it deletes itself when closed. What it changes goes through the control
// (CMacroControl) and the file's model (CMacroDocument); it only shows them.
#pragma once

#include "cmdwin/MacroControl.h"
#include "cmdwin/MacroDocument.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class CMacroWindow : public QDialog, public IMacroWindowView {
public:
    CMacroWindow(CMacroControl& control, QWidget* parent);
    ~CMacroWindow() override;

    // Reads the list again and shows it, the chosen file still chosen when it is listed.
    void Reload();

    void ListChanged() override { Reload(); }
    void ControlGone() override;
    // The close box and Esc.
    void reject() override;

private:
    void Closed();
    std::optional<int32_t> Chosen() const;
    void Choose(int32_t number);
    // The chosen row changed: the file it names goes into the editor once a changed file was dealt with.
    void ChoiceChanged();
    void Open(int32_t number);
    // Asks about unsaved changes; false when they could not be saved (the file stays open).
    bool ChangesDealtWith();
    bool Save();
    void Run();
    void AddFiles();
    void RemoveChosen();
    void ShowMenu(const QPoint& at);
    void ShowMessage(const CKWStr& text);

    CMacroControl* m_control;
    CMacroDocument m_document;
    std::optional<int32_t> m_open; // the number of the file in the editor
    QTreeWidget* m_list;
    QPushButton* m_remove;
    QPlainTextEdit* m_editor;
    QAction* m_saveAction;
    QAction* m_runAction;
    QLabel* m_message;
    bool m_filling = false;
};
