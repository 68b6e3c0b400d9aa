// KWStdFileExt: the standard extensions of the types C, CPP, Include and Library, read and set one type
// at a time, or listed. "/Type=" may carry blanks around "=" ("/Type = C", as grep sends it). A missing
// or unknown type and an unknown word are refused with an empty result.
#include "KWStdFileExt.h"
#include "ProjectCommands.h"

#include "services/KWCommandKit.h"

#include <optional>

namespace {

// The type of the "/Type=" word and where it stands; nothing when there is none or it names no type.
struct KWTypeWord {
    const char16_t* type;
    int at;
};
std::optional<KWTypeWord> TypeWord(const KWCommandCall& call) {
    constexpr std::u16string_view kWord = u"/Type";
    const int at = call.tokens.FindPrefix(kWord.data());
    if (at < 0)
        return std::nullopt;
    const std::u16string_view rest = TrimBlanks(std::u16string_view(call.Token(at)).substr(kWord.size()));
    if (rest.empty() || rest.front() != u'=')
        return std::nullopt;
    const auto type = kwfileext::TypeName(TrimBlanks(rest.substr(1)));
    if (!type)
        return std::nullopt;
    return KWTypeWord{*type, at};
}

int32_t Get(const KWCommandCall& call) {
    const auto word = TypeWord(call);
    if (!word || call.Count() != 2)
        return kKWRefused;
    call.result = kwfileext::Get(word->type);
    return kKWDone;
}

// The words other than "/Set" and "/Type=" are the extensions.
int32_t Set(const KWCommandCall& call) {
    const auto word = TypeWord(call);
    if (!word)
        return kKWRefused;
    CKWStr extensions;
    for (int i = 1; i < call.Count(); ++i) {
        if (i == word->at || *call.Token(i) == 0)
            continue;
        if (!extensions.IsEmpty())
            extensions += u",";
        extensions += call.Token(i);
    }
    kwfileext::Set(word->type, extensions);
    return kKWDone;
}

int32_t List(const KWCommandCall& call) {
    if (call.Count() != 0)
        return kKWRefused; // an unknown word
    call.result = kwfileext::Listing();
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Get", KWWhere::First, &Get},
    {u"/Set", KWWhere::First, &Set},
};
constexpr KWCommandTable kTable{kForms, &List};

} // namespace

int32_t KWStdFileExtCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
