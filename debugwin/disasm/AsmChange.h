// The code and assembly change dialog's model (captions "Code_change" and "Assembly_change", label
// "Address" + ":0x" + the address): the instruction at an address is read with
// KWDISASMSTR <addr>,/CODE,/NOSYMSEARCH,/NOSYMBOL; code change offers its bytes as comma-separated
// pairs in memory order ("2A,20"), assembly change its instruction text (tabs expanded, at most 128
// characters). Confirming an edited value writes it (E 0x<addr>,<value> or A 0x<addr>,<value>); a
// refusal shows "Data_is_invalid" and keeps the instruction. After a write, or when nothing was
// edited, the model moves on to the next instruction (KWDISASMSTR <addr>,/Next,...).
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>

class CAsmChange {
public:
    enum class Kind { Code, Assembly };

    CAsmChange(Kind kind, uint32_t address);

    // Reads the instruction at Address(); false (nothing offered) when it cannot be read.
    bool Read();

    Kind GetKind() const { return m_kind; }
    uint32_t Address() const { return m_address; }
    // The dialog's caption and its address label, translated.
    CKWStr Caption() const;
    CKWStr Label() const;
    // The value offered for editing.
    const CKWStr& Offered() const { return m_offered; }

    // OK with the text of the field: true when the model moved on to the next instruction (read
    // already), false when the write was refused (the message shown, the instruction kept) or there is
    // no next instruction.
    bool Confirm(const CKWStr& text);
    // How many writes were made; the window refetches its rows after the dialog when any.
    int32_t Writes() const { return m_writes; }
    // Told after each confirmation with the instruction the model is on now and whether it wrote: the
    // window's selection goes along with the dialog.
    std::function<void(uint32_t address, bool written)> onMoved;

private:
    bool MoveToNext();

    Kind m_kind;
    uint32_t m_address;
    CKWStr m_offered;
    int32_t m_writes = 0;
};
