/*
 * Records buffers only for requesters marked as showing answers, so they can be freed together;
 * buffers for other requesters are not recorded.
 */
#include "KWHandedTexts.h"

#include "core/KWRequest.h"

CKWHandedTexts& CKWHandedTexts::Instance() {
    static CKWHandedTexts texts;
    return texts;
}

void CKWHandedTexts::SetShowsOnly(int32_t requester, bool on) {
    if (on) {
        // try_emplace leaves an existing list alone, so switching on twice keeps what was already
        // held.
        m_kept.try_emplace(requester);
        return;
    }
    Release(requester);
    m_kept.erase(requester);
}

char16_t* CKWHandedTexts::New(int32_t requester, std::size_t units) {
    char16_t* buffer = KWNewTextBuffer(units);
    if (const auto kept = m_kept.find(requester); kept != m_kept.end() && buffer != nullptr)
        kept->second.push_back(buffer);
    return buffer;
}

void CKWHandedTexts::Release(int32_t requester) {
    const auto kept = m_kept.find(requester);
    if (kept == m_kept.end())
        return;
    for (char16_t* buffer : kept->second)
        KWDeleteTextBuffer(buffer);
    // The entry stays, so the requester still only shows answers after a release.
    kept->second.clear();
}

std::size_t CKWHandedTexts::Held() const {
    std::size_t held = 0;
    for (const auto& [requester, buffers] : m_kept)
        held += buffers.size();
    return held;
}
