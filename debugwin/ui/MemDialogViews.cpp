/*
 * Fills the memory window's dialog runners with Qt dialogs over parent; RemoveMemDialogViews
 * resets them. Each runner builds its dialog with new and hands it to exec, which runs it and
 * returns the dialog's result. Answers needed after exec are copied into locals by a signal
 * connection while the dialog still exists. The progress runner shows a window-modal progress
 * dialog while the work runs synchronously inside it.
 */
#include "MemDialogViews.h"

#include "MemChangeDataDialog.h"
#include "MemIntervalDialog.h"
#include "MemSearchDialog.h"

#include "debugwin/MemDialogs.h"
#include "debugwin/MemProgress.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace {

// The progress dialog stays up while work runs (the debugger pumps messages meanwhile), polling every
// second; Cancel asks the debugger to stop.
void RunWithProgress(QWidget* parent, CMemProgress& progress, const std::function<void()>& work) {
    // The QPointer turns null if the dialog is destroyed another way during work, so the timer
    // lambda checks it, and the final delete of a null pointer does nothing.
    QPointer<QProgressDialog> dialog =
        new QProgressDialog(ToQString(progress.Title()), ToQString(CKWStrDic::Instance().Translate(u"Cancel")), 0, 100, parent);
    dialog->setWindowTitle(ToQString(progress.Title()));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    // Without these, reaching the maximum of 100 would hide or reset the dialog while work may
    // still be running.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // progress is captured by reference; this is sound because the dialog, and the timer that is
    // its child, are deleted before this function returns.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&progress] { progress.Cancel(); });
    auto* timer = new QTimer(dialog);
    QObject::connect(timer, &QTimer::timeout, dialog, [&progress, dialog] {
        if (dialog != nullptr)
            dialog->setValue(progress.Poll());
    });
    timer->start(CMemProgress::kPollMilliseconds);
    dialog->show();
    work();
    delete dialog.data();
}

} // namespace

void InstallMemDialogViews(QWidget* parent, std::function<int(QDialog*)> exec) {
    KWMemDialogRunners& runners = MemDialogRunners();
    runners.changeData = [parent, exec](CMemChangeData& model) {
        exec(new CMemChangeDataDialog(model, parent));
    };
    runners.columns = [parent, exec](const CKWStr& caption, const CKWStr& label,
                                     int32_t proposed) -> std::optional<CKWStr> {
        auto* dialog = new QInputDialog(parent);
        dialog->setWindowTitle(ToQString(caption));
        dialog->setLabelText(ToQString(label));
        dialog->setTextValue(QString::number(proposed));
        // The text is read in the guard's answer: the guard frees the dialog afterwards.
        std::optional<CKWStr> typed;
        QObject::connect(dialog, &QInputDialog::textValueSelected, dialog,
                         [&typed](const QString& text) { typed = ToKWStr(text); });
        exec(dialog);
        return typed;
    };
    runners.search = [parent, exec](CMemSearchWin& search, const CMemDisplayMode& mode) {
        return exec(new CMemSearchDialog(search, mode, parent)) == QDialog::Accepted;
    };
    runners.progress = [parent](CMemProgress& progress, const std::function<void()>& work) {
        RunWithProgress(parent, progress, work);
    };
    runners.interval = [parent, exec](int32_t interval) -> std::optional<int32_t> {
        auto* dialog = new CIntervalDlg(interval, parent);
        std::optional<int32_t> chosen;
        // Read on acceptance while the dialog still exists; Cancel leaves chosen empty.
        QObject::connect(dialog, &QDialog::accepted, dialog,
                         [&chosen, dialog] { chosen = dialog->Interval(); });
        exec(dialog);
        return chosen;
    };
    runners.clipboard = [](const CKWStr& text) { QGuiApplication::clipboard()->setText(ToQString(text)); };
}

void RemoveMemDialogViews() { MemDialogRunners() = {}; }
