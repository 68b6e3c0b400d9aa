/*
 * Puts the studio's prompt requests to Qt's stock dialogs and to CMessageBoxDialog. Each dialog is
 * made on the heap with the active window as owner and run through ExecGuarded, which gives back
 * nothing if the owner takes the dialog down with it. Requests come in the studio's own terms,
 * such as filter strings with '|' and tabs and colours as 0xBBGGRR, and are turned into Qt's forms
 * and back.
 */
#include "KWQtPrompt.h"

#include "GuardedDialog.h"
#include "MessageBoxDialog.h"

#include "services/KWQtText.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace {

// "C files|*.c;*.h<tab>All|*" -> "C files (*.c *.h);;All (*)".
QString QtFilter(const CKWStr& filter) {
    // Entries without a '|' are dropped, so an empty filter gives an empty string and the dialog
    // shows no filter; "Text|*.txt" becomes "Text (*.txt)".
    QStringList entries;
    for (const QString& entry : ToQString(filter).split(u'\t', Qt::SkipEmptyParts)) {
        const qsizetype bar = entry.indexOf(u'|');
        if (bar < 0)
            continue;
        entries << entry.left(bar) + QStringLiteral(" (") + entry.mid(bar + 1).replace(u';', u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

// Null when no window of the application is active; the dialogs are then top-level.
QWidget* Owner() { return QApplication::activeWindow(); }

// What the file dialog's user chose; nothing when cancelled or closed under the loop.
QStringList ChosenFiles(QFileDialog* dialog) {
    return ExecGuarded(dialog, [](QFileDialog& chooser, int result) {
               return result == QDialog::Accepted ? chooser.selectedFiles() : QStringList();
           }).value_or(QStringList());
}

} // namespace

std::optional<KWMessageBoxAnswer> CKWQtPrompt::AskMessageBox(const KWMessageBoxRequest& request) {
    if (request.plain) {
        auto* box = new QMessageBox(QMessageBox::Information, ToQString(request.Title()),
                                    ToQString(request.message), QMessageBox::Ok, Owner());
        // The plain box always answers button 0 with no values, whatever closed it.
        ExecGuarded(box, [](QMessageBox&, int) { return 0; });
        return KWMessageBoxAnswer{0, {}};
    }
    // A box freed under its loop answers as the request's dismissed answer.
    return ExecGuarded(new CMessageBoxDialog(request, Owner()), [](CMessageBoxDialog& box, int) {
               return box.Answer();
           }).value_or(request.Dismissed());
}

std::vector<CKWStr> CKWQtPrompt::AskFiles(const KWFileRequest& request) {
    // The dialog opens on the default file inside the folder when one is given, else on the folder
    // itself.
    const QString start = request.defaultFile.IsEmpty()
                              ? ToQString(request.folder)
                              : ToQString(request.folder) + u'/' + ToQString(request.defaultFile);
    auto* dialog = new QFileDialog(Owner(), ToQString(request.caption), start, QtFilter(request.filter));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save always allows any name, a new one included, and ignores multiSelect.
    dialog->setFileMode(request.save          ? QFileDialog::AnyFile
                        : request.multiSelect ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
    std::vector<CKWStr> chosen;
    for (const QString& file : ChosenFiles(dialog))
        if (!file.isEmpty())
            chosen.push_back(ToKWStr(file));
    return chosen;
}

CKWStr CKWQtPrompt::AskFolder(const CKWStr& caption, const CKWStr& folder) {
    auto* dialog = new QFileDialog(Owner(), ToQString(caption), ToQString(folder));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    const QStringList chosen = ChosenFiles(dialog);
    return chosen.isEmpty() ? CKWStr() : ToKWStr(chosen.front());
}

std::optional<KWFontChoice> CKWQtPrompt::AskFont(const CKWStr& caption, const KWFontChoice& initial) {
    // A size of zero or less opens the chooser at 10 points.
    QFont font(ToQString(initial.name), initial.size > 0 ? initial.size : 10);
    font.setBold(initial.bold);
    font.setUnderline(initial.underline);
    auto* dialog = new QFontDialog(font, Owner());
    dialog->setWindowTitle(ToQString(caption));
    // A cancelled dialog and a freed one both come back as nullopt, because value_or flattens the
    // nested optional.
    return ExecGuarded(dialog, [](QFontDialog& chooser, int result) -> std::optional<KWFontChoice> {
               if (result != QDialog::Accepted)
                   return std::nullopt;
               const QFont chosen = chooser.selectedFont();
               return KWFontChoice{ToKWStr(chosen.family()), chosen.pointSize(), chosen.bold(), chosen.underline()};
           }).value_or(std::nullopt);
}

// Example: 0x336699 opens as red 0x99, green 0x66 and blue 0x33, and the chosen colour is packed
// back the same way, with red in the lowest byte.
std::optional<uint32_t> CKWQtPrompt::AskColour(const CKWStr& caption, uint32_t initial) {
    // 0xBBGGRR, as the stored values are.
    auto* dialog = new QColorDialog(QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)), Owner());
    dialog->setWindowTitle(ToQString(caption));
    return ExecGuarded(dialog, [](QColorDialog& chooser, int result) -> std::optional<uint32_t> {
               if (result != QDialog::Accepted)
                   return std::nullopt;
               const QColor chosen = chooser.selectedColor();
               return uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
           }).value_or(std::nullopt);
}
