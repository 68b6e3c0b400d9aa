/*
 * Helpers for project command lines: reading option values and plain words, answering results, and
 * holding forms back while a build or debug session runs. DispatchGuarded splits the line on
 * commas and asks the caller's guardsOf which guards apply. When guards apply, it runs
 * RunProjectGuards before handing the line to KWDispatch. WaitForTarget goes first and handles a
 * line carrying ",/waitTargetOff"; the build and debug guards then see the line without that
 * marker. When the debug guard closes the target, it posts the line again with the marker added,
 * so the reposted line waits, at most 30 seconds, until the phase leaves "Debug".
 */
#include "ProjectCommandKit.h"

#include "ProjectQuestions.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"
#include "services/KWStrDic.h"

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long a line waits for the debugger to end before it gives up.
constexpr std::chrono::seconds kDebugWaitLimit{30};
// The leading comma is part of the marker, so appending it adds a whole word and cutting it out
// leaves the other words intact.
constexpr std::u16string_view kWaitMarker = u",/waitTargetOff";

bool Debugging() { return EqualsNoCase(KWDatabase().GetAppStr(u"CurPhase").c_str(), u"Debug"); }

void PostAgain(const char16_t* command, const CKWStr& arguments) { Post(KWHostSock(), command, arguments.c_str()); }

// When each waiting line began to wait, by its command and text.
std::map<std::u16string, Clock::time_point>& WaitingSince() {
    // One map shared by all guarded commands; a line is added on its first repost while debugging
    // and erased when it stops waiting or times out.
    static std::map<std::u16string, Clock::time_point> since;
    return since;
}

// A line that waits for the debugger to end: posted again until the phase has left "Debug", then run
// without its marker.
KWGuardOutcome WaitForTarget(const char16_t* command, const KWCommandCall& call, CKWStr& arguments) {
    const std::u16string line(call.arguments);
    // rfind takes the last occurrence, which is the one BuildAndDebugGuards appended.
    const auto marker = line.rfind(kWaitMarker);
    if (marker == std::u16string::npos)
        return KWGuardOutcome::Go;
    // The key holds command and full line, e.g. "KWProject /Open,a,/waitTargetOff", so different
    // lines wait separately.
    const std::u16string waiting = std::u16string(command) + u' ' + line;
    if (Debugging()) {
        // try_emplace keeps the first time on later reposts, so the limit counts from the first
        // wait: begun at 0 s, a repost at 31 s stops.
        const auto [since, fresh] = WaitingSince().try_emplace(waiting, Clock::now());
        if (Clock::now() - since->second > kDebugWaitLimit) {
            WaitingSince().erase(since);
            call.result = CKWStrDic::Instance().Translate(u"Debug_mode_not_ended");
            return KWGuardOutcome::Stop;
        }
        CKWMessagePump::Instance().Pump();
        PostAgain(command, CKWStr(line));
        // Later makes DispatchGuarded return kKWDone without running the form; only the reposted
        // line will run it.
        return KWGuardOutcome::Later;
    }
    WaitingSince().erase(waiting);
    // "/Open,a,/waitTargetOff" becomes "/Open,a", which DispatchGuarded then dispatches.
    arguments = CKWStr(line.substr(0, marker) + line.substr(marker + kWaitMarker.size()));
    return KWGuardOutcome::Go;
}

KWGuardOutcome BuildAndDebugGuards(const char16_t* command, const KWCommandCall& call, bool debugGuard) {
    // A running build must be cancelled first; declining the question stops the form.
    if (SendAsHost(u"KWBuildFunc", u"/IsBuilding") > 0) {
        if (AskProjectQuestion(u"Do_you_want_to_cancel_make") != KWAnswer::Yes)
            return KWGuardOutcome::Stop;
        SendAsHost(u"Build", u"/ESC");
    }
    // The build check runs for every guarded form; the debug part only when debugGuard is set,
    // which "/Close" clears.
    if (!debugGuard || !Debugging())
        return KWGuardOutcome::Go;
    if (AskProjectQuestion(u"Do_you_want_to_exit_debug_mode") != KWAnswer::Yes)
        return KWGuardOutcome::Stop;
    // A nonzero answer from closing the target stops the form instead of reposting it.
    if (SendAsHost(u"KWCloseTarget", u"") != 0)
        return KWGuardOutcome::Stop;
    // The line is posted again with the marker so it runs only after the debugger has ended.
    CKWStr again(call.arguments);
    again += kWaitMarker;
    PostAgain(command, again);
    return KWGuardOutcome::Later;
}

} // namespace

