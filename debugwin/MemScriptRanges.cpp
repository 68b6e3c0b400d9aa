// CMemScript's actions on ranges of memory: data change, fill, move, save and load through the
// debugger's dialogs, search and copy.
#include "MemScript.h"

#include "MemChangeData.h"
#include "MemDialogs.h"
#include "MemMessages.h"
#include "MemProgress.h"
#include "MemValueText.h"

#include "core/KWText.h"
#include "frameworks/ListViewControl.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"

#include <algorithm>

namespace {

// The addresses of the first and last rows of a copied text: each row starts with its address.
std::optional<std::pair<uint32_t, uint32_t>> RowsOf(const CKWStr& rows) {
    // Each row starts with an 8-character address, so a shorter text cannot hold even one row.
    const std::u16string_view text = rows.View();
    if (text.size() < 8)
        return std::nullopt;
    // A single-row text has no CR LF, so the whole text is then the last row.
    const std::size_t lastBreak = text.rfind(u"\r\n");
    const std::u16string_view last =
        lastBreak == std::u16string_view::npos ? text : text.substr(lastBreak + 2);
    const auto first = kwmemtext::ParseAddress(text.substr(0, 8));
    // The last row may be shorter than 8 characters; it is cut to its length so that substr never
    // reads past it.
    const auto final = kwmemtext::ParseAddress(last.substr(0, std::min<std::size_t>(8, last.size())));
    if (!first || !final)
        return std::nullopt;
    return std::pair{*first, *final};
}

std::u16string LowerHex(uint32_t address) { return kwmemtext::LowerAddress(address).Text(); }

} // namespace

// --- Changing memory ---

bool CMemScript::ChangeData(const std::vector<CKWStr>&, CKWStr& result) {
    // Every early return leaves "false" (the dialog did not run); returning true only means the
    // message was handled.
    result = u"false";
    const auto& run = MemDialogRunners().changeData;
    if (!run || !m_mode.DataChangeEnabled() || m_greyed)
        return true;
    // The dialog starts at the cell cursor, or at the top row's address before any cell was
    // picked. A write refetches the page to show the new values; a mere move only redraws the
    // cursor.
    CMemChangeData model(m_mode, m_cursor.value_or(TopAddress()), [this](uint32_t address, bool written) {
        m_cursor = address; // the cell cursor goes along with the dialog
        if (written)
            Refetch(false);
        else
            PlaceCursor();
    });
    // When the first cell cannot be read, the failure is shown and the dialog is never opened.
    if (!model.Read()) {
        model.ShowReadFailure();
        return true;
    }
    run(model);
    m_cursor = model.Address();
    PlaceCursor();
    result = u"true";
    return true;
}

std::pair<uint32_t, uint32_t> CMemScript::RangeFor(const char16_t* operation) {
    std::pair<uint32_t, uint32_t> range;
    const uint64_t rowBytes = uint64_t(m_mode.RowBytes());
    // The selection's last row gives only its starting address, so the end is stretched to that
    // row's last byte, clamped in 64 bits. For example, rows 0x1000..0x1030 with 16-byte rows give
    // {0x1000, 0x103F}.
    if (const auto rows = m_window.HasSelection() ? RowsOf(m_window.CopySelected()) : std::nullopt)
        range = {rows->first, uint32_t(std::min<uint64_t>(rows->second + rowBytes - 1, UINT32_MAX))};
    else if (const auto last = m_lastRanges.find(operation); last != m_lastRanges.end())
        range = last->second;
    else {
        // With no selection and no earlier range, the visible rows are used: top 0x2000, 16-byte
        // rows and 20 lines give {0x2000, 0x213F}.
        const uint64_t top = TopAddress();
        range = {uint32_t(top), uint32_t(std::min<uint64_t>(
                                    top + rowBytes * uint64_t(m_window.VisibleLines()) - 1, UINT32_MAX))};
    }
    // The range is stored under the operation's name, so a later call without a selection proposes
    // the same range again.
    m_lastRanges[operation] = range;
    return range;
}

