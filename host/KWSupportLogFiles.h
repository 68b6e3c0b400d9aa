// What the support log copies: only the studio's own files, each in the folder where the studio keeps
// it. A user sends the folder to strangers, and a project may come from anywhere: a project folder
// holding ".env", or a project whose makefile setting (or a link in its folder) leads to
// "~/.ssh/id_ed25519", must not have that copied. So a file is copied only when its real path lies below
// the real path of its folder, its real name has the ending of its kind, and neither the file nor a
// folder between is hidden (a name beginning with ".").
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwsupportlog {

struct KWSupportFile {
    CKWStr path;
    CKWStr folder;              // the file must lie below it
    std::u16string_view ending; // of the real name, ASCII case ignored; empty: any name
};

// The real path of file.path when it is a regular file that the rule above lets the log copy.
std::optional<std::string> OwnFile(const KWSupportFile& file);

// The files the log looks for, in this order: the current project's file (.kwp5) and per-user file
// (.kwt5), the group's file (.kwgrp5) and per-user file (.kwgrp5set), the user's customisation file,
// the current makefile (below the project folder), the failure log "ErrorLog.log" of the group folder
// and of the user's own folder, the log of the macros' programs "SystemCmdLog.txt", every "*.env" of
// the project folder, and every "env*.txt" and "FlashDef*.txt" of the program's folder Bin.
std::vector<KWSupportFile> SupportFiles();

// "<Dir>/<Name>.kwgrp5" of the open group; empty without one.
CKWStr GroupFile();
// "<MakeFilePath>/<MakeFileName>" of the makefile that "MakeEnv\MakeFileList" of the project names as
// current; empty without one.
CKWStr CurrentMakefile(int32_t projectTop);

} // namespace kwsupportlog
