// CWatchCtrl: the watch window's control (and, through CLocalWinCtrl, the local window's). The list of
// items and every value belong to the target component: the control sends its mode and fetch commands
// and shows what the component wrote into the item keys under \DB_View\<project>\<window>\LineInfo. It
// reacts to the notifications the list-tree component hands on, refreshes on a timer while the target
// runs, keeps the view options in \DB_ProjGrpSet\<window>\Menu and the expand state in the project's
// default branch. What the user does in the window (popup, in-place edits, dialogs, output file) is the
// IWatchActions' the window was given.
#pragma once

#include "debugwin/listtree/ListTreeCtrl.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kwwatchexpand {
struct KWExpandState;
}

// What the user does in a watch or local window: set by WatchActions (debugwin/watch/WatchActions.h).
class IWatchActions {
public:
    virtual ~IWatchActions() = default;
    virtual void BuildPopup(std::vector<KWLTMenuItem>& menu) = 0;
    virtual void BuildToolbar(std::vector<KWLTToolButton>&) {}
    virtual bool PopupCommand(int32_t id) = 0;
    virtual KWLTItemState ItemState(int32_t id) = 0;
    // The user typed text into a Value (1) or Comment (2) cell; false leaves the cell as it was.
    virtual bool EndEdit(KWLTNode& node, int column, const CKWStr& text) = 0;
    // One output record of the shown values (the real-time refresh calls it at every tick while output is on).
    virtual void Record() = 0;
    // The run started (open the output file) or stopped (close it).
    virtual void OutputStarted() = 0;
    virtual void OutputStopped() = 0;
};

class CWatchCtrl : public CListTreeCtrl {
public:
    // Array children are fetched in pages of this many.
    static constexpr int64_t kPage = 100;
    // Expanding everything stops this deep (a pointer chain may never end).
    static constexpr int kMaxExpandDepth = 16;

    CWatchCtrl(const CKWStr& modeCommand, const CKWStr& fetchCommand, const CKWStr& windowName);
    ~CWatchCtrl() override;

    // The watch window's control: KWSETWATCHWINMODE, KWGETWATCHWIN_DB, "WatchWin".
    static std::unique_ptr<CWatchCtrl> WatchWin();

    const CKWStr& ModeCommand() const { return m_modeCommand; }
    const CKWStr& FetchCommand() const { return m_fetchCommand; }
    // The key whose sub keys are the items: \DB_View\<current project>\<window>\LineInfo (0: none).
    int32_t LineInfoKey() const;

    // --- Refresh ---
    // Fetches every node (only checked items while the target runs) and repaints.
    void RefreshAll();
    // Fetches one node and the children it shows.
    void RefreshNode(uint32_t serial);
    // Builds the tree again from the item keys, then refreshes.
    void Rebuild();
    // Whether the target ran at the last refresh (KWGETBIOSSTATUS /RUN answered "RUN").
    bool Running() const { return m_running; }
    bool Updating() const { return m_updating; }

    // --- Items ---
    // The selected node's top node's index; none when nothing is selected.
    std::optional<int> SelectedTop() const;
    // A value of a node's key, empty when absent.
    CKWStr ItemValue(int32_t key, const char16_t* name) const;
    // Moves the top node at index by delta (-1 up, +1 down) and tells the component
    // (KWMOVEWATCHLIST <moved key>,<other key>); false at the ends.
    bool MoveTop(int index, int delta);
    // The node shows children first..end-1 of its array.
    void SetRange(uint32_t serial, int64_t first, int64_t end);
    // Expands every node present (wholeTree false) or walks the whole tree and expands all; stops at a
    // pointer already expanded on the path, at kMaxExpandDepth and at a display range.
    void ExpandAll(bool wholeTree);

    // --- View options (\DB_ProjGrpSet\<window>\Menu) ---
    // "ViewChar", "ViewAddress", "ViewType": "true"/"false"; "Radix": "MIX", "DEC", "HEX"; "idx16".
    CKWStr ViewOption(const char16_t* name) const;
    // Stores it, sends the mode command and refreshes the expanded nodes.
    void SetViewOption(const char16_t* name, const CKWStr& value);
    // The refresh period while running, in tenths of a second.
    int32_t Interval() const { return m_interval; }
    void SetInterval(int32_t tenths);

