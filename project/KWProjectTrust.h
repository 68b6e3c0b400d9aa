// Which project folders may run what they hold. A folder that came from elsewhere (an archive, a
// colleague's share) could hold start-up macros, a makefile or compiler options that run programs as
// the user: until the user trusts the folder, opening, reading, editing and browsing it work, while its
// start-up macros, hooks, builds, debug sessions and macro list do not run.
//
// A folder is trusted when the user said so (the window's question, "kwstudio --trust <folder>",
// "KWProject /Trust,<folder>", "KWProject /Open,<file>,/Trust") or when the studio made it (a new project,
// the wizard or a template, in a folder that held nothing; the installation's samples). Trust is
// remembered per real folder (links resolved) in a file of the user's configuration beside the
// registry, which every studio the user runs reads anew. A folder another user may change is never
// trusted.
#pragma once

#include "core/KWStr.h"

#include <string_view>
#include <vector>

namespace kwtrust {

// The folder as trust knows it: its real path, links resolved; empty when it is no folder.
CKWStr CanonicalFolder(std::u16string_view folder);

bool IsTrusted(std::u16string_view folder);
// Trusts and remembers folder; false when it is no folder, or a folder another user may change (owned by
// another than this user or root, or writable by others), which is never trusted.
bool Trust(std::u16string_view folder);
// Forgets folder; false when it was not trusted.
bool Revoke(std::u16string_view folder);
// The trusted folders, as remembered.
std::vector<CKWStr> TrustedFolders();

// The project's start-up macros in the order they run: "KWStartupProject.mcr", then
// "KWStartupProject_<project>.mcr"; only the files that are there and no other user may change.
std::vector<CKWStr> StartupMacroFiles(std::u16string_view folder, std::u16string_view project);

// "The folder <folder> is not trusted: ...", naming the ways to trust it.
CKWStr NotTrustedMessage(std::u16string_view folder);

// At a project's open, before anything of its folder could run: in the window an untrusted folder
// that holds start-up macros is asked about once (naming them), and Yes trusts it; out of sight one
// line names the folder and the switch that trusts it. The answer: whether the folder is trusted now.
bool DecideAtOpen(std::u16string_view folder, std::u16string_view project);

// Before an action that runs what the folder holds (a build, a debug session, a macro of the project's
// list): true when trusted; in the window the user is asked (action names it, a dictionary name).
bool AllowAction(std::u16string_view folder, const char16_t* action);

// Whether the current project's folder is trusted; true without a project.
bool CurrentProjectTrusted();

// The trust of the current project in the status bar's "trust" pane.
void ShowCurrentTrust();

} // namespace kwtrust
