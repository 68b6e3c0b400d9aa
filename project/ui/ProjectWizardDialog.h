// The new-project wizard: the template catalogue as a tree by series (with the chosen item's picture),
// the project name, the folder with a chooser (a folder of the project's name in the location used
// last), the group name, the three ways to place the project, and OK, Cancel and Help. It only shows and
// forwards: the checks and the command lines are the wizard's rules in project/KWProjectWizard.h. OK
// that the rules refuse leaves the dialog open.
#pragma once

#include "project/KWProjectWizard.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CProjectWizardDialog : public QDialog {
public:
    CProjectWizardDialog(kwwizard::KWWizardMode mode, QWidget* parent = nullptr);

    // What the fields hold now, as OK would send it.
    kwwizard::KWWizardRequest Request() const;

    QTreeWidget* Templates() const { return m_templates; }
    QLineEdit* NameField() const { return m_name; }
    QLineEdit* FolderField() const { return m_folder; }
    QLineEdit* GroupField() const { return m_group; }
    QRadioButton* Choice(kwwizard::KWWizardMode mode) const { return m_choices[std::size_t(mode)]; }
    // OK: the rules run; the dialog closes once the project was made.
    void Confirm();

private:
    void ShowPicture();
    void ChooseFolder();
    // The folder field shows a folder of the project's name in the location.
    void ProposeFolder();

    std::vector<kwwizard::KWWizardItem> m_items;
    QTreeWidget* m_templates = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_template = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_group = nullptr;
    QRadioButton* m_choices[3] = {};
    CKWStr m_location;      // where new projects go: the last location, or the one chosen
    bool m_following = true; // the folder field follows the name
};
