// The progress dialog's model of a long memory operation (a search, a copy): the dialog polls the
// debugger with KWGETBIOSPROGRESS every second and cancels with KWGETBIOSPROGRESS /CANCEL.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CMemProgress {
public:
    static constexpr int32_t kPollMilliseconds = 1000;

    // titleName: the dictionary name of the dialog's title ("Searching", "copy").
    explicit CMemProgress(const char16_t* titleName);

    CKWStr Title() const;
    // Asks the debugger how far it is: the percent (0..100), the first field of its answer
    // "<percent>,<done>,<total>"; the last known percent when it does not answer one.
    int32_t Poll();
    int32_t Percent() const { return m_percent; }
    void Cancel();
    bool Cancelled() const { return m_cancelled; }

private:
    const char16_t* m_titleName;
    int32_t m_percent = 0;
    bool m_cancelled = false;
};
