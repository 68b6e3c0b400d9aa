/*
 * Points the watch window's dialog runners at the Qt dialogs. Each runner builds its dialog with
 * new, runs it through exec and copies any answer out in an accepted handler while the dialog
 * still exists.
 */
#include "WatchDialogViews.h"

#include "CommentListDialog.h"
#include "CommentSetDialog.h"
#include "WatchOutputDialog.h"
#include "WatchRangeDialog.h"

#include "debugwin/watch/WatchDialogs.h"
#include "debugwin/watch/WatchOutputFile.h"

void InstallWatchDialogViews(QWidget* parent, std::function<int(QDialog*)> exec) {
    KWWatchDialogRunners& runners = WatchDialogRunners();
    runners.commentList = [parent, exec](CKWCommentListWin& list) {
        exec(new CCommentListDialog(list, parent));
    };
    runners.commentSet = [parent, exec](CCommentSetting& setting) {
        return exec(new CCommentSetDlg(setting, parent)) == QDialog::Accepted;
    };
    runners.range = [parent, exec](const KWTypedRange& shown) -> std::optional<KWTypedRange> {
        auto* dialog = new CWatchRangeDialog(shown, parent);
        // Read in the guard's answer: the guard frees the dialog afterwards.
        std::optional<KWTypedRange> typed;
        QObject::connect(dialog, &QDialog::accepted, dialog, [&typed, dialog] { typed = dialog->Typed(); });
        exec(dialog);
        return typed;
    };
    runners.outputSettings = [parent, exec](KWWatchOutputSettings& settings) {
        auto* dialog = new CWatchOutputDialog(settings, parent);
        bool accepted = false;
        // ReadInto is called only on acceptance, so Cancel leaves settings as they were and the
        // runner answers false.
        QObject::connect(dialog, &QDialog::accepted, dialog, [&settings, &accepted, dialog] {
            dialog->ReadInto(settings);
            accepted = true;
        });
        exec(dialog);
        return accepted;
    };
}

// Replaces the runners with a default-constructed set, dropping the lambdas that hold parent and
// exec.
void RemoveWatchDialogViews() { WatchDialogRunners() = {}; }
