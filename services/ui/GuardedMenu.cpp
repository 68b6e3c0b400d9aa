#include "GuardedMenu.h"

#include "services/KWMessagePump.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace {

// The items of the menu and of its sub-menus. Their signals are held while the menu is open, so that
// what they do runs after the loop; the checks they had are put back before they are triggered.
class CHeldItems : public QObject {
public:
    explicit CHeldItems(QMenu& menu) { Hold(menu); }
    // Gone with the menu under its loop: an item the menu does not own (shared with a toolbar) is let go.
    ~CHeldItems() override { Release(); }

    // Puts the checks back and lets the items' signals through again.
    void Release() {
        for (const Held& held : m_held) {
            if (held.item.isNull())
                continue;
            held.item->setChecked(held.checked);
            held.item->blockSignals(false);
        }
        m_held.clear();
    }

private:
    struct Held {
        QPointer<QAction> item;
        bool checked;
    };

    void Hold(QMenu& menu) {
        for (QAction* item : menu.actions()) {
            if (item->blockSignals(true))
                continue; // already held: an item shown twice
            m_held.push_back({item, item->isChecked()});
            if (QMenu* sub = item->menu())
                Hold(*sub);
        }
    }

    std::vector<Held> m_held;
};

// Sends the press on to the button with the nesting held, and takes it as handled.
class CPressAsNesting : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || m_sending)
            return false;
        const QPointer<CPressAsNesting> alive(this);
        const CKWMessagePump::Nested loop;
        m_sending = true;
        QCoreApplication::sendEvent(watched, event);
        if (!alive.isNull())
            m_sending = false;
        event->accept(); // handled once: not passed on to the button's parents again
        return true;
    }

private:
    bool m_sending = false;
};

} // namespace

bool RunContextMenu(QWidget* owner, QMenu* menu, const QPoint& at) {
    const QPointer<QWidget> alive(owner);
    const QPointer<QMenu> guard(menu);
    menu->setParent(owner, menu->windowFlags());
    QPointer<QAction> chosen;
    {
        // Held by the menu, which goes with its owner.
        auto* items = new CHeldItems(*menu);
        items->setParent(menu);
        const CKWMessagePump::Nested loop;
        chosen = menu->exec(at);
        if (guard.isNull())
            return !alive.isNull(); // gone with its owner under the loop
        items->Release();
    }
    if (!alive.isNull() && !chosen.isNull())
        chosen->trigger();
    delete guard.data(); // an item may have closed the owner, and the menu with it
    return !alive.isNull();
}

void HoldNestingWhilePressed(QToolButton* button) { button->installEventFilter(new CPressAsNesting(button)); }
