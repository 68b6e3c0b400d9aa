// The forms of the functions the host offers by name in the tree database's callback registry.
// Components look them up once with GetCallbackFunc and call them directly.
#pragma once

#include <cstdint>
#include <vector>

class CKWStr;

// The string dictionary.
using KWTranslateProc = const char16_t* (*)(const char16_t* text);
using KWGetStrRscProc = const char16_t* (*)(int32_t id);
using KWGetErrorCodeProc = const char16_t* (*)(int32_t id);
using KWIsErrorCodeProc = int32_t (*)(int32_t id);
// Mnemonics: each caption name of the list becomes the text to show with its letter, "<caption>(&X)".
using KWGetAccelKeyCaptionListProc = void (*)(std::vector<CKWStr>* captions);
// Projects. The top key of a project in one of the per-project roots; project id 0 or less: the current one.
using KWGetCurrentDBTopProc = int32_t (*)(int32_t projectId);
using KWGetCurrentProjNameProc = const char16_t* (*)();
using KWGetCurrentProjIdProc = int32_t (*)();
// Timers, the message pump and the Esc key; a timer function is called once with its argument.
using KWTimerFunction = void (*)(int32_t argument);
using KWProcessMessagesProc = void (*)();
using KWProcessMessageBreakProc = void (*)();
using KWCheckEscKeyProc = int32_t (*)();
using KWAddTimerEventProc = int32_t (*)(KWTimerFunction function, int32_t interval, int32_t argument);
using KWDeleteTimerEventProc = void (*)(int32_t timerId);
// A file's text: the encoding number it was read in, or -10 (text empty) when it cannot be read. The
// name is made absolute against the project (0: the current one).
using KWGetFileTextProc = int32_t (*)(const char16_t* path, int32_t projectId, CKWStr* text);