namespace {

// Sends one of the debugger's range dialogs; "true" when it did its work.
const char16_t* ShowDebuggerDialog(const char16_t* command, const CKWStr& arguments) {
    // A negative code from SendAsHost counts as failure.
    return SendAsHost(command, arguments.c_str()) >= 0 ? u"true" : u"false";
}

} // namespace

bool CMemScript::MemoryFill(const std::vector<CKWStr>&, CKWStr& result) {
    const auto [start, end] = RangeFor(u"fill");
    // The proposed value is what the first cell holds; "FF" when it cannot be read.
    CKWStr value;
    CKWStr read(LowerHex(start));
    read += u",";
    read += m_mode.ReadSize().View();
    // A failed read or an empty answer both fall back to "FF".
    if (SendAsHost(u"KWMemRead", read.c_str(), &value) < 0 || value.IsEmpty())
        value = u"FF";
    CKWStr arguments = value;
    // Arguments become "<value>,<start>,<end>,<bytes per cell>".
    arguments += u"," + LowerHex(start) + u"," + LowerHex(end) + u",";
    arguments.AppendInt(m_mode.BytesPerCell());
    result = ShowDebuggerDialog(u"KWMemoryCtrl_ShowF", arguments);
    return true;
}

bool CMemScript::MemoryMove(const std::vector<CKWStr>&, CKWStr& result) {
    const auto [start, end] = RangeFor(u"move");
    result = ShowDebuggerDialog(u"KWMemoryCtrl_ShowM", CKWStr(LowerHex(start) + u"," + LowerHex(end)));
    return true;
}

bool CMemScript::SaveToFile(const std::vector<CKWStr>&, CKWStr& result) {
    const auto [start, end] = RangeFor(u"save");
    // Arguments become "<start>,<end>,<dump>,<radix option>".
    CKWStr arguments(LowerHex(start) + u"," + LowerHex(end) + u",");
    arguments += m_mode.Info().dump;
    arguments += u",";
    arguments += m_mode.RadixOption().View();
    result = ShowDebuggerDialog(u"KWMemoryCtrl_ShowW", arguments);
    return true;
}

bool CMemScript::LoadFromFile(const std::vector<CKWStr>&, CKWStr& result) {
    // Only the start is sent, but RangeFor still remembers the whole range under "load".
    const auto [start, end] = RangeFor(u"load");
    (void)end;
    result = ShowDebuggerDialog(u"KWMemoryCtrl_ShowR", CKWStr(LowerHex(start)));
    return true;
}

// --- Searching and copying ---

bool CMemScript::WithProgress(const char16_t* titleName, const std::function<void()>& work) {
    // A progress runner gets both the progress object and the work so it can run the work while
    // the dialog shows. Either way, the cancel state is read only after the work has returned.
    CMemProgress progress(titleName);
    if (const auto& run = MemDialogRunners().progress)
        run(progress, work);
    else
        work();
    return !progress.Cancelled();
}

void CMemScript::SearchFrom(uint32_t position, bool backward) {
    std::optional<uint32_t> hit;
    const bool finished = WithProgress(u"Searching", [&] { hit = m_search.Run(position, backward); });
    // With no hit, the failure is shown only if the search finished; a cancelled search stays
    // silent.
    if (!hit) {
        if (finished)
            m_search.ShowFailure(); // the user who cancelled knows
        return;
    }
    // The hit becomes the cell cursor and its row is shown at the top.
    m_cursor = hit;
    ShowAt(*hit);
}

bool CMemScript::FindDlg(const std::vector<CKWStr>&, CKWStr& result) {
    result = u"false";
    const auto& ask = MemDialogRunners().search;
    if (!ask || m_greyed)
        return true;
    // When ask returns false, nothing is searched and the result stays "false".
    if (!ask(m_search, m_mode))
        return true;
    // The search starts at the request's own start address if one was given, else at the cursor,
    // else at the top row.
    const uint32_t row = m_cursor.value_or(TopAddress());
    SearchFrom(m_search.FirstPosition(row), m_search.Request().backward);
    result = u"true";
    return true;
}

