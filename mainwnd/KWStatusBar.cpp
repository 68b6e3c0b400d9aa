/*
 * Keeps the panes and message kinds of the single status bar, and calls the change callback after
 * each change so the on-screen bar can redraw. Configure turns start-up lines into pane
 * definitions and stored database values, then SetPanes rebuilds the panes together with m_timers,
 * a vector of timer handles kept index-aligned with m_panes. A temporary text starts a host timer
 * through a callback looked up by name. TimerFired gets the pane index back, reaches the bar
 * through Instance() and drops that pane's temporary text. A kind's values are read from the
 * database once, on first use, and cached in m_kinds until Configure clears them.
 */
#include "KWStatusBar.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <utility>

namespace {

constexpr NoCaseEqual SameName{};

// What a kind is worth when the start-up data says nothing of it.
KWMessageKind DefaultKind(std::u16string_view kind) {
    if (SameName(kind, u"Error") || SameName(kind, u"Warning"))
        return {-1, -1, 10};
    if (SameName(kind, u"Information"))
        return {-1, -1, 5};
    return {};
}

} // namespace

CKWStr KWStatusPane::Drawn() const {
    const std::u16string_view shown = Shown().View();
    std::size_t length = std::min(shown.size(), kMaxDrawn);
    // If the cut would fall just after a high surrogate, one unit is dropped to keep the pair
    // whole. For example, 600 units with a high surrogate at index 511 keep 511 units, then the
    // ellipsis.
    if (length < shown.size() && length > 0 && shown[length - 1] >= 0xD800 && shown[length - 1] <= 0xDBFF)
        --length; // a character is not cut in two
    std::u16string line(shown.substr(0, length));
    // Only the copy is changed: units below 0x20 and DEL become blanks, and the stored texts keep
    // them.
    for (char16_t& unit : line)
        if (unit < 0x20 || unit == 0x7F)
            unit = u' ';
    // The ellipsis is added only when something was cut, so a text of exactly 512 units shows
    // whole and without one.
    if (length < shown.size())
        line += u'\u2026';
    return CKWStr(std::move(line));
}

CKWStatusBar& CKWStatusBar::Instance() {
    // A function-local static gives one bar for the whole program, made on first use. TimerFired
    // finds the bar through it.
    static CKWStatusBar bar;
    return bar;
}

CKWStatusBar::~CKWStatusBar() { m_changed = nullptr; }

void CKWStatusBar::Configure(const std::vector<std::pair<CKWStr, CKWStr>>& lines) {
    const CKWDBAccess& db = KWDatabase();
    std::vector<std::pair<CKWStr, int32_t>> panes;
    for (const auto& [key, value] : lines) {
        const CKWTokenList words(value.c_str(), 0, u',');
        const auto word = [&](int i) { return CKWStr(TrimBlanks(words.GetToken(i))); };
        if (SameName(key.View(), u"StatusBar") && !word(0).IsEmpty()) {
            // A width that does not parse falls back to 0, meaning the pane takes what the other
            // panes leave.
            panes.emplace_back(word(0), ParseWholeNumber(word(1).c_str(), 10, 0));
        } else if (SameName(key.View(), u"StatusBarColor") && !word(0).IsEmpty()) {
            // The texts are stored unparsed and are not checked against kKinds here; Kind parses
            // them when the kind is first used.
            const int32_t kind = db.GetKeyIdByName(db.GetKeyIdByName(db.Root(KWRoot::App), u"StatusBarColor", true), word(0).c_str(), true);
            db.SetValue(kind, u"TextColor", word(1).c_str());
            db.SetValue(kind, u"BGColor", word(2).c_str());
            db.SetValue(kind, u"Time", word(3).c_str());
        }
    }
    if (panes.empty())
        panes.emplace_back(CKWStr(u"msg"), 0);
    // Cached kinds are forgotten so that their next use reads the newly stored values.
    m_kinds.clear();
    SetPanes(panes);
}

void CKWStatusBar::SetPanes(const std::vector<std::pair<CKWStr, int32_t>>& panes) {
    // Timers are stopped before the panes are cleared, because StopTimer finds each timer by the
    // pane's index in m_panes.
    for (KWStatusPane& pane : m_panes)
        StopTimer(pane);
    m_panes.clear();
    for (const auto& [name, width] : panes)
        m_panes.push_back({name, std::max(width, 0)});
    // There is one timer slot per pane, and every slot starts at 0 (no timer).
    m_timers.assign(m_panes.size(), 0);
    Changed();
}

KWStatusPane* CKWStatusBar::Pane(std::u16string_view name) {
    return const_cast<KWStatusPane*>(std::as_const(*this).Pane(name));
}

const KWStatusPane* CKWStatusBar::Pane(std::u16string_view name) const {
    name = TrimBlanks(name);
    // An empty or all-blank name means the first pane, or null when there are no panes.
    if (name.empty())
        return m_panes.empty() ? nullptr : &m_panes.front();
    for (const KWStatusPane& pane : m_panes)
        if (SameName(pane.name.View(), name))
            return &pane;
    return nullptr;
}

