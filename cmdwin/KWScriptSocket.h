// CKWScriptSocket ("KWScript"): the command window on the bus. It serves the commands that let other
// components print into the window, change its prompt, freeze it or run a line in it, registers every
// statement of the window as a command of its own (a statement sent by another component runs like a
// typed line), and follows the notifications that concern the window.
#pragma once

#include "core/KWSock.h"

class CCommandProcessor;

class CKWScriptSocket : public CKWSock {
public:
    explicit CKWScriptSocket(CCommandProcessor& processor);

    void Attach() override;
    void Detach() override {}
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

private:
    int32_t RunCommand(int32_t number, const char16_t* arguments, CKWStr& result);
    void Notified(int32_t number, const char16_t* arguments);

    CCommandProcessor& m_processor;
};