bool CMemScript::Forward(const std::vector<CKWStr>&, CKWStr& result) {
    // There is no next position before any hit, or past either end of the address space; the
    // result then is "false" and nothing runs.
    const std::optional<uint32_t> next = m_search.NextPosition(false);
    result = Truth(next.has_value());
    if (next)
        SearchFrom(*next, false);
    return true;
}

bool CMemScript::Backward(const std::vector<CKWStr>&, CKWStr& result) {
    const std::optional<uint32_t> next = m_search.NextPosition(true);
    result = Truth(next.has_value());
    if (next)
        SearchFrom(*next, true);
    return true;
}

// The rows from the first selected row to the last, fetched anew a block at a time (the window keeps
// only its page), joined by CR LF.
CKWStr CMemScript::RowsText(uint32_t first, int64_t count) {
    static constexpr int64_t kBlock = 4096; // the most rows one fetch gives
    const CKWDBAccess& db = KWDatabase();
    CKWStr text;
    uint64_t address = first;
    // Keeping the address in 64 bits lets it pass UINT32_MAX and end the loop instead of wrapping
    // to 0.
    while (count > 0 && address <= UINT32_MAX) {
        const int64_t wanted = std::min(count, kBlock);
        // The key is emptied before each fetch so that only this fetch's rows are counted.
        db.EmptyKey(m_window.LineInfoKey());
        CKWStr fetch = kwmemtext::Address(address);
        fetch += u",";
        fetch.AppendInt(int32_t(wanted));
        SendFetch(fetch);
        const int32_t info = m_window.LineInfoKey(); // the debugger may have made the key anew
        int64_t delivered = 0;
        // Only values named Content (case-insensitive) are rows; each one adds one row to the text
        // and to delivered.
        for (int32_t i = 0, values = db.GetValueCount(info); i < values; ++i) {
            if (!EqualsNoCase(db.GetValueNameByIndex(info, i).c_str(), u"Content"))
                continue;
            if (!text.IsEmpty())
                text += u"\r\n";
            text += db.GetStrByIndex(info, i).View();
            ++delivered;
        }
        // Without this break, a fetch that returns no rows would loop forever.
        if (delivered == 0)
            break; // nothing more to read
        count -= delivered;
        // For example, 4096 rows of 16 bytes advance the address by 0x10000.
        address += uint64_t(delivered) * uint64_t(m_mode.RowBytes());
    }
    // The key is left empty; Copy then refreshes the window so it fills the key with the page
    // again.
    db.EmptyKey(m_window.LineInfoKey());
    return text;
}

bool CMemScript::Copy(const std::vector<CKWStr>&, CKWStr& result) {
    result = u"false";
    const auto& clipboard = MemDialogRunners().clipboard;
    const auto rows = clipboard && m_window.HasSelection() ? RowsOf(m_window.CopySelected()) : std::nullopt;
    if (!rows)
        return true;
    // The row count is derived from the span: 0x1000..0x1030 with 16-byte rows gives 0x30/16 + 1 =
    // 4 rows.
    const int64_t count = int64_t(rows->second - rows->first) / m_mode.RowBytes() + 1;
    // More than kMaxCopyRows rows only shows a warning, and nothing is copied.
    if (count > kMaxCopyRows) {
        kwmemmsg::ShowNamed(u"copy", u"MemWin_Copy_Too_Many", kwmemmsg::Kind::Warning);
        return true;
    }
    WithProgress(u"copy", [&] { clipboard(RowsText(rows->first, count)); });
    m_window.Refresh(); // the page is read again: the copy used the window's line key
    m_window.Redraw();
    result = u"true";
    return true;
}
