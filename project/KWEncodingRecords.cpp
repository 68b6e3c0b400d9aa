/*
 * Reads and writes one source-file entry's encoding choice as four database values keyed by the
 * entry; the read turns them back into a record for the given path.
 */
#include "KWEncodingRecords.h"

#include "KWEncodingNames.h"

#include "services/KWDBAccess.h"

std::optional<KWEncodingRecord> ReadEntryEncoding(int32_t entry, const CKWStr& path) {
    const CKWDBAccess& db = KWDatabase();
    // EncodeNum wins when the table names it; otherwise the Encode name decides.
    const int32_t number = kwencoding::FromStored(db.GetStr(entry, u"EncodeNum").View(), db.GetStr(entry, u"Encode").View());
    if (number < 0)
        return std::nullopt;
    return KWEncodingRecord{path, number, db.GetStr(entry, u"BOM").View() == u"1", db.GetStr(entry, u"CRLF")};
}

void WriteEntryEncoding(int32_t entry, const KWEncodingRecord& record) {
    const CKWDBAccess& db = KWDatabase();
    // Both the name and the number are written, so either one alone is enough for a later read.
    db.SetValue(entry, u"Encode", kwencoding::NameOf(record.number).c_str());
    db.SetInt(entry, u"EncodeNum", record.number);
    db.SetInt(entry, u"BOM", record.bom ? 1 : 0);
    db.SetValue(entry, u"CRLF", record.lineEnd.c_str());
}
