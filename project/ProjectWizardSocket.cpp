/*
 * A socket named "ProjWizard" that registers the host command KWPrjWizardDlg_Show and serves its
 * four forms, each recognized only as the line's first word. /Start and /Add open the wizard
 * window in a mode, and /List reports the installed catalogue. /Run fills a request from the
 * line's options and hands it to kwwizard::Run. g_instance points at the most recently constructed
 * socket; Open takes its dialog callback, or the class's static ShowDialog when no socket exists.
 */
#include "ProjectWizardSocket.h"

#include "ProjectCommandKit.h"

#include "core/KWBusClient.h"
#include "core/KWRequest.h"
#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWStrDic.h"

namespace {

constexpr int32_t kShowWizard = 0x7B00;

CProjectWizardSocket* g_instance = nullptr;

int32_t Open(const KWCommandCall& call, kwwizard::KWWizardMode mode) {
    // An empty callback, or one that answers false, refuses with the translated
    // Wizard_Needs_Window text.
    const auto& show = g_instance != nullptr ? g_instance->Dialog() : CProjectWizardSocket::ShowDialog();
    if (show && show(mode))
        return kKWDone;
    call.result = CKWStrDic::Instance().Translate(u"Wizard_Needs_Window");
    return kKWRefused;
}

int32_t Start(const KWCommandCall& call) { return Open(call, kwwizard::KWWizardMode::NewProject); }
int32_t Add(const KWCommandCall& call) { return Open(call, kwwizard::KWWizardMode::AddToGroup); }

int32_t List(const KWCommandCall& call) {
    call.result.Clear();
    // Items are joined by newlines with none after the last; an empty catalogue answers an empty
    // result.
    for (const kwwizard::KWWizardItem& item : kwwizard::InstalledCatalogue()) {
        if (!call.result.IsEmpty())
            call.result += u"\n";
        call.result += item.name.View();
        call.result += u",";
        call.result += item.series.View();
        call.result += u",";
        call.result += item.caption.View();
    }
    return kKWDone;
}

int32_t Run(const KWCommandCall& call) {
    kwwizard::KWWizardRequest request;
    const CKWStr item = OptionValue(call, u"/Item=");
    // The loop does not stop at a match, so the last item with that name wins; an unknown or
    // missing /Item= leaves request.item as constructed.
    for (const kwwizard::KWWizardItem& known : kwwizard::InstalledCatalogue())
        if (SameTextNoCase(known.name.View(), item.View()))
            request.item = known;
    request.name = OptionValue(call, u"/Name=");
    request.folder = OptionValue(call, u"/Path=");
    request.group = OptionValue(call, u"/Group=");
    const CKWStr mode = OptionValue(call, u"/Mode=");
    // Without /Mode= the wizard makes a new project; a mode word it does not know refuses before
    // anything runs.
    if (mode.IsEmpty() || EqualsNoCase(mode.c_str(), u"New"))
        request.mode = kwwizard::KWWizardMode::NewProject;
    else if (EqualsNoCase(mode.c_str(), u"Add"))
        request.mode = kwwizard::KWWizardMode::AddToGroup;
    else if (EqualsNoCase(mode.c_str(), u"Group"))
        request.mode = kwwizard::KWWizardMode::NewGroup;
    else
        return kKWRefused;
    return kwwizard::Run(request);
}

constexpr KWSubCommand kForms[] = {
    {u"/Start", KWWhere::First, &Start},
    {u"/Add", KWWhere::First, &Add},
    {u"/List", KWWhere::First, &List},
    {u"/Run", KWWhere::First, &Run},
};
constexpr KWCommandTable kTable{kForms, nullptr, 0, true}; // a refusal says why

} // namespace

CProjectWizardSocket::CProjectWizardSocket() : CKWSock(u"ProjWizard") { g_instance = this; }

CProjectWizardSocket::~CProjectWizardSocket() {
    // The pointer is cleared only while it still names this socket, so destroying an older socket
    // keeps a newer one reachable.
    if (g_instance == this)
        g_instance = nullptr;
}

CProjectWizardSocket* CProjectWizardSocket::Instance() { return g_instance; }

void CProjectWizardSocket::Attach() {
    RegisterCommand(this, u"KWPrjWizardDlg_Show",
                    u"KWPrjWizardDlg_Show {/Start | /Add}\nKWPrjWizardDlg_Show /List => <item>,<series>,<caption>\n"
                    u"KWPrjWizardDlg_Show /Run,/Item=<item>,/Name=<name>,/Path=<folder>,/Mode={New | Add | Group}"
                    u"[,/Group=<group>]",
                    kKWCommandNumberBase + uint32_t(kShowWizard), 1, u"ProjWizard");
}

int32_t CProjectWizardSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                                      int32_t requesterKey) {
    // Any other number answers kKWUnknown without looking at the arguments.
    if (number != kShowWizard)
        return kKWUnknown;
    return KWDispatch(kTable, arguments, result, projectId, requesterKey);
}
