// The external-tool manager: the tools with their "on" box, title, program and options; Add... and
// Edit... (or a double click) open the tool's form, Remove asks first, Run starts the tool.
#pragma once

#include "ManagerWindow.h"
#include "ToolList.h"

class CToolManagerWindow : public CManagerWindow {
public:
    CToolManagerWindow(CKWSock* sender, QWidget* parent);

protected:
    void Fill() override;
    void ChoiceChanged() override;

private:
    void Add();
    void Edit();
    void Remove();
    void Run();
    const KWToolEntry* ChosenEntry() const;

    CToolList m_list;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_run;
};
