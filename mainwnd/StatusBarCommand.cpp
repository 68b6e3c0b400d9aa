// KWStatusBar: texts, temporary texts, the progress bar and the message kinds' colours. Options come
// first (/TC=, /BC=, /TM=, /Pos=); after them "<pane>, <text>" or "<text>" (the first pane). /Error,
// /Warning, /Information and /Status take all the rest as their text, commas too. An unknown pane or
// kind answers -10 and changes nothing.
#include "KWStatusBar.h"
#include "MainWindowCommands.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"

#include <algorithm>
#include <cstdio>

namespace {

CKWStatusBar& Bar() { return CKWStatusBar::Instance(); }

// The options a line may carry before its words.
constexpr const char16_t* kOptions[] = {u"/TC=", u"/BC=", u"/TM=", u"/Pos="};

// The words of a line after its form word and options, as written (commas kept). Only the first word
// and the known options are taken away, so a text that begins with "/" (a path) stays whole.
std::u16string_view Rest(const KWCommandCall& call) {
    std::u16string_view rest = call.arguments;
    for (bool first = true; !rest.empty(); first = false) {
        const std::size_t comma = rest.find(u',');
        const CKWStr word(TrimBlanks(rest.substr(0, comma)));
        const bool option = std::any_of(std::begin(kOptions), std::end(kOptions),
                                        [&](const char16_t* name) { return StartsWithNoCase(word.c_str(), name); });
        if (!option && !(first && word.View().starts_with(u'/')))
            break;
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
    }
    return TrimBlanks(rest);
}

// "<pane>, <text>" or "<text>".
std::pair<std::u16string_view, CKWStr> PaneAndText(const KWCommandCall& call) {
    const std::u16string_view rest = Rest(call);
    const std::size_t comma = rest.find(u',');
    if (comma == std::u16string_view::npos)
        return {{}, CKWStr(rest)};
    return {TrimBlanks(rest.substr(0, comma)), CKWStr(TrimBlanks(rest.substr(comma + 1)))};
}

// An option's number (decimal or 0x-hex, -1 for the default colour); fallback when absent or no number.
int32_t Option(const KWCommandCall& call, const char16_t* prefix, int32_t fallback) {
    for (int i = 0; i < call.Count(); ++i) {
        const std::u16string_view word = TrimBlanks(call.Token(i));
        const std::u16string_view name(prefix);
        if (word.size() > name.size() && EqualsNoCase(CKWStr(word.substr(0, name.size())).c_str(), prefix))
            return ParseWholeNumber(CKWStr(word.substr(name.size())).c_str(), 0, fallback);
    }
    return fallback;
}

KWStatusColours Colours(const KWCommandCall& call) { return {Option(call, u"/TC=", -1), Option(call, u"/BC=", -1)}; }


// /Error, /Warning, /Information: a temporary text of the first pane in the kind's colours and time.
template <const char16_t* kind>
int32_t Message(const KWCommandCall& call) {
    const KWMessageKind values = *Bar().Kind(kind);
    return KWDoneOrRefused(Bar().ShowTemporary({}, CKWStr(Rest(call)), {values.text, values.background}, values.time));
}

int32_t Status(const KWCommandCall& call) {
    const KWMessageKind values = *Bar().Kind(u"Status");
    return KWDoneOrRefused(Bar().SetText({}, CKWStr(Rest(call)), {values.text, values.background}));
}

int32_t SetText(const KWCommandCall& call) {
    const auto [pane, text] = PaneAndText(call);
    return KWDoneOrRefused(Bar().SetText(pane, text, Colours(call)));
}

int32_t GetText(const KWCommandCall& call) {
    const std::optional<CKWStr> text = Bar().Text(Rest(call));
    if (!text)
        return kKWRefused;
    call.result = *text;
    return kKWDone;
}

int32_t Clear(const KWCommandCall& call) { return KWDoneOrRefused(Bar().Clear(Rest(call))); }

int32_t SetTempText(const KWCommandCall& call) {
    const auto [pane, text] = PaneAndText(call);
    return KWDoneOrRefused(Bar().ShowTemporary(pane, text, Colours(call), Option(call, u"/TM=", 0)));
}

int32_t ClearTempText(const KWCommandCall& call) { return KWDoneOrRefused(Bar().ClearTemporary(Rest(call))); }

int32_t ShowProgressBar(const KWCommandCall& call) {
    return KWDoneOrRefused(Bar().ShowProgress(Rest(call), std::clamp(Option(call, u"/Pos=", 0), 0, 100)));
}

int32_t ClearProgressBar(const KWCommandCall& call) { return KWDoneOrRefused(Bar().ClearProgress(Rest(call))); }

// "<kind>, <text colour>, <background>, <time>": the missing ones keep their values; nothing is stored.
int32_t SetColorTime(const KWCommandCall& call) {
    std::optional<KWMessageKind> values = Bar().Kind(TrimBlanks(call.Token(1)));
    if (!values)
        return kKWRefused;
    int32_t* fields[] = {&values->text, &values->background, &values->time};
    for (int i = 0; i < 3; ++i)
        *fields[i] = ParseWholeNumber(CKWStr(TrimBlanks(call.Token(2 + i))).c_str(), 0, *fields[i]);
    return KWDoneOrRefused(Bar().SetKind(TrimBlanks(call.Token(1)), *values));
}

int32_t GetColorTime(const KWCommandCall& call) {
    const std::optional<KWMessageKind> values = Bar().Kind(TrimBlanks(call.Token(1)));
    if (!values)
        return kKWRefused;
    char text[48];
    std::snprintf(text, sizeof text, "0x%x,0x%x,%d", unsigned(values->text), unsigned(values->background), values->time);
    call.result = CKWStr::FromUtf8(text);
    return kKWDone;
}

constexpr char16_t kError[] = u"Error";
constexpr char16_t kWarning[] = u"Warning";
constexpr char16_t kInformation[] = u"Information";

constexpr KWSubCommand kForms[] = {
    {u"/Error", KWWhere::First, &Message<kError>},
    {u"/Warning", KWWhere::First, &Message<kWarning>},
    {u"/Information", KWWhere::First, &Message<kInformation>},
    {u"/Status", KWWhere::First, &Status},
    {u"/SetText", KWWhere::First, &SetText},
    {u"/GetText", KWWhere::First, &GetText},
    {u"/Clear", KWWhere::First, &Clear},
    {u"/SetTempText", KWWhere::First, &SetTempText},
    {u"/ClearTempText", KWWhere::First, &ClearTempText},
    {u"/ShowProgressBar", KWWhere::First, &ShowProgressBar},
    {u"/ClearProgressBar", KWWhere::First, &ClearProgressBar},
    {u"/SetColorTime", KWWhere::First, &SetColorTime},
    {u"/GetColorTime", KWWhere::First, &GetColorTime},
};
// Without an option the line sets a pane's permanent text, as /SetText does; an option of no form is
// unknown.
int32_t NoForm(const KWCommandCall& call) {
    return TrimBlanks(call.Token(0)).starts_with(u'/') ? kKWUnknown : SetText(call);
}

constexpr KWCommandTable kTable{kForms, &NoForm};

} // namespace

int32_t KWStatusBarCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    if (arguments == nullptr || TrimBlanks(arguments).empty()) {
        result.Clear();
        return kKWUnknown;
    }
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
