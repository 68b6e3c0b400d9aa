#include "DisasmSearch.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "debugwin/MemDialogs.h"
#include "debugwin/MemMessages.h"
#include "debugwin/MemProgress.h"
#include "debugwin/MemValueText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <functional>

namespace {

constexpr char16_t kCaption[] = u"Disassembler_Find";
constexpr char16_t kStateKey[] = u"\\DB_Find\\Disasm";
constexpr char16_t kHistoryValue[] = u"History"; // one value per text, the latest first
constexpr std::size_t kHistory = 20;

int32_t StateKey(bool create) { return KWDatabase().GetKeyId(kStateKey, create); }

// An address expression as the debugger evaluates it; none when it does not, or lies past 32 bits.
std::optional<uint32_t> Evaluate(std::u16string_view expression) {
    expression = TrimBlanks(expression);
    if (expression.empty())
        return std::nullopt;
    CKWStr answer;
    if (SendAsHost(u"KWCALC", CKWStr(expression).c_str(), &answer) < 0)
        return std::nullopt;
    return kwmemtext::ParseAddress(answer.View());
}

// "<start>,<end>": both ends, start not past end. Brackets and quotes keep their commas.
std::optional<std::pair<uint32_t, uint32_t>> EvaluateRange(std::u16string_view range) {
    const CKWTokenList ends(CKWStr(range).c_str(), u',', false, false, false);
    if (ends.Count() != 2)
        return std::nullopt;
    const std::optional<uint32_t> start = Evaluate(ends.GetToken(0));
    const std::optional<uint32_t> end = start ? Evaluate(ends.GetToken(1)) : std::nullopt;
    if (!end || *start > *end)
        return std::nullopt;
    return std::make_pair(*start, *end);
}

// The debugger writes the text in quotes, which cannot be doubled there; a line break ends the line.
bool Sendable(std::u16string_view text) { return text.find_first_of(u"\"\r\n") == std::u16string_view::npos; }

// Runs work under the memory window's progress dialog; false when the user cancelled.
bool WithProgress(const std::function<void()>& work) {
    CMemProgress progress(u"Searching");
    if (const auto& run = MemDialogRunners().progress)
        run(progress, work);
    else
        work();
    return !progress.Cancelled();
}

} // namespace

CDisasmSearchWin::CDisasmSearchWin() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = StateKey(false);
    if (key == 0)
        return;
    m_last.range = db.GetStr(key, u"FindRange");
    m_last.up = db.GetInt(key, u"SearchUp", 0) != 0;
    m_last.matchCase = db.GetInt(key, u"MatchCase", 0) != 0;
    for (int32_t i = 0, count = db.GetValueCount(key); i < count && m_history.size() < kHistory; ++i)
        if (EqualsNoCase(db.GetValueNameByIndex(key, i).c_str(), kHistoryValue))
            m_history.push_back(db.GetStrByIndex(key, i));
    if (!m_history.empty())
        m_last.text = m_history.front();
}

bool CDisasmSearchWin::Accept(const Request& request) {
    if (TrimBlanks(request.text.View()).empty()) {
        kwmemmsg::ShowNamed(kCaption, u"NoSearchData", kwmemmsg::Kind::Warning);
        return false;
    }
    if (!Sendable(request.text.View())) {
        kwmemmsg::ShowNamed(kCaption, u"ERR_SEARCHSTRING", kwmemmsg::Kind::Warning);
        return false;
    }
    // No range is all the code there is: the debugger searches only the code within the range.
    std::pair<uint32_t, uint32_t> range{0, UINT32_MAX};
    if (!TrimBlanks(request.range.View()).empty()) {
        const auto typed = EvaluateRange(request.range.View());
        if (!typed) {
            kwmemmsg::ShowNamed(kCaption, u"Search_region_is_incorrect", kwmemmsg::Kind::Warning);
            return false;
        }
        range = *typed;
    }
    m_last = request;
    m_start = range.first;
    m_end = range.second;
    std::erase_if(m_history, [&](const CKWStr& old) { return old == request.text; });
    m_history.insert(m_history.begin(), request.text);
    if (m_history.size() > kHistory)
        m_history.resize(kHistory);
    m_accepted = true;
    Store();
    return true;
}

void CDisasmSearchWin::Store() const {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = StateKey(true);
    db.EmptyKey(key);
    db.SetValue(key, u"FindRange", m_last.range.c_str());
    db.SetInt(key, u"SearchUp", m_last.up ? 1 : 0);
    db.SetInt(key, u"MatchCase", m_last.matchCase ? 1 : 0);
    for (const CKWStr& text : m_history)
        db.AddValue(key, kHistoryValue, text.c_str());
}

std::optional<uint32_t> CDisasmSearchWin::Run(uint32_t from) { return Run(from, m_last.up); }

// Searches from the row after from to the range's end, or from the row before it back to the
// range's start: the row at from itself is the one found last.
std::optional<uint32_t> CDisasmSearchWin::Run(uint32_t from, bool up) {
    if (!m_accepted)
        return std::nullopt;
    uint32_t start = m_start;
    uint32_t end = m_end;
    if (up) {
        if (from == 0 || from - 1 < m_start) {
            ShowFinished(CKWStr());
            return std::nullopt;
        }
        end = std::min(from - 1, m_end);
    } else {
        if (from == UINT32_MAX || from + 1 > m_end) {
            ShowFinished(CKWStr());
            return std::nullopt;
        }
        start = std::max(from + 1, m_start);
    }
    CKWStr line(u"0x");
    line += kwmemtext::Address(start).View();
    line += u",0x";
    line += kwmemtext::Address(end).View();
    line += u",\"";
    line += m_last.text.View();
    line += u"\"";
    if (m_last.matchCase)
        line += u",/MatchCase";
    if (up)
        line += u",/Up";
    CKWStr answer;
    int32_t code = -1;
    const bool finished = WithProgress([&] { code = SendAsHost(u"KWSEARCHDISASM", line.c_str(), &answer); });
    const std::optional<uint32_t> hit = code >= 0 ? kwmemtext::ParseAddress(answer.View()) : std::nullopt;
    if (hit)
        return hit;
    if (finished) // the user who cancelled knows
        ShowFinished(code >= 0 ? CKWStr() : answer);
    return std::nullopt;
}

// No hit is told as the end of the search; any other reason the debugger gives (a running target, a
// range it cannot take) is shown as it is, so that a search that did not run never reads as done.
void CDisasmSearchWin::ShowFinished(const CKWStr& reason) const {
    const CKWStr finished = CKWStrDic::Instance().Translate(u"Search_Finished");
    if (reason.IsEmpty() || reason == finished)
        kwmemmsg::Show(kCaption, finished, kwmemmsg::Kind::Information);
    else
        kwmemmsg::Show(kCaption, reason, kwmemmsg::Kind::Warning);
}
