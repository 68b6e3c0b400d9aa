/*
 * Checks a search request from the dialog, turns it into the arguments of the debugger's
 * KWSEARCHMEMORY command, runs it and remembers the last hit so the search can go on forward or
 * back. Accept must succeed first: it stores the request, the mask cut to the value size, the
 * optional range and the value text, and it resets the last hit. FirstPosition and NextPosition
 * give where a run begins. Run records either the hit or the failure text that ShowFailure later
 * displays.
 */
#include "MemSearch.h"

#include "MemMessages.h"
#include "MemValueText.h"

#include "core/KWText.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

// An optional hexadecimal field: empty gives fallback; one that is not an address gives nothing.
std::optional<std::optional<uint32_t>> OptionalAddress(const CKWStr& text) {
    // There are three outcomes: a blank field is an engaged empty optional (no bound), an
    // unparsable field is nullopt (rejected), and anything else is the address.
    if (TrimBlanks(text.View()).empty())
        return std::optional<uint32_t>();
    const std::optional<uint32_t> address = kwmemtext::ParseAddress(text.View());
    if (!address)
        return std::nullopt;
    return address;
}

} // namespace

bool CMemSearchWin::Accept(const KWMemSearchRequest& request, const CMemDisplayMode& mode) {
    if (TrimBlanks(request.data.View()).empty()) {
        kwmemmsg::ShowNamed(u"Memory_Find", u"NoSearchData", kwmemmsg::Kind::Warning);
        return false;
    }
    const auto start = OptionalAddress(request.start);
    const auto end = OptionalAddress(request.end);
    // The range is rejected only when both bounds are given and the start lies above the end.
    if (!start || !end || (*start && *end && **start > **end)) {
        kwmemmsg::ShowNamed(u"Memory_Find", u"Search_region_is_incorrect", kwmemmsg::Kind::Warning);
        return false;
    }
    // Any size other than 2 or 4 is searched as 1 byte.
    const int32_t size = request.size == 2 || request.size == 4 ? request.size : 1;
    const uint32_t allBits = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
    const std::optional<int64_t> mask = kwmemtext::ParseTyped(request.mask.View(), 16);
    // A blank mask means all bits; a non-blank one must parse as non-negative hexadecimal.
    if (!TrimBlanks(request.mask.View()).empty() && (!mask || *mask < 0)) {
        kwmemmsg::ShowNamed(u"Memory_Find", u"Input_Range_Error", kwmemmsg::Kind::Warning);
        return false;
    }
    m_request = request;
    m_request.size = size;
    // The mask is cut to the value size; for example, size 2 and mask 0x12345 give 0x2345.
    m_mask = mask ? uint32_t(uint64_t(*mask) & allBits) : allBits;
    m_start = *start;
    m_end = *end;
    // A number in the window's radix is searched as a value of the size; a negative one as its two's
    // complement; anything else as the text typed.
    const int base = mode.HasRadix() ? mode.Base() : 16;
    const std::u16string_view data = TrimBlanks(request.data.View());
    // For example, size 1 and value -1 give uint64(-1) & 0xFF = 0xFF, sent as "0x" followed by its
    // hex digits.
    if (const std::optional<int64_t> value = kwmemtext::ParseTyped(data, base))
        m_value = CKWStr(u"0x" + kwmemtext::Hex(uint64_t(*value) & allBits));
    else
        m_value = kwmemtext::QuotedText(request.data.View());
    // History keeps distinct texts, newest first, trimmed to kHistory entries.
    std::erase_if(m_history, [&](const CKWStr& old) { return old.View() == request.data.View(); });
    m_history.insert(m_history.begin(), request.data);
    if (m_history.size() > kHistory)
        m_history.resize(kHistory);
    // Clearing the last hit stops Forward or Backward from continuing from a previous request's
    // hit.
    m_lastHit.reset();
    m_accepted = true;
    return true;
}

CKWStr CMemSearchWin::Arguments(uint32_t position, bool backward) const {
    CKWStr text(u"0x" + kwmemtext::Hex(position, 8));
    text += u",0x";
    text += kwmemtext::Hex(m_mask, m_request.size * 2);
    text += u",";
    text += m_value.View();
    text += u",";
    text.AppendInt(m_request.size);
    text += backward ? u",/BACKWARD" : u",/FORWARD";
    if (m_end) {
        text += u",/Limit=0x";
        text += kwmemtext::Hex(*m_end, 8);
    }
    return text;
}

uint32_t CMemSearchWin::FirstPosition(uint32_t row) const { return m_start.value_or(row); }

std::optional<uint32_t> CMemSearchWin::NextPosition(bool backward) const {
    if (!m_lastHit)
        return std::nullopt;
    if (backward)
        return *m_lastHit > 0 ? std::optional<uint32_t>(*m_lastHit - 1) : std::nullopt;
    return *m_lastHit < UINT32_MAX ? std::optional<uint32_t>(*m_lastHit + 1) : std::nullopt;
}

std::optional<uint32_t> CMemSearchWin::Run(uint32_t position, bool backward) {
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWSEARCHMEMORY", Arguments(position, backward).c_str(), &answer);
    // A hit needs both a non-negative code and an answer that parses as an address. Otherwise the
    // answer text, or the translated ERR_SEARCHSTRING when it is empty, becomes the failure
    // message.
    const std::optional<uint32_t> hit = code >= 0 ? kwmemtext::ParseAddress(answer.View()) : std::nullopt;
    if (!hit) {
        m_failure = answer.IsEmpty() ? CKWStrDic::Instance().Translate(u"ERR_SEARCHSTRING") : answer;
        return std::nullopt;
    }
    m_failure.Clear();
    m_lastHit = hit;
    return hit;
}

void CMemSearchWin::ShowFailure() const {
    kwmemmsg::Show(u"ERR_SEARCHSTRING", m_failure, kwmemmsg::Kind::Error);
}
