// The processor status flags as the flag dialog of the register window shows them: one check box per
// flag the target supports and the dialog knows (B, C, I, N, V, Z), in the order the target reports
// them, ticked when the flag is set. Flags the dialog does not show (Q of the board) keep their state:
// OK writes the ticked letters and the set flags that have no box, so a set Q is never cleared by it.
#pragma once

#include "core/KWStr.h"

#include <cstddef>
#include <functional>
#include <vector>

class CChangeFlagsModel {
public:
    struct Item {
        char16_t letter = 0;
        CKWStr caption; // "C (Carry flag)"
        bool ticked = false;
    };

    // Asks the target which flags it has (KWCPUREG /SUPPORTFLAGS) and which are set (KWCPUREG PSWFLAGS);
    // false, with the target's reason, when it cannot tell.
    bool Load(CKWStr& reason);
    // What a target answered, without asking it: the letters it supports and its flags text (one
    // character a flag, "-" when cleared, the letter when set).
    void Take(std::u16string_view supported, std::u16string_view flags);

    const std::vector<Item>& Items() const { return m_items; }
    void SetTicked(std::size_t item, bool ticked);
    // The dialog's title.
    static CKWStr Caption();
    // "Q (Sticky saturation flag)" and the like: the set flags that have no box and stay set; empty
    // when there are none.
    CKWStr KeptText() const;

    // The letters OK writes: the ticked items in list order, then the set flags without a box.
    CKWStr Letters() const;
    // KWCPUREG PSWFLAGS,<letters>; the target's code, its reason in reason.
    int32_t Write(CKWStr& reason) const;

private:
    std::vector<Item> m_items;
    std::u16string m_kept; // set flags without a box, in the order the target reported them
};

// What shows the dialog over a model, modal; true after OK. None set (the console, tests that do not
// script it): no dialog can be shown.
using KWChangeFlagsRunner = std::function<bool(CChangeFlagsModel&)>;
void SetChangeFlagsRunner(KWChangeFlagsRunner runner);
// Runs the dialog; false when it was cancelled or cannot be shown.
bool RunChangeFlagsDialog(CChangeFlagsModel& model);
