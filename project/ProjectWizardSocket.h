// The component "ProjWizard", which serves KWPrjWizardDlg_Show: "/Start" and "/Add" open the
// new-project wizard (where there is a screen); for scripts and the console, "/List" lists the template
// catalogue as "<item>,<series>,<caption>" lines and
// "/Run,/Item=<item>,/Name=<name>,/Path=<folder>,/Mode={New|Add|Group}[,/Group=<group>]" does what the
// dialog's OK button does.
#pragma once

#include "KWProjectWizard.h"

#include "core/KWSock.h"

#include <functional>

class CProjectWizardSocket : public CKWSock {
public:
    CProjectWizardSocket();
    ~CProjectWizardSocket() override;

    void Attach() override;
    void Detach() override {}
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    // What opens the dialog, modal, with a choice made; none (or false from it): no dialog can be shown.
    using ShowDialog = std::function<bool(kwwizard::KWWizardMode)>;
    void SetShowDialog(ShowDialog show) { m_showDialog = std::move(show); }
    const ShowDialog& Dialog() const { return m_showDialog; }

    // The component the application made; null before or after.
    static CProjectWizardSocket* Instance();

private:
    ShowDialog m_showDialog;
};
