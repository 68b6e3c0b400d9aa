// The watch and local windows' values: fetches, view modes and KWINSPECT.
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/TargetSock.h"
#include "components/target/watch/VarObjects.h"
#include "components/target/watch/WatchFetch.h"
#include "components/target/watch/WatchInspect.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

using namespace kwtarget;
using namespace kwforms;

namespace {

// "/KEYID<id>[,<from>,<to>]": the node's key and the children asked for.
int32_t Fetch(KWWatchWindow window, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    const std::vector<std::u16string> words = Arguments(arguments);
    // An empty argument list is taken as a request only for the local window, which fetches the
    // current frame's locals anew and answers their count as decimal text; the watch window goes
    // on to read word 0 as its key.
    if (words.empty() && window == KWWatchWindow::Local) {
        std::u16string error;
        const std::optional<int64_t> count = FetchLocals(error);
        return count ? Answer(result, Utf8ToUtf16(std::to_string(*count))) : Refuse(result, error);
    }
    const std::u16string* key = Argument(words, 0, result);
    if (key == nullptr)
        return kKWRefused;
    // The key must be "/KEYID" in any case followed by at least one character, which must be a
    // whole number: "/keyid42" gives 42, while "/KEYID" alone is refused because its size is not
    // above 6.
    const std::optional<uint64_t> id = key->size() > 6 && StartsWithNoCase(key->c_str(), u"/KEYID") ? WholeNumber(key->substr(6)) : std::nullopt;
    // Zero and anything above INT32_MAX are refused, since the id is narrowed to int32_t when the
    // node is fetched.
    if (!id || *id == 0 || *id > uint64_t(INT32_MAX))
        return Refuse(result, CalcMessage(u"WatchValue_Unknown_Key", *key));
    std::optional<KWChildRange> range;
    // Three words give a child range with "to" exclusive: "/KEYID7,0,10" asks for children 0 to 9.
    // An empty or reversed range is refused, as is any word count other than 1 or 3, so a lone
    // "from" fails.
    if (words.size() == 3) {
        const std::optional<uint64_t> from = WholeNumber(words[1]), to = WholeNumber(words[2]);
        if (!from || !to || *from >= *to || *to > uint64_t(INT32_MAX))
            return Refuse(result, CalcMessage(u"WatchValue_Bad_Range", words[1] + u"," + words[2]));
        range = KWChildRange{int64_t(*from), int64_t(*to)};
    } else if (words.size() != 1)
        return Refuse(result, CalcMessage(u"WatchValue_Bad_Range", arguments));
    std::u16string error;
    // FetchNode answers the node's child count, which goes back as decimal text.
    const std::optional<int64_t> count = FetchNode(window, int32_t(*id), range, projectId, error);
    return count ? Answer(result, Utf8ToUtf16(std::to_string(*count))) : Refuse(result, error);
}

// Both handlers only bind their window and share Fetch; the socket is not used.
int32_t WatchFetch(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    return Fetch(KWWatchWindow::Watch, arguments, result, projectId);
}
int32_t LocalFetch(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    return Fetch(KWWatchWindow::Local, arguments, result, projectId);
}

// One option a call; a radix puts every object of the window in its new format at once.
int32_t Mode(KWWatchWindow window, const char16_t* arguments, CKWStr& result) {
    const std::u16string option(TrimBlanks(std::u16string_view(arguments)));
    KWViewOptions& options = ViewOptions(window);
    // The radix is copied before the option is applied, so that only a real radix change reformats
    // every object of the window; character, address, type and index options only change the
    // stored options.
    const std::u16string radix = options.radix;
    if (!ApplyViewOption(options, option))
        return Refuse(result, CalcMessage(u"WatchValue_Bad_Option", option));
    if (options.radix != radix)
        CVarObjects::Instance().Reformat(window);
    return kKWDone;
}

int32_t WatchMode(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Mode(KWWatchWindow::Watch, arguments, result); }
int32_t LocalMode(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Mode(KWWatchWindow::Local, arguments, result); }

// "(<expr>)=<value>[,<function> | ,/F<file>],/Set": the value set, the memory's viewers told; without
// "/Set" the expression's value.
int32_t Inspect(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    std::u16string error;
    // Parse failures and inspect failures both leave their reason in error, which becomes the
    // refusal.
    const std::optional<KWInspectRequest> request = ParseInspect(arguments, error);
    if (!request)
        return Refuse(result, error);
    const std::optional<KWInspectAnswer> answer = kwtarget::Inspect(*request, error);
    if (!answer)
        return Refuse(result, error);
    // Memory viewers are told only for a set whose answer has an address and a positive size; a
    // plain read, or a value without an address, tells no one.
    if (request->set && answer->address && answer->size > 0)
        NotifyChange(target, *answer->address, std::size_t(answer->size));
    return Answer(result, Utf8ToUtf16(answer->value));
}

// Each entry gives a command's name, its handler and the help text listing the forms that handler
// accepts.
constexpr KWTargetCommand kCommands[] = {
    {u"KWGETWATCHWIN_DB", &WatchFetch,
     u"KWGETWATCHWIN_DB /KEYID<id>[,<from>,<to>]: a watch item's values, and its children from..to-1, into its key; answers its child count"},
    {u"KWGETLOCALWIN_DB", &LocalFetch,
     u"KWGETLOCALWIN_DB [/KEYID<id>[,<from>,<to>]]: a local's values as KWGETWATCHWIN_DB; without arguments the frame's locals anew"},
    {u"KWSETWATCHWINMODE", &WatchMode,
     u"KWSETWATCHWINMODE {/CHARON | /CHAROFF | /ADRON | /ADROFF | /TYPEON | /TYPEOFF | /RADIXMIX | /RADIXDEC | /RADIXHEX | /HEXINDEXON | /HEXINDEXOFF}"},
    {u"KWSETLOCALWINMODE", &LocalMode, u"KWSETLOCALWINMODE: the local window's options, as KWSETWATCHWINMODE"},
    {u"KWINSPECT", &Inspect, u"KWINSPECT (<expr>)=<value>[,<function> | ,/F<file>],/Set: sets a symbol's value; without /Set: reads it"},
};

} // namespace

std::span<const KWTargetCommand> WatchValueCommands() { return kCommands; }
