// The status bar's panes and the kinds of messages, as the host keeps them; the status bar on the screen
// draws them and is told after every change. Each pane has a permanent text, at most one temporary
// text that a host timer takes away again, and a progress bar. Colours are 0xBBGGRR, -1 the default.
// Pane names compare ignoring case; an empty name is the first pane.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

struct KWStatusColours {
    int32_t text = -1;
    int32_t background = -1;
};

struct KWStatusPane {
    CKWStr name;
    int32_t width = 0; // pixels; 0: what the others leave
    CKWStr text{};
    KWStatusColours colours{};
    std::optional<CKWStr> temporary{};
    KWStatusColours temporaryColours{};
    bool progress = false;
    int32_t position = 0; // 0..100
    int32_t progressColour = -1;
    int32_t progressLength = -1; // pixels; -1: the whole pane

    // What the pane shows now: its temporary text while there is one.
    const CKWStr& Shown() const { return temporary ? *temporary : text; }
    // The line its label draws: Shown() with line breaks and other control characters as blanks, cut
    // after kMaxDrawn characters with "…". The texts themselves are kept whole (/GetText answers them).
    CKWStr Drawn() const;
    static constexpr std::size_t kMaxDrawn = 512;
    const KWStatusColours& ShownColours() const { return temporary ? temporaryColours : colours; }
};

// A kind of message: its colours and how long it shows (for "ProgressBar" the bar's length).
struct KWMessageKind {
    int32_t text = -1;
    int32_t background = -1;
    int32_t time = 0;
};

class CKWStatusBar {
public:
    // The start-up file's lines: "StatusBar:<pane>,<width in pixels, 0 = the rest>" name the panes in
    // order (one pane "msg" without any); "StatusBarColor:<kind>,<text colour>,<background>,<seconds>"
    // go to \DB_APP StatusBarColor\<kind>, read when the kind is first used.
    void Configure(const std::vector<std::pair<CKWStr, CKWStr>>& lines);

    static constexpr const char16_t* kKinds[] = {u"Error", u"Warning", u"Information", u"Status", u"ProgressBar"};

    static CKWStatusBar& Instance();
    ~CKWStatusBar();

    // The panes, in order (the start-up file's "StatusBar:" lines); their texts start empty.
    void SetPanes(const std::vector<std::pair<CKWStr, int32_t>>& panes);
    const std::vector<KWStatusPane>& Panes() const { return m_panes; }
    // Told after every change.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    // False for a pane that does not exist.
    bool SetText(std::u16string_view pane, const CKWStr& text, KWStatusColours colours);
    std::optional<CKWStr> Text(std::u16string_view pane) const;
    bool Clear(std::u16string_view pane);
    // Shown for seconds (1..1000; otherwise nothing is shown), replacing the pane's temporary text and
    // restarting its timer.
    bool ShowTemporary(std::u16string_view pane, const CKWStr& text, KWStatusColours colours, int32_t seconds);
    bool ClearTemporary(std::u16string_view pane);
    bool ShowProgress(std::u16string_view pane, int32_t position);
    bool ClearProgress(std::u16string_view pane);

    // A kind's values: read from \DB_APP StatusBarColor\<kind> on first use, then kept here.
    std::optional<KWMessageKind> Kind(std::u16string_view kind);
    bool SetKind(std::u16string_view kind, const KWMessageKind& values);

private:
    KWStatusPane* Pane(std::u16string_view name);
    const KWStatusPane* Pane(std::u16string_view name) const;
    void StopTimer(KWStatusPane& pane);
    static void TimerFired(int32_t token);
    void Changed() const;

    std::vector<KWStatusPane> m_panes;
    std::vector<int32_t> m_timers; // per pane: the host's timer of its temporary text; 0: none
    std::vector<std::pair<CKWStr, KWMessageKind>> m_kinds;
    std::function<void()> m_changed;
};
