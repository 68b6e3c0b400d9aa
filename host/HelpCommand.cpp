// KWHelp: help topics in the desktop's browser (KWHelpViewer.h), and the remembered window type.
#include "HostCommands.h"
#include "KWHelpViewer.h"

#include "services/KWCommandKit.h"

namespace {

CKWHelpViewer& Viewer() { return CKWHelpViewer::Instance(); }

int32_t WindowType(const KWCommandCall& call) {
    call.result = Viewer().WindowType();
    return kKWDone;
}

// A window type given with a topic is remembered like "/WinType=<type>".
void RememberWindowType(const KWCommandCall& call) {
    // FindPrefix is negative when no token starts with the prefix, and only then is the stored
    // type left alone.
    if (call.tokens.FindPrefix(u"/WinType=") >= 0)
        Viewer().SetWindowType(call.tokens.GetOptionValue(u"/WinType="));
}

int32_t SetWindowType(const KWCommandCall& call) {
    RememberWindowType(call);
    return kKWDone;
}

// The prefix both picks the table row and is used to read the value after it, so /Topic= and
// /Sync= share one body.
template <const char16_t* prefix>
int32_t Topic(const KWCommandCall& call) {
    RememberWindowType(call);
    Viewer().ShowTopic(call.tokens.GetOptionValue(prefix));
    return kKWDone;
}

// "/Lookup=<file>, <keyword>": "??" when the keyword is missing.
int32_t Lookup(const KWCommandCall& call) {
    RememberWindowType(call);
    // The keyword is the token after the /Lookup= one; an empty token, or a /WinType= token in
    // that place, counts as a missing keyword.
    const char16_t* keyword = call.Token(call.tokens.FindPrefix(u"/Lookup=") + 1);
    Viewer().Lookup(call.tokens.GetOptionValue(u"/Lookup="),
                    *keyword != 0 && !StartsWithNoCase(keyword, u"/WinType=") ? CKWStr(keyword) : CKWStr(u"??"));
    return kKWDone;
}

constexpr char16_t kTopic[] = u"/Topic=", kSync[] = u"/Sync=";

// "/WinType" on its own answers the remembered type, while "/WinType=" with a value sets it.
constexpr KWSubCommand kForms[] = {
    {u"/WinType", KWWhere::First, &WindowType},
    {u"/Topic=", KWWhere::Prefix, &Topic<kTopic>},
    {u"/Sync=", KWWhere::Prefix, &Topic<kSync>},
    {u"/Lookup=", KWWhere::Prefix, &Lookup},
    {u"/WinType=", KWWhere::Prefix, &SetWindowType},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t KWHelpCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
