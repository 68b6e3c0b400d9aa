// How a command of the host is written: its argument text split once, one function per form, the
// sub-command words in a table at the bottom of the command's file, and one dispatcher that finds the
// form and applies the result policy. A command file reads:
//
//     int32_t Get(const KWCommandCall& call) {
//         call.result = CKWEditorKeywords::Instance().Get(call.Token(1));
//         return kKWDone;
//     }
//     ...
//     constexpr KWSubCommand kForms[] = {{u"/GetAll", KWWhere::First, &GetAll}, {u"/Get", KWWhere::First, &Get}};
//     constexpr KWCommandTable kTable{kForms};
//
//     int32_t KWEditorKeywordCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
//                                    int32_t requester) {
//         return KWDispatch(kTable, arguments, result, projectId, requester);
//     }
//
// The result policy, for every command: the result is empty when the form starts, and a refusal
// (kKWRefused) answers with an empty result unless the table keeps failure messages (the commands
// that explain a failure in their result when they are not asked to show it).
#pragma once

#include "core/KWReturnCodes.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

#include <algorithm>
#include <cstdint>
#include <span>

// One request as the forms of a command see it.
struct KWCommandCall {
    const CKWTokenList& tokens; // the arguments, split at "," as the command's table says
    const char16_t* arguments;  // the whole argument text, never null
    CKWStr& result;
    int32_t projectId; // the request's project; 0: none or the current one
    int32_t requester; // the requesting component's key

    const char16_t* Token(int i) const { return tokens.GetToken(i); }
    int Count() const { return tokens.Count(); }
};

using KWCommandForm = int32_t (*)(const KWCommandCall& call);

// Where a sub-command's word is looked for; words ignore ASCII case.
enum class KWWhere {
    First,  // token 0 is the word
    Second, // token 1 is the word, as in "<id>, /stop"
    Any,    // any token is the word
    Prefix, // some token begins with the word, as in "/Topic=<file>"
};

struct KWSubCommand {
    const char16_t* word;
    KWWhere where;
    KWCommandForm run;
};

struct KWCommandTable {
    std::span<const KWSubCommand> forms; // tried in order; the first whose word is found runs
    KWCommandForm otherwise = nullptr;   // runs when no word is found; none: kKWUnknown
    int maxTokens = 0;                   // split into at most this many tokens, the last taking the rest
    bool keepFailureMessage = false;     // a refusal keeps the message its form wrote
};

// A name as command lines carry it, in double quotes (so that commas and blanks stay in it).
inline CKWStr KWQuoted(std::u16string_view text) {
    CKWStr quoted(u"\"");
    quoted += text;
    quoted += u"\"";
    return quoted;
}

// text as one argument of a command line that the receiver's splitting gives back whole, commas,
// blanks and quotes included: KWQuoted when it holds no quote; otherwise an empty quoted part opens
// the token, then every stretch between quotes goes in quotes of its own with each quote doubled
// between them (closing the opening part would trim the blanks before it). A blank at the very end
// is lost, as in any argument.
inline CKWStr KWQuotedArgument(std::u16string_view text) {
    if (text.find(u'"') == std::u16string_view::npos)
        return KWQuoted(text);
    CKWStr quoted(u"\"\"");
    for (std::size_t start = 0;;) {
        const std::size_t quote = std::min(text.find(u'"', start), text.size());
        if (quote > start) {
            quoted += u"\"";
            quoted += text.substr(start, quote - start);
            quoted += u"\"";
        }
        if (quote == text.size())
            return quoted;
        quoted += u"\"\"";
        start = quote + 1;
    }
}

// For tables whose unknown words are ignored: done, with an empty result.
inline int32_t KWIgnored(const KWCommandCall&) { return kKWDone; }
// Done, or refused when the form could not do what it was asked.
inline int32_t KWDoneOrRefused(bool done) { return done ? kKWDone : kKWRefused; }

inline bool KWFindsWord(const CKWTokenList& tokens, const KWSubCommand& form) {
    switch (form.where) {
    case KWWhere::First: return tokens.TokenIs(0, form.word);
    case KWWhere::Second: return tokens.TokenIs(1, form.word);
    case KWWhere::Any: return tokens.FindToken(form.word) >= 0;
    case KWWhere::Prefix: return tokens.FindPrefix(form.word) >= 0;
    }
    return false;
}

// The form of the first word found among the tokens, else otherwise; a form may use it to choose among
// further words of its own.
inline KWCommandForm KWFindForm(std::span<const KWSubCommand> forms, const CKWTokenList& tokens,
                                KWCommandForm otherwise) {
    for (const KWSubCommand& form : forms)
        if (KWFindsWord(tokens, form))
            return form.run;
    return otherwise;
}

inline int32_t KWDispatch(const KWCommandTable& table, const char16_t* arguments, CKWStr& result,
                          int32_t projectId, int32_t requester) {
    result.Clear();
    const char16_t* text = arguments != nullptr ? arguments : u"";
    const CKWTokenList tokens(text, table.maxTokens, u',');
    const KWCommandCall call{tokens, text, result, projectId, requester};
    const KWCommandForm run = KWFindForm(table.forms, tokens, table.otherwise);
    const int32_t code = run != nullptr ? run(call) : kKWUnknown;
    if (code == kKWRefused && !table.keepFailureMessage)
        result.Clear();
    return code;
}
