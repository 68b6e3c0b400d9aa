// $RegScript(<message>, ...): what the register window "RegWin" (conf/DebugWindows.xml) does beyond
// the list framework. The registers come from the debugger component (KWGETREGWIN_DB fills the
// window's LineInfo, one line a register, "FLAGS" last); this object asks for them, keeps the last
// delivery for the time the target runs (the window greys and shows them as they were), changes a
// register through KWCPUREG (typed, one up or down, or the status flags in their dialog) and switches the
// optional columns (KWSETREGWINMODE). The columns' visibility is kept in \DB_Customize\RegWin and
// mirrored into the window's variables $DECDISP, $MEMDISP and $SYMDISP for its menu and columns.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CListSocket;
class CListViewControl;
struct KWListLine;

class CRegScript {
public:
    explicit CRegScript(CListViewControl& window);

    // One message of the window's scripts (arguments after the message's name); its answer. False when
    // the message is not this object's (the framework's own services: Copy, ChangeFont ...).
    bool Message(std::u16string_view message, std::span<const std::u16string_view> arguments, CKWStr& answer);

    // Whether the registers can be read and written (the target does not run).
    bool Accessible() const { return m_accessible; }
    // True only while the lines are fetched again to show what changed.
    bool Comparing() const { return m_comparing; }

private:
    struct Line {
        CKWStr type, status, content, index, subIndex;
    };

    void GetLine(std::u16string_view line, std::u16string_view count, std::u16string_view forward);
    void Deliver(std::u16string_view line, std::u16string_view count, bool forward) const;
    bool FetchAll();

    void ChangeData(std::u16string_view name);
    void ChangeFlags();
    void Step(std::u16string_view name, int delta);
    bool SetColumn(std::u16string_view check, std::u16string_view keyword);
    void LoadOption(std::u16string_view param);
    void SetAccessible(bool accessible);
    void RefetchComparing();
    bool MenuEnable(std::u16string_view item) const;
    // DataComp: the ranges of the columns of $Content that differ from $BackUpStr.
    CKWStr ChangedColumns() const;

    // The line a change acts on: the one named, else the selected one, else the first.
    const KWListLine* Target(std::u16string_view name) const;
    CKWStr ValueText(const KWListLine& line) const;
    void ShowFailure(const CKWStr& reason) const;
    void SendModes() const;
    void MirrorColumns() const;

    CListViewControl& m_window;
    std::vector<Line> m_lines; // the last delivery of the debugger, all registers
    bool m_accessible = true;
    bool m_comparing = false;
};

// Fits the register window, made now or later, with its $RegScript.
void OfferRegScript(CListSocket& windows);
