/*
 * Filters key events so that keys bound in accelerator tables become posted command events. Each
 * key press or shortcut override is reduced to its Control, Shift and Alt bits plus the key code.
 * That value is matched against the tables in order. A shortcut override for a bound key is only
 * accepted, so the real press that follows comes back through this filter.
 */
#include "AcceleratorFilter.h"

#include "mainwnd/KWAcceleratorTables.h"
#include "services/KWHandleRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

QEvent::Type CKWCommandEvent::EventType() {
    // The static is initialised on the first call only, so every command event carries one
    // registered type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool CAcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Meta and keypad bits are masked off. For example, Ctrl+S is Qt::ControlModifier | Qt::Key_S.
    const int combination = int(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) | key->key();
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = qobject_cast<QWidget*>(watched);
    if (target == nullptr)
        return false;
    for (const KWAcceleratorTable& table : CKWAcceleratorTables::Instance().Tables()) {
        auto* window = qobject_cast<QWidget*>(CKWHandleRegistry::Instance().Find(table.window));
        if (window == nullptr || !window->isVisible() || (window != target && !window->isAncestorOf(target)))
            continue;
        const auto id = CKWAcceleratorTables::Translate(table, combination);
        if (!id)
            continue;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the key press that follows is ours, not a shortcut's
            return true;
        }
        // The event is posted, not sent, so the command runs after the filter returns. Returning
        // true swallows the press.
        QCoreApplication::postEvent(window, new CKWCommandEvent(*id));
        return true;
    }
    return false;
}
