// GDB's variable objects behind the watch and local windows' items.
#pragma once

namespace kwtarget {

// Every object goes (-var-delete); they are made again at the next fetch. A load, a reset and the
// session's end call it too.
void ForgetVariableObjects();

// A batch of fetches (the window's KWRAMMON /CACHEON .. /CACHEOFF): the first fetch of a batch brings
// every object up to date at once, the others read what it brought.
class CWatchBatch {
public:
    static void Open();
    static void Close();
};

} // namespace kwtarget