void CKWStatusBar::Changed() const {
    if (m_changed)
        m_changed();
}

bool CKWStatusBar::SetText(std::u16string_view name, const CKWStr& text, KWStatusColours colours) {
    KWStatusPane* pane = Pane(name);
    if (pane == nullptr)
        return false;
    pane->text = text;
    pane->colours = colours;
    Changed();
    return true;
}

std::optional<CKWStr> CKWStatusBar::Text(std::u16string_view name) const {
    const KWStatusPane* pane = Pane(name);
    return pane != nullptr ? std::optional(pane->text) : std::nullopt;
}

bool CKWStatusBar::Clear(std::u16string_view name) { return SetText(name, {}, {}); }

bool CKWStatusBar::ShowTemporary(std::u16string_view name, const CKWStr& text, KWStatusColours colours, int32_t seconds) {
    KWStatusPane* pane = Pane(name);
    if (pane == nullptr)
        return false;
    if (seconds < 1 || seconds > 1000)
        return true; // a time outside 1..1000 shows nothing
    StopTimer(*pane);
    pane->temporary = text;
    pane->temporaryColours = colours;
    // The pane's index is both the timer's token and its slot in m_timers.
    const auto index = std::size_t(pane - m_panes.data());
    // Without the host's add-timer callback, the slot stays 0 and the temporary text remains until
    // it is cleared or replaced.
    if (auto add = KWDatabase().Callback<KWAddTimerEventProc>(u"KWAddTimerEvent"))
        m_timers[index] = add(&CKWStatusBar::TimerFired, seconds * 1000, int32_t(index));
    Changed();
    return true;
}

bool CKWStatusBar::ClearTemporary(std::u16string_view name) {
    KWStatusPane* pane = Pane(name);
    if (pane == nullptr)
        return false;
    StopTimer(*pane);
    pane->temporary.reset();
    Changed();
    return true;
}

void CKWStatusBar::StopTimer(KWStatusPane& pane) {
    // The pane must be an element of m_panes, or the index falls outside m_timers.
    int32_t& timer = m_timers[std::size_t(&pane - m_panes.data())];
    if (timer == 0)
        return;
    if (auto remove = KWDatabase().Callback<KWDeleteTimerEventProc>(u"KWDeleteTimerEvent"))
        remove(timer);
    timer = 0;
}

void CKWStatusBar::TimerFired(int32_t index) {
    CKWStatusBar& bar = Instance();
    // Indexes outside the current panes are ignored.
    if (index < 0 || std::size_t(index) >= bar.m_panes.size())
        return;
    bar.m_timers[std::size_t(index)] = 0; // one-shot: it has stopped
    bar.m_panes[std::size_t(index)].temporary.reset();
    bar.Changed();
}

bool CKWStatusBar::ShowProgress(std::u16string_view name, int32_t position) {
    KWStatusPane* pane = Pane(name);
    if (pane == nullptr)
        return false;
    // The bar's colour is the ProgressBar kind's text colour, and its time gives the length in
    // pixels when at least 1; otherwise the bar fills the pane. The position is clamped, so 150
    // becomes 100 and -5 becomes 0.
    const KWMessageKind colours = Kind(u"ProgressBar").value_or(KWMessageKind{});
    pane->progress = true;
    pane->position = std::clamp(position, 0, 100);
    pane->progressColour = colours.text;
    pane->progressLength = colours.time >= 1 ? colours.time : -1;
    Changed();
    return true;
}

bool CKWStatusBar::ClearProgress(std::u16string_view name) {
    KWStatusPane* pane = Pane(name);
    if (pane == nullptr)
        return false;
    pane->progress = false;
    Changed();
    return true;
}

std::optional<KWMessageKind> CKWStatusBar::Kind(std::u16string_view kind) {
    // Only the names in kKinds are kinds; any other name answers nothing and is not cached.
    if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char16_t* known) { return SameName(kind, known); }))
        return std::nullopt;
    for (const auto& [name, values] : m_kinds)
        if (SameName(name.View(), kind))
            return values;
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = db.GetKeyIdByName(db.GetKeyIdByName(db.Root(KWRoot::App), u"StatusBarColor"), CKWStr(kind).c_str());
    KWMessageKind values = DefaultKind(kind);
    // Key 0 means the database has no entry, so the defaults stand. Each stored text that does not
    // parse keeps its default.
    if (key != 0) {
        values.text = ParseWholeNumber(db.GetStr(key, u"TextColor").c_str(), 0, values.text);
        values.background = ParseWholeNumber(db.GetStr(key, u"BGColor").c_str(), 0, values.background);
        values.time = ParseWholeNumber(db.GetStr(key, u"Time").c_str(), 0, values.time);
    }
    m_kinds.emplace_back(CKWStr(kind), values);
    return values;
}

bool CKWStatusBar::SetKind(std::u16string_view kind, const KWMessageKind& values) {
    // When Kind answers, the kind is already in m_kinds, so the loop always finds the entry to
    // overwrite.
    if (!Kind(kind))
        return false;
    for (auto& [name, known] : m_kinds)
        if (SameName(name.View(), kind))
            known = values;
    return true;
}
