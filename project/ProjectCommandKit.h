// What the project commands share: reading their words, answering a failure (a box with /Win, else the
// translated message as result), the guards that stand before forms that close projects (a build in
// progress may be cancelled, and while debugging the line waits, posted again with ",/waitTargetOff",
// until the target is closed), and the dispatch of commands that act on one open project.
#pragma once

#include "KWProjects.h"

#include "services/KWCommandKit.h"

#include <optional>
#include <span>
#include <vector>

CKWStr UnquotedWord(const char16_t* text);
// The value of "<prefix><value>" among the words, quotes taken off.
CKWStr OptionValue(const KWCommandCall& call, const char16_t* prefix);
bool HasWord(const KWCommandCall& call, const char16_t* word);
int32_t AnswerProjectResult(const KWCommandCall& call, const KWProjectResult& outcome);

// What of a line is options, not names: the forms' words, switches and "<prefix><value>" options. A
// file name may begin with "/" too, so only these are passed over.
struct KWWordRules {
    std::span<const KWSubCommand> forms;
    std::span<const char16_t* const> switches;
    std::span<const char16_t* const> prefixes;
};
// The words that are no options, quotes taken off, in order.
std::vector<CKWStr> PlainWords(const KWCommandCall& call, const KWWordRules& rules);
// The first of them: the name or file a form works on; empty when there is none.
CKWStr SubjectWord(const KWCommandCall& call, const KWWordRules& rules);
// The words that are no options whose names the line cannot carry, as written: a quote inside a name
// is dropped by the splitting (only a pair around the whole word is taken off), and one that stays
// would break the quoted names of the notifications.
std::vector<CKWStr> UncarriedWords(const KWCommandCall& call, const KWWordRules& rules);

enum class KWGuardOutcome { Go, Stop, Later };
enum class KWGuards { BuildOnly, BuildAndDebug };

// Runs the guards for command's line; with Go, line is what the form runs (the waiting marker taken
// off). Later: the line was posted again and this request is done.
KWGuardOutcome RunProjectGuards(const char16_t* command, const KWCommandCall& call, CKWStr& line, KWGuards guards);

// A command's whole handling: the guards guardsOf picks for the line (none: straight on), then the table.
int32_t DispatchGuarded(const char16_t* command, const KWCommandTable& table,
                        std::optional<KWGuards> (*guardsOf)(const CKWTokenList& tokens), const char16_t* arguments,
                        CKWStr& result, int32_t projectId, int32_t requester);

// KWDispatch for a command that acts on the request's project (0: the current one): refused with an
// empty result when that project is not open.
int32_t DispatchForProject(const KWCommandTable& table, const char16_t* arguments, CKWStr& result, int32_t projectId,
                           int32_t requester);