    // --- Output ---
    // "None", "Disp" (displayed nodes) or "All" while the target runs.
    const CKWStr& OutputMode() const { return m_outputMode; }
    // When the run that records started (milliseconds of the event loop's clock).
    int64_t OutputStart() const { return m_outputStart; }

    void SetActions(std::unique_ptr<IWatchActions> actions);
    IWatchActions* Actions() const { return m_actions.get(); }

    // "WatchWin_Caption" or "LocalWin_Caption", translated.
    CKWStr Caption() override;

    // --- ILTCallBack ---
    void Create() override;
    void Destroy() override;
    bool EndEdit(KWLTNode& node, int column, const CKWStr& text) override;
    void BuildChildren(KWLTNode& node) override;
    void Expanded(KWLTNode& node) override;
    bool PopupCommand(int32_t id) override;
    void CheckClicked(KWLTNode& node, bool checked) override;
    CKWStr ColumnHeader(int column) override;
    CKWStr TargetStatus() override;
    void BuildPopup(std::vector<KWLTMenuItem>& menu) override;
    void BuildToolbar(std::vector<KWLTToolButton>& buttons) override;
    KWLTItemState PopupItemState(int32_t id) override;
    CKWStr ToolTip(const KWLTNode& node, int column) override;
    void Receive(const CKWStr& notification, const CKWStr& argument) override;
    void Fetch(KWLTNode& node) override;
    void FillTexts(KWLTNode& node) override;
    void SetDisplayMode(const CKWStr& option) override;
    void CacheBracket(bool on) override;

protected:
    // The notifications, split so that the local window can react its own way.
    virtual void ReactToWatchList(const CKWStr& argument);
    virtual void TargetStopped();
    virtual void TargetReset();
    virtual void TargetRunning();
    virtual void MemoryChanged();
    virtual void SaveSetting();
    virtual void LoadSetting();
    // One tick of the real-time refresh.
    void Tick();
    // Top nodes carry check boxes (the watch window's items are enabled one by one).
    virtual bool HasCheckBoxes() const { return true; }
    // Coming into sight, the values are read again: they may have changed while the window was hidden.
    void ShownChanged(bool shown) override;
    // Every node goes; a refresh under way stops.
    void ClearNodes();

private:
    // Rebuild, then open what open names where the same names stand again.
    void RebuildKeeping(const kwwatchexpand::KWExpandState& open);
    // What is open and ranged now, named as the nodes were filled.
    kwwatchexpand::KWExpandState OpenNodes() const;
    void ChangeMode(const CKWStr& argument);
    void RestoreExpandState();
    void FontsChanged();
    // Ends the real-time refresh and the output of its records.
    void StopRealTime();
    void RecordOutput();
    // Whether a node whose key says Live so is drawn as not live: the last stop's value while the
    // target runs (not read live, or not read at all since it started).
    bool NotLive(const CKWStr& live) const;
    void SendViewOptions();
    // Fetches the nodes named and their open descendants, in one batch.
    void Refresh(const std::vector<uint32_t>& serials);
    // A top node for the item key at index, with its check box and values.
    void AddItem(int index);
    // The top node's check box as the component's list has it (KWSETWATCH /CHECK).
    void SetCheckFromList(uint32_t serial);
    // Makes the node's children for the positions it shows from their keys (C<position>).
    void SyncChildren(KWLTNode& node);
    // The positions of the children a node shows: its display range, else the first page.
    static std::pair<int64_t, int64_t> ShownSpan(const std::optional<std::pair<int64_t, int64_t>>& range,
                                                 int64_t count);
    // Puts back ranges and open nodes where the same names stand at the same places.
    void ApplyExpandState(const kwwatchexpand::KWExpandState& state);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    CKWStr m_modeCommand;
    CKWStr m_fetchCommand;
    std::unique_ptr<IWatchActions> m_actions;
    CKWStr m_outputMode = u"None";
    int64_t m_outputStart = 0;
    int32_t m_interval = 5;
    bool m_running = false;
    bool m_updating = false;
};
