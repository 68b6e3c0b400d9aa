// Phases and their layouts (perspectives). A layout record is a name and a phase ("_Default" and
// "_Anon" are reserved) with an arrangement text: the frame's docking state, "--DataSeparator--", the
// hidden panes. Leaving a phase records its arrangement as its "_Anon" layout; entering one restores its
// "_Anon" layout. The phase state lives in \DB_APP (CurPhase, PhaseList, StartupPhase, CurPerspective,
// WinInitState); the records live here while the program runs.
#pragma once

#include "KWLayoutFrame.h"

#include "project/KWGroupSettings.h"

#include "core/KWStr.h"

#include <functional>
#include <optional>
#include <vector>

struct KWLayoutRecord {
    CKWStr name;
    CKWStr phase;
    CKWStr data;
    CKWStr FullName() const;
};

class CKWPerspectives {
public:
    static constexpr char16_t kDefault[] = u"_Default";
    static constexpr char16_t kAnon[] = u"_Anon";
    static constexpr char16_t kSeparator[] = u"--DataSeparator--";

    static CKWPerspectives& Instance();

    // The frame whose arrangement is recorded and restored; none: nothing is recorded or restored.
    void SetFrame(IKWLayoutFrame* frame) { m_frame = frame; }
    // "/I": layouts are never recorded, restored or written (phases still change).
    void SetSwitchedOff(bool off) { m_switchedOff = off; }
    // What posts "KWWinPerspective /DelayedToolBarShow" after a restore (tests run it themselves).
    void SetPostDelayedToolBarShow(std::function<void()> post) { m_postToolBarShow = std::move(post); }
    // What asks for a pane the frame does not have yet ("KWGui /ShowView,<pane>", posted).
    void SetPostShowPane(std::function<void(const CKWStr& pane)> post) { m_postShowPane = std::move(post); }
    // What shows or hides a toolbar as the user's choice (the menu model, whose View menu follows).
    void SetToolBarShow(std::function<void(const CKWStr& toolBar, bool shown)> show) { m_toolBarShow = std::move(show); }
    // What tells the menus and the components of a phase change (the menus' phase pass and
    // KWNotifyChangePhase).
    void SetPhaseChanged(std::function<void(const CKWStr& phase)> changed) { m_phaseChanged = std::move(changed); }

    // Told when records come, change or go, or the phase changes (the View menu lists the phase's).
    void SetRecordsChanged(std::function<void()> changed) { m_recordsChanged = std::move(changed); }
    const std::vector<KWLayoutRecord>& Records() const { return m_records; }
    // The named layouts of the current phase (not the reserved ones), in order.
    std::vector<CKWStr> NamedLayouts() const;
    void Clear() { m_records.clear(); }

    // One line per record ("* " marks the current one); with none "<CurPhase>,<CurPerspective>".
    CKWStr List() const;
    // The current arrangement as the named layout of the current phase; false for an empty name.
    bool Save(const CKWStr& name);
    // The named layout of the current phase; false when there is none.
    bool Load(const CKWStr& name);
    // The phase's _Default (Reset) or _Anon (Restore); an empty phase is the current one. Another
    // phase's /Reset makes its _Default its _Anon, so entering it shows the default.
    bool Reset(const CKWStr& phase);
    bool Restore(const CKWStr& phase);
    // The layouts of that name in every phase; the reserved names are refused (false).
    bool Delete(const CKWStr& name);
    // Every layout but the reserved ones.
    void DeleteAll();
    void ChangePhase(const CKWStr& phase);
    // The toolbar visibility recorded with the layout restored last, once after a restore.
    void DelayedToolBarShow();

    // The arrangement recorded as the layout name of phase (replacing a record of that name and phase).
    void Record(const CKWStr& name, const CKWStr& phase);
    // The docked pane of that name shown or hidden (the last one shown is remembered); false for a pane
    // the frame does not have.
    bool ShowPane(const CKWStr& pane, bool shown);
    const CKWStr& LastDockedPane() const { return m_lastDocked; }
    void ForgetLastDockedPane() { m_lastDocked.Clear(); }

    // The record of that name and phase (ignoring case).
    const KWLayoutRecord* Find(const CKWStr& name, const CKWStr& phase) const;
    // Takes a record as read from a settings text ("<name>.<phase>" split at the last "."); false for
    // a name without a phase or data the frame cannot restore.
    bool Take(const CKWStr& fullName, const CKWStr& data);
    // Start-up: each phase without a _Default layout arranged as the start-up file's
    // "PhaseLayout:<phase>,<toolbar or pane>,..." line says (what it names shown, the rest hidden) and
    // recorded as its _Default; then the current phase's _Default restored.
    void MakeDefaults(const std::vector<std::pair<CKWStr, CKWStr>>& startupLines);
    // The current phase's _Anon recorded (before a settings text is written).
    void RecordCurrent();

    // --- The layouts in a group's per-user settings text ---
    // The layout reset request ("/D" at start-up, or the customisation's Reset): the next settings
    // text read gives no docking state and no layouts.
    void SetResetRequest(bool requested) { m_resetRequested = requested; }
    // The docking state, the layouts and the stamps of the start-up and menu files, for writing.
    // NotSaveDesignPosition leaves out the Design layouts and the docking state, NotSaveDebugPosition
    // the Debug default; both stay in memory.
    void WriteSettings(KWGroupSettings& settings);
    // The layouts of a settings text taken, its docking state restored; nothing when the text was
    // written for other start-up or menu files, or once after a reset request.
    void ReadSettings(const KWGroupSettings& settings);
    // /Export: "#Setting", the docking state and every layout, UTF-16LE with a BOM and CR LF, written
    // whole (a failure leaves the old file). A relative name is taken against the current project's
    // folder, else the user folder. False when it cannot be written.
    bool Export(const CKWStr& file) const;
    // /Import: the layouts of a file in the same form (or a group's per-user file), its docking state
    // and, through what SetPlaceWindow gave, its "#MainWinPos=". False when the file does not read or
    // holds nothing of a layout.
    bool Import(const CKWStr& file);
    // What places the main window from a "#MainWinPos=" line.
    void SetPlaceWindow(std::function<void(const CKWStr& place)> place) { m_placeWindow = std::move(place); }
    // "<modification time>,<size>" of a file of the installation's conf folder; empty when missing.
    static CKWStr ConfStamp(const char16_t* file);

private:
    CKWStr Arrangement() const;
    // The record of that name and phase takes data; a new one is made when there is none.
    void Put(const CKWStr& name, const CKWStr& phase, const CKWStr& data);
    bool Apply(const KWLayoutRecord& record);
    void RestoreDockingState(const CKWStr& state);
    bool CanTake(const CKWStr& data) const;
    static std::u16string_view StatePart(const CKWStr& data);
    bool LayoutsOn() const { return m_frame != nullptr && !m_switchedOff; }

    std::vector<KWLayoutRecord> m_records;
    IKWLayoutFrame* m_frame = nullptr;
    bool m_switchedOff = false;
    bool m_toolBarsPending = false;
    CKWStr m_lastDocked;
    bool m_resetRequested = false;
    std::vector<std::pair<CKWStr, bool>> m_restoredToolBars;
    std::function<void()> m_postToolBarShow;
    std::function<void(const CKWStr&)> m_postShowPane;
    std::function<void(const CKWStr&, bool)> m_toolBarShow;
    std::function<void(const CKWStr&)> m_placeWindow;
    std::function<void()> m_recordsChanged;
    void RecordsChanged() const {
        if (m_recordsChanged)
            m_recordsChanged();
    }
    std::function<void(const CKWStr&)> m_phaseChanged;
};
