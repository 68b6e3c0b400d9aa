/*
 * Turns a window menu's rows into a QMenu, recursing into popups. The calls decide whether each
 * row shows, is enabled and is ticked, and a chosen item's id goes to the run call.
 */
#include "ListWindowMenuFiller.h"

#include "services/KWQtText.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

namespace {

void Fill(QMenu& into, const CKWListWindowMenu& rows, const KWMenuFillCalls& calls, int32_t popupId) {
    // Consecutive Radio items share one exclusive group. A plain item or popup ends the run; a
    // hidden row does not, because it is skipped first.
    QActionGroup* radios = nullptr;
    for (const KWListMenuItem* item : rows.ChildrenOf(popupId)) {
        if (!calls.shows(*item))
            continue;
        // A row with id 0 is a popup, filled from the rows under its popupId.
        if (item->id == 0) {
            radios = nullptr;
            Fill(*into.addMenu(ToQString(item->caption)), rows, calls, item->popupId);
            continue;
        }
        QString caption = ToQString(item->caption);
        // The shortcut is only shown after a tab in the platform's notation; it is not bound to
        // the action.
        if (!item->shortcut.IsEmpty())
            caption += QLatin1Char('\t') + QKeySequence(ToQString(item->shortcut)).toString(QKeySequence::NativeText);
        QAction* action = into.addAction(caption);
        action->setEnabled(calls.enabled(*item));
        if (item->Is(u"Radio")) {
            if (radios == nullptr)
                radios = new QActionGroup(&into);
            radios->addAction(action);
        } else {
            radios = nullptr;
        }
        if (item->Is(u"Check") || item->Is(u"Radio")) {
            action->setCheckable(true);
            action->setChecked(calls.checked(*item));
        }
        const int32_t id = item->id;
        QObject::connect(action, &QAction::triggered, &into, [run = calls.run, id] { run(id); });
    }
}

} // namespace

void FillListWindowMenu(QMenu& menu, const CKWListWindowMenu& rows, const KWMenuFillCalls& calls) { Fill(menu, rows, calls, 0); }
