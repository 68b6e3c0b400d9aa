// CMacroSocket ("KWMacroWin"): the macro window on the bus. It serves
//   KWMacroExecByIndex <n>   runs macro file n of the project's list (0: the project's Init.mcr)
//   KWMacroWin /ShowWin      opens the macro window, or raises it
// and hands the project notifications and KWNotifyMacroExecEnable to what it serves for, through
// IMacroProcessor.
#pragma once

#include "core/KWSock.h"

#include <string_view>

// What the macro window's component asks of the window's control.
class IMacroProcessor {
public:
    virtual ~IMacroProcessor() = default;
    virtual int32_t ExecByIndex(std::u16string_view index, int32_t projectId, CKWStr& result) = 0;
    virtual int32_t ShowWindow(CKWStr& result) = 0;
    // A project opened, became current or closed.
    virtual void ProjectChanged() = 0;
    // Whether macros may run now (the interpreter's KWSETMACROEXECENABLE).
    virtual void SetExecEnabled(bool enabled) = 0;
};

class CMacroSocket : public CKWSock {
public:
    explicit CMacroSocket(IMacroProcessor& processor);

    void Attach() override;
    void Detach() override {}
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

private:
    IMacroProcessor& m_processor;
};
