// The component of a manager window, serving "<command> /ShowWin": the first request makes its one
// window, parented to the studio's main window, and every request reads the list again and raises it.
// Where no window can be seen (no widget application, or the console, which asks its questions on the
// terminal) the request is refused with why. The window goes with the component when the library
// leaves the bus, perhaps while the window asks a question: each of its actions checks, after every
// question, that the window is still there, and the library stays mapped from its first window on, so
// that the code of the action can still return.
#pragma once

#include "core/KWSock.h"
#include "core/KWStr.h"

#include <QPointer>

#include <cstdint>

class CManagerWindow;
class QWidget;

class CManagerSock : public CKWSock {
public:
    // The window of the component, given the sender of its commands and the library it runs from.
    using MakeWindow = CManagerWindow* (*)(CKWSock* sender, const CKWStr& ownLibrary, QWidget* parent);

    // command: the component's name and its one command; number: that command's number.
    CManagerSock(const char16_t* command, int32_t number, MakeWindow make);
    ~CManagerSock() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requesterKey) override;

private:
    int32_t ShowWindow(CKWStr& result);
    void CloseWindow();

    const char16_t* m_command;
    int32_t m_number;
    MakeWindow m_make;
    QPointer<CManagerWindow> m_window;
};
