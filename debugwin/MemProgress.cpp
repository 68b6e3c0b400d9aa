/*
 * Tracks a long memory operation's percent by polling the host with KWGETBIOSPROGRESS, and sends
 * its /CANCEL form when the user cancels.
 */
#include "MemProgress.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>

CMemProgress::CMemProgress(const char16_t* titleName) : m_titleName(titleName) {}

CKWStr CMemProgress::Title() const { return CKWStrDic::Instance().Translate(m_titleName); }

int32_t CMemProgress::Poll() {
    CKWStr answer;
    // A failed poll keeps the last percent, so the bar never drops back.
    if (SendAsHost(u"KWGETBIOSPROGRESS", u"", &answer) < 0)
        return m_percent;
    const CKWTokenList fields(answer.c_str(), u',', true, true, true);
    const int32_t percent = ParseWholeNumber(fields.Count() > 0 ? fields.GetToken(0) : u"", 10, -1);
    // A missing or unparsable first field parses to -1 and is ignored; anything above 100 is
    // capped.
    if (percent >= 0)
        m_percent = std::min(percent, 100);
    return m_percent;
}

void CMemProgress::Cancel() {
    m_cancelled = true;
    SendAsHost(u"KWGETBIOSPROGRESS", u"/CANCEL");
}
