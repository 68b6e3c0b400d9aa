// The application's key filter for accelerator tables: a key press goes, as a command event with its
// id, to the window of the first table (in the order they were made) whose window is visible, holds the
// focus or a child holding it, and knows the keys. Other key presses pass on.
#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>

// The command a window's accelerator chose for it.
class CKWCommandEvent : public QEvent {
public:
    explicit CKWCommandEvent(int32_t id) : QEvent(EventType()), m_id(id) {}
    static QEvent::Type EventType();
    int32_t Id() const { return m_id; }

private:
    int32_t m_id;
};

class CAcceleratorFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
