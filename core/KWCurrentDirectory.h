// The current-directory guard. The process has one current directory for every module, so work that
// needs another one is bracketed by EnterCurrentDirectory / LeaveCurrentDirectory, which hold one
// process-wide lock. The lock lives in KWCore.so, which every module of the process links, so they all
// find the same one without any named object that another process could create or change.
#pragma once

#include "KWCoreExport.h"

// Takes the lock, remembers the current directory and changes to path. Pairs nest on one thread;
// another thread waits until the outermost pair has ended. Answers whether the change succeeded;
// LeaveCurrentDirectory must follow either way.
KWCORE_API bool EnterCurrentDirectory(const char16_t* path);
// Changes back to the directory remembered by the matching EnterCurrentDirectory and releases the lock.
// Without a matching Enter on this thread it does nothing.
KWCORE_API void LeaveCurrentDirectory();
