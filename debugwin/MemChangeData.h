// The data change dialog's model: one cell of memory at a time. It reads the cell with KWMemRead and
// shows it in the window's radix; OK writes an edited value with the unit's change command and moves on
// to the next cell, a failed write says why ("Exchange_Data") and stays; Back goes to the cell before.
#pragma once

#include "MemDisplayMode.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>

class CMemChangeData {
public:
    // mode: the window's display (its unit and radix; the dialog may change the radix for itself).
    // moved: runs each time the dialog goes to another cell, with that cell's address and whether the
    // cell left was written (the window moves its cell cursor along, and reads its rows again after a
    // write).
    using Moved = std::function<void(uint32_t address, bool written)>;
    CMemChangeData(const CMemDisplayMode& mode, uint32_t address, Moved moved = {});

    uint32_t Address() const { return m_address; }
    // "%08x", as the dialog's label shows it.
    CKWStr AddressText() const;
    const CKWStr& Value() const { return m_value; }
    const CMemDisplayMode& Mode() const { return m_mode; }
    // Whether the dialog offers a radix choice: not for floats and ASCII.
    bool RadixChoice() const { return m_mode.HasRadix(); }
    // The dialog's radix (hexadecimal, signed, unsigned, octal; binary is not offered): the value is
    // shown again in it.
    void SetRadix(KWMemRadix radix);

    // Reads the value of the current cell; false, with the debugger's reason in Failure(), when it
    // cannot be read.
    bool Read();
    const CKWStr& Failure() const { return m_failure; }

    // OK: an edited value is written first; when that fails, the reason is shown in a box captioned
    // "Exchange_Data" and the dialog stays (false); otherwise it moves to the next cell and reads it.
    bool Confirm(const CKWStr& typed, bool edited);
    // Back: the cell before, when there is one.
    bool Back();
    // What the window shows when the first read fails: the reason in a box captioned "Data_change".
    void ShowReadFailure() const;

private:
    void ShowWriteFailure() const;
    bool MoveTo(int64_t address, bool written);

    CMemDisplayMode m_mode;
    uint32_t m_address;
    Moved m_moved;
    CKWStr m_value;
    CKWStr m_failure;
};
