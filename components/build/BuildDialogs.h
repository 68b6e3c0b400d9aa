// The build's settings dialogs that are open: KWSettingDlg_Show opens one per page, project and file,
// without a modal loop, and a second request for the same raises it. They all close with the
// component, whose code they run.
#pragma once

#include "core/KWStr.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class CBuildDialog;
class CKWSock;
namespace kwbuild {
class CToolchainVersion;
}

class CBuildDialogs {
public:
    // The environment page shows the tool chain's version when it comes.
    CBuildDialogs(CKWSock* sender, kwbuild::CToolchainVersion& toolchain, std::function<void(int32_t projectKey)> changed);
    ~CBuildDialogs();

    // KWSettingDlg_Show's answer: kKWDone once the dialog shows, kKWUnknown for a page that is not the
    // build's, kKWRefused with a message for a project or file that is not there or without a display.
    int32_t Show(std::u16string_view arguments, int32_t projectId, CKWStr& result);
    void CloseAll();

private:
    CKWSock* m_sender;
    kwbuild::CToolchainVersion& m_toolchain;
    std::function<void(int32_t)> m_changed;
    std::map<std::u16string, QPointer<CBuildDialog>> m_open; // by the model's identity
};
