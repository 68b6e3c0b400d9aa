// The new-project wizard in the studio's window on the offscreen platform: the installation's catalogue
// in its tree, a screenshot, controls inside the dialog and apart, OK refused while the name is empty
// (the dialog stays), Help, and OK making the sample project.
#include "StudioWindowFixture.h"

#include "support/Screenshots.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"

#include "project/ui/ProjectWizardDialog.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "services/KWDBAccess.h"
#include "services/KWQtText.h"
#include "services/KWShell.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using ProjectWizardDialog = MainFrame;
using kwwizard::KWWizardMode;

TEST_F(ProjectWizardDialog, ShowsTheCatalogueAndMakesTheSampleProject) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    const auto script = prompt->script;
    SetKWPrompt(std::move(prompt));
    auto shell = std::make_unique<CRecordingShell>();
    const auto shellCalls = shell->calls;
    SetKWShell(std::move(shell));

    CProjectWizardDialog dialog(KWWizardMode::AddToGroup, frontEnd.Frame());
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(ScreenshotPath(QStringLiteral("project-wizard.png"))));

    // The folder starts in the user's folder of projects, not in the studio's own data.
    const QString projects = ToQString(KWDatabase().GetAppStr(u"UserDir")) + QStringLiteral("project");
    EXPECT_EQ(dialog.FolderField()->text(), projects);

    // The series KM32 with its two items; the sample, marked default, is chosen.
    QTreeWidget* tree = dialog.Templates();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("KM32"));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Sample project (Blinky)"));
    // No group with projects is open: adding to it is not offered, a new project is chosen.
    EXPECT_FALSE(dialog.Choice(KWWizardMode::AddToGroup)->isEnabled());
    EXPECT_TRUE(dialog.Choice(KWWizardMode::NewProject)->isChecked());

    std::vector<QWidget*> controls{dialog.NameField(), dialog.FolderField(), dialog.GroupField(), tree};
    for (QRadioButton* choice : dialog.findChildren<QRadioButton*>())
        controls.push_back(choice);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        controls.push_back(button);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect place(controls[i]->mapTo(&dialog, QPoint()), controls[i]->size());
        EXPECT_TRUE(dialog.rect().contains(place)) << i;
        for (std::size_t k = i + 1; k < controls.size(); ++k) {
            const QRect other(controls[k]->mapTo(&dialog, QPoint()), controls[k]->size());
            EXPECT_FALSE(place.intersects(other)) << i << " and " << k;
        }
    }

    // OK with an empty name: the message, and the dialog stays.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    buttons->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_NE(script->boxes[0].message.View().find(u"Project name is empty"), std::u16string_view::npos);
    EXPECT_TRUE(dialog.isVisible());

    buttons->button(QDialogButtonBox::Help)->click();
    ASSERT_FALSE(shellCalls->empty());
    EXPECT_NE(shellCalls->back().target.find(u"KWV5Help"), std::u16string::npos);

    // A location chosen and a name: the project gets a folder of its own name there, OK makes the
    // blinky in it and the dialog closes.
    const QString location = QDir::homePath() + QStringLiteral("/wizard-demo");
    QDir().mkpath(location);
    script->folders.push_back(ToKWStr(location));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("..."))
            button->click();
    EXPECT_EQ(dialog.FolderField()->text(), location);
    dialog.NameField()->setText(QStringLiteral("Demo"));
    const QString folder = location + QStringLiteral("/Demo");
    EXPECT_EQ(dialog.FolderField()->text(), folder);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Demo.kwp5")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/main.c")));
    EXPECT_EQ(KWDatabase().GetKeyCount(KWDatabase().GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\SrcFileList")), 3);

    // The next wizard starts where this project was made.
    CProjectWizardDialog next(KWWizardMode::NewProject, frontEnd.Frame());
    EXPECT_EQ(next.FolderField()->text(), location);
    next.NameField()->setText(QStringLiteral("Two"));
    EXPECT_EQ(next.FolderField()->text(), location + QStringLiteral("/Two"));

    SetKWShell(nullptr);
    SetKWPrompt(nullptr);
}

} // namespace
