// KWStartupIni: the start-up file's lines, and the language chosen again. Unknown words are ignored.
#include "HostCommands.h"
#include "KWStartupFile.h"

#include "services/KWCommandKit.h"

namespace {

// "/GetAll": every line; "/Get,<key>": the lines of that key (ignoring ASCII case); joined by "\n".
template <bool all>
int32_t Lines(const KWCommandCall& call) {
    const auto file = CKWStartupFile::Read(StartupFilePath());
    if (!file)
        return kKWRefused;
    for (const KWStartupEntry& entry : file->Entries()) {
        if (!all && !EqualsNoCase(entry.key.c_str(), call.Token(1)))
            continue;
        if (!call.result.IsEmpty())
            call.result += u"\n";
        call.result += entry.line.View();
    }
    return kKWDone;
}

int32_t InitLang(const KWCommandCall&) {
    const auto file = CKWStartupFile::Read(StartupFilePath());
    if (!file)
        return kKWRefused;
    ApplyLanguage(*file);
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/GetAll", KWWhere::First, &Lines<true>},
    {u"/Get", KWWhere::First, &Lines<false>},
    {u"/InitLang", KWWhere::First, &InitLang},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t KWStartupIniCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
