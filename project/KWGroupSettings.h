// A group's per-user settings file "<group>.<user>.kwgrp5set": the sections it holds and their text
// form. Lines that start with "#" begin a section; a text line of a layout or an information text that
// starts with "#" or "\" is written with a "\" in front, so it never starts a section, and is read back
// without it. Empty lines at the end of a section are the separators between sections, not its text.
#pragma once

#include "core/KWStr.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The main window's place: left, top, width, height.
struct KWWindowPlace {
    int left = 0;
    int top = 0;
    int width = 10;
    int height = 10;
    bool operator==(const KWWindowPlace&) const = default;
};

struct KWGroupSettings {
    using Named = std::pair<CKWStr, CKWStr>; // name, text

    CKWStr dockingState;             // "#Setting": the main frame's docking state
    std::vector<Named> perspectives; // layout texts by perspective name
    CKWStr dockStamp;                // "#DockWin_Startupini="
    CKWStr menuStamp;                // "#Menuini_Time="
    CKWStr toolButtonImages;         // "#ToolBtnImg="
    CKWStr mainWindowLine;           // "#MainWinPos=" as written: "left,top,width,height"
    std::vector<Named> information;  // "#ProjGrpInfo=" pairs, in order
    CKWStr xml;                      // "#XML": the serialised per-user group key
};

// Whether the stored layouts were made for the current dock-window start-up file and menu file: both
// stamps equal exactly (an out-of-date layout is not applied).
bool LayoutIsCurrent(const KWGroupSettings& stored, const CKWStr& dockStamp, const CKWStr& menuStamp);

// The file's text, lines ended by a line feed.
std::u16string FormatGroupSettings(const KWGroupSettings& settings);
// Reads every section of text (LF or CR LF lines); unknown sections and stray lines are passed over.
KWGroupSettings ParseGroupSettings(std::u16string_view text);

// "left,top,width,height" with the limits applied: a missing or negative left or top is 0, a missing
// width or height or one below 10 is 10; a field that is no number counts as missing. No field is
// above kKWWindowPlaceMost, so that a place read from a file (a group's per-user file, an imported
// layout) always makes a rectangle whose edges fit in an int.
inline constexpr int kKWWindowPlaceMost = 32767; // the largest coordinate of an X11 window

KWWindowPlace ParseWindowPlace(std::u16string_view fields);
CKWStr WindowPlaceText(const KWWindowPlace& place);