CKWStr UnquotedWord(const char16_t* text) { return CKWStr(WithoutQuotes(TrimBlanks(text))); }

CKWStr OptionValue(const KWCommandCall& call, const char16_t* prefix) {
    const int at = call.tokens.FindPrefix(prefix);
    // The value is the rest of the token after the prefix, trimmed and unquoted; no such token
    // gives an empty string.
    return at < 0 ? CKWStr() : UnquotedWord(call.Token(at) + std::char_traits<char16_t>::length(prefix));
}

bool HasWord(const KWCommandCall& call, const char16_t* word) { return call.tokens.FindToken(word) >= 0; }

// With /Win the message goes to a box and result is left untouched; otherwise result gets the
// translated message, plus a blank and the subject when there is one. The code is returned either
// way.
int32_t AnswerProjectResult(const KWCommandCall& call, const KWProjectResult& outcome) {
    if (!outcome.message.IsEmpty()) {
        if (HasWord(call, u"/Win")) {
            ShowProjectMessage(outcome.message, outcome.subject.IsEmpty() ? std::vector<CKWStr>{} : std::vector{outcome.subject});
        } else {
            call.result = CKWStrDic::Instance().Translate(outcome.message.View());
            if (!outcome.subject.IsEmpty()) {
                call.result += u" ";
                call.result += outcome.subject.View();
            }
        }
    }
    return outcome.code;
}

namespace {

// Forms and switches must match the whole token; prefixes are tested on the trimmed token without
// regard to case.
bool IsOptionWord(const KWCommandCall& call, const KWWordRules& rules, int i) {
    for (const KWSubCommand& form : rules.forms)
        if (call.tokens.TokenIs(i, form.word))
            return true;
    for (const char16_t* word : rules.switches)
        if (call.tokens.TokenIs(i, word))
            return true;
    const CKWStr trimmed(TrimBlanks(call.Token(i)));
    for (const char16_t* prefix : rules.prefixes)
        if (StartsWithNoCase(trimmed.c_str(), prefix))
            return true;
    return false;
}

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool IsOpeningBracket(char16_t c) { return c == u'(' || c == u'[' || c == u'{'; }
bool IsClosingBracket(char16_t c) { return c == u')' || c == u']' || c == u'}'; }

// A comma-separated word of a line as it was written, and whether the splitting dropped a quote of it
// other than the pair around the whole word.
struct KWWrittenWord {
    // A view into the line passed to WrittenWords, valid only while that text lives.
    std::u16string_view text;
    bool quoteDropped = false;
};

// The words of line, cut where the splitting of command lines cuts them (quotes and brackets keep
// their commas).
std::vector<KWWrittenWord> WrittenWords(std::u16string_view line) {
    std::vector<KWWrittenWord> words;
    if (line.empty())
        return words;
    std::size_t start = 0;
    bool dropped = false, atStart = true;
    // Inside brackets only bracket nesting is tracked, so commas and quotes there stay in the
    // word.
    int depth = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char16_t c = line[i];
        if (depth > 0) {
            depth += IsOpeningBracket(c) ? 1 : IsClosingBracket(c) ? -1 : 0;
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            const std::size_t close = line.find(c, i + 1);
            // A doubled quote after the word's start is skipped whole and sets nothing.
            if (!atStart && close == i + 1) {
                i += 2; // a doubled quote: one stays in the word
                continue;
            }
            // A quote at the word's start with a closing partner: if anything but blanks and a
            // comma follows it, e.g. "a"b, the word counts as dropped.
            if (atStart && close != std::u16string_view::npos) {
                // The pair around the word, as long as only blanks follow it.
                std::size_t after = close + 1;
                while (after < line.size() && IsBlank(line[after]))
                    ++after;
                dropped = dropped || (after < line.size() && line[after] != u',');
            } else {
                dropped = true;
            }
            atStart = false;
            // An unclosed quote swallows the rest of the line into this word.
            i = close == std::u16string_view::npos ? line.size() : close + 1;
            continue;
        }
        if (c == u',') {
            words.push_back({TrimBlanks(line.substr(start, i - start)), dropped});
            start = ++i;
            dropped = false;
            atStart = true;
            continue;
        }
        if (IsOpeningBracket(c))
            depth = 1;
        // Leading blanks keep atStart true, so a quote after them still counts as the opening one.
        if (!(atStart && IsBlank(c)))
            atStart = false;
        ++i;
    }
    // The last word is always added, so "a," gives two words, the second empty.
    words.push_back({TrimBlanks(line.substr(start)), dropped});
    return words;
}

} // namespace

