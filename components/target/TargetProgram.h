// What a session debugs when nothing else is named: the program of the project's current makefile
// ("ExFilePath"/"ExFileName", as the build keeps them), the project's device series, and the folders
// where its sources are looked for (its search path).
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string>
#include <vector>

class CKWSock;

// The absolute name of the project's program (projectId 0: the current project); empty when the
// project or its makefile names none.
std::string ProjectProgram(int32_t projectId);
// Whether a session started from Design runs to main: "RunToMain" of the project's
// DebugOption\General, on unless "false" (or "0").
bool ProjectRunsToMain(int32_t projectId);
// The project's "ProjSeries" ("KM32"); empty without a project.
CKWStr ProjectSeries(int32_t projectId);
// Tells the project's windows where a load put the program: \DB_Dft\<project>\DebugSetting\LoadInfo
// values "index" (the load's number, from 1) and "start" (the program's lowest loaded address, "%08X";
// empty when the file does not tell).
void WriteLoadInfo(int32_t projectId, int index, const std::string& elf);
// The project's search path ("KWSearchPath /GetList"), folder by folder; empty without a project.
std::vector<std::string> ProjectSearchFolders(CKWSock* sender, int32_t projectId);
