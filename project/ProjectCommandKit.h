// What the project commands share: reading their words, answering a failure (a box with /Win, else the
// translated message as result), the guards that stand before forms that close projects (a build in
// progress may be cancelled, and while debugging the line waits, posted again with ",/waitTargetOff",
// until the target is closed), and the dispatch of commands that act on one open project.
#pragma once

#include "KWProjects.h"

#include "services/KWCommandKit.h"

CKWStr UnquotedWord(const char16_t* text);
// The value of "<prefix><value>" among the words, quotes taken off.
CKWStr OptionValue(const KWCommandCall& call, const char16_t* prefix);
bool HasWord(const KWCommandCall& call, const char16_t* word);
int32_t AnswerProjectResult(const KWCommandCall& call, const KWProjectResult& outcome);

enum class KWGuardOutcome { Go, Stop, Later };
enum class KWGuards { BuildOnly, BuildAndDebug };

// Runs the guards for command's line; with Go, line is what the form runs (the waiting marker taken
// off). Later: the line was posted again and this request is done.
KWGuardOutcome RunProjectGuards(const char16_t* command, const KWCommandCall& call, CKWStr& line, KWGuards guards);

// KWDispatch for a command that acts on the request's project (0: the current one): refused with an
// empty result when that project is not open.
int32_t DispatchForProject(const KWCommandTable& table, const char16_t* arguments, CKWStr& result, int32_t projectId,
                           int32_t requester);