std::vector<CKWStr> PlainWords(const KWCommandCall& call, const KWWordRules& rules) {
    std::vector<CKWStr> words;
    for (int i = 0; i < call.Count(); ++i)
        if (CKWStr word = UnquotedWord(call.Token(i)); !word.IsEmpty() && !IsOptionWord(call, rules, i))
            words.push_back(std::move(word));
    return words;
}

// Words are paired with tokens by index; where the written list is shorter, the token's own text
// is returned.
std::vector<CKWStr> UncarriedWords(const KWCommandCall& call, const KWWordRules& rules) {
    std::vector<CKWStr> uncarried;
    const std::vector<KWWrittenWord> written = WrittenWords(call.arguments);
    for (int i = 0; i < call.Count(); ++i) {
        const bool dropped = std::size_t(i) < written.size() && written[std::size_t(i)].quoteDropped;
        const bool holdsQuote = std::u16string_view(call.Token(i)).find(u'"') != std::u16string_view::npos;
        if ((dropped || holdsQuote) && !IsOptionWord(call, rules, i))
            uncarried.emplace_back(std::size_t(i) < written.size() ? written[std::size_t(i)].text : std::u16string_view(call.Token(i)));
    }
    return uncarried;
}

CKWStr SubjectWord(const KWCommandCall& call, const KWWordRules& rules) {
    std::vector<CKWStr> words = PlainWords(call, rules);
    // The subject is the first plain word, or empty when there is none.
    return words.empty() ? CKWStr() : std::move(words.front());
}

int32_t DispatchGuarded(const char16_t* command, const KWCommandTable& table,
                        std::optional<KWGuards> (*guardsOf)(const CKWTokenList& tokens), const char16_t* arguments,
                        CKWStr& result, int32_t projectId, int32_t requester) {
    result.Clear();
    // A null line is treated as empty.
    CKWStr line(arguments != nullptr ? arguments : u"");
    const CKWTokenList tokens(line.c_str(), 0, u',');
    if (const std::optional<KWGuards> guards = guardsOf(tokens)) {
        const KWCommandCall call{tokens, line.c_str(), result, projectId, requester};
        switch (RunProjectGuards(command, call, line, *guards)) {
        case KWGuardOutcome::Stop: return kKWRefused;
        case KWGuardOutcome::Later: return kKWDone;
        case KWGuardOutcome::Go: break;
        }
    }
    // The guards may have rewritten line, e.g. stripped the wait marker, so the dispatched text
    // can differ from arguments.
    return KWDispatch(table, line.c_str(), result, projectId, requester);
}

KWGuardOutcome RunProjectGuards(const char16_t* command, const KWCommandCall& call, CKWStr& line, KWGuards guards) {
    if (const KWGuardOutcome waited = WaitForTarget(command, call, line); waited != KWGuardOutcome::Go)
        return waited;
    // Split again, since WaitForTarget may have cut the marker out of line.
    const CKWTokenList unmarked(line.c_str(), 0, u',');
    const KWCommandCall guarded{unmarked, line.c_str(), call.result, call.projectId, call.requester};
    return BuildAndDebugGuards(command, guarded, guards == KWGuards::BuildAndDebug);
}

int32_t DispatchForProject(const KWCommandTable& table, const char16_t* arguments, CKWStr& result, int32_t projectId,
                           int32_t requester) {
    result.Clear();
    // An id that CKWProjectManager does not know is refused before any form runs.
    if (CKWProjectManager::Instance().Find(projectId) == nullptr)
        return kKWRefused;
    return KWDispatch(table, arguments, result, projectId, requester);
}
