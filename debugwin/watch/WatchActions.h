// What the user does in a watch or local window: the popup menu, in-place edits of values and comments,
// the comment list, the watch files and sets, delete all, the display range, the interval and the output
// file. Installs itself as the window's IWatchActions.
#pragma once

#include "WatchCtrl.h"
#include "WatchOutputFile.h"

#include <optional>

// Gives the window its actions (the list-tree component calls it for the watch and the local window).
void OfferWatchActions(CWatchCtrl& window);

class CWatchActions : public IWatchActions {
public:
    explicit CWatchActions(CWatchCtrl& window);

    void BuildPopup(std::vector<KWLTMenuItem>& menu) override;
    void BuildToolbar(std::vector<KWLTToolButton>& buttons) override;
    bool PopupCommand(int32_t id) override;
    KWLTItemState ItemState(int32_t id) override;
    bool EndEdit(KWLTNode& node, int column, const CKWStr& text) override;
    void Record() override;
    void OutputStarted() override;
    void OutputStopped() override;

private:
    // What the enabling depends on, asked once per popup.
    struct Snapshot {
        bool running = false;
        bool sets[3] = {};
    };

    // KWGETBIOSSTATUS /RUN answers "RUN".
    static bool TargetRuns();
    bool Local() const;
    // The node's C expression: its name path from the top item.
    CKWStr NodeExpression(const KWLTNode& node) const;
    const Snapshot& State();
    KWLTNode* SelectedNode() const;

    // Edits (WatchActionEdits.cpp).
    bool EditValue(KWLTNode& node, const CKWStr& text);
    bool EditComment(KWLTNode& node, const CKWStr& text);
    void ChangeValue();
    void EditSelectedComment();
    void RefreshTexts();

    // The list, its files and sets.
    void AddOrEdit(bool edit);
    void DeleteSelected();
    void DeleteAll();
    void Move(int delta);
    void SaveToFile();
    void LoadFromFile();
    void ConfirmSets();
    void RegisterInWatch();
    void DisplayRange();
    void SetInterval();
    void SetOutputType(const char16_t* type);
    void OutputSettings();
    void Copy(bool all);

    CWatchCtrl& m_window;
    std::optional<Snapshot> m_snapshot;
    CWatchOutputFile m_output;
};
