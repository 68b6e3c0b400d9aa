/*
 * Drives the data change dialog one cell at a time over the host command channel. Read builds
 * "address,size" from the dialog's own copy of the display mode and turns KWMemRead's answer into
 * the shown value. Confirm sends the unit's change command before stepping on. MoveTo is the one
 * place the address changes: it reads the new cell and then tells the window through the moved
 * callback. A failed command leaves the debugger's answer in m_failure, which the message boxes
 * show.
 */
#include "MemChangeData.h"

#include "MemMessages.h"
#include "MemValueText.h"

#include "services/KWHostSock.h"

CMemChangeData::CMemChangeData(const CMemDisplayMode& mode, uint32_t address, Moved moved)
    : m_mode(mode), m_address(address), m_moved(std::move(moved)) {
    // Binary shows a whole unit as one cell and the dialog offers no binary radix, so this copy of
    // the mode falls back to hexadecimal; the window's own mode is a separate object and keeps
    // binary.
    if (m_mode.IsBinary())
        m_mode.SetRadix(int32_t(KWMemRadix::Hex));
}

CKWStr CMemChangeData::AddressText() const { return kwmemtext::LowerAddress(m_address); }

void CMemChangeData::SetRadix(KWMemRadix radix) {
    // Floats and ASCII have no radix, and binary is refused here, so the shown value is never
    // re-read in binary.
    if (!RadixChoice() || radix == KWMemRadix::Binary)
        return;
    m_mode.SetRadix(int32_t(radix));
    Read();
}

bool CMemChangeData::Read() {
    CKWStr line = AddressText();
    line += u",";
    line += m_mode.ReadSize().View();
    CKWStr answer;
    // A negative code is a failed read; the answer then holds the reason, and the value is cleared
    // so no earlier cell's text stays on show.
    if (SendAsHost(u"KWMemRead", line.c_str(), &answer) < 0) {
        m_failure = answer;
        m_value.Clear();
        return false;
    }
    m_failure.Clear();
    m_value = kwmemtext::ShownValue(answer.View(), m_mode);
    return true;
}

bool CMemChangeData::Confirm(const CKWStr& typed, bool edited) {
    if (edited) {
        CKWStr line = AddressText();
        line += u",";
        line += kwmemtext::ChangeArgument(typed.View(), m_mode).View();
        CKWStr answer;
        if (SendAsHost(m_mode.Info().change, line.c_str(), &answer) < 0) {
            m_failure = answer;
            ShowWriteFailure();
            return false; // the dialog stays on the cell
        }
    }
    // Summed in 64 bits so that a step past the top is caught rather than wrapping, e.g.
    // 0xFFFFFFFF plus one byte gives 0x100000000, which MoveTo refuses.
    return MoveTo(int64_t(m_address) + m_mode.BytesPerCell(), edited);
}

bool CMemChangeData::Back() { return MoveTo(int64_t(m_address) - m_mode.BytesPerCell(), false); }

bool CMemChangeData::MoveTo(int64_t address, bool written) {
    // Past either end of the 32-bit space the dialog stays on its cell, but a write just made
    // still needs the rows read again, hence the callback with the unchanged address.
    if (address < 0 || address > int64_t(UINT32_MAX)) {
        if (written && m_moved)
            m_moved(m_address, true); // the last cell was written: the rows are read again there
        return false;
    }
    m_address = uint32_t(address);
    Read();
    if (m_moved)
        m_moved(m_address, written);
    return true;
}

void CMemChangeData::ShowWriteFailure() const {
    kwmemmsg::Show(u"Exchange_Data", m_failure, kwmemmsg::Kind::Error);
}

void CMemChangeData::ShowReadFailure() const {
    kwmemmsg::Show(u"Data_change", m_failure, kwmemmsg::Kind::Error);
}
