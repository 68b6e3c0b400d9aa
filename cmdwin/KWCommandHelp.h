// CKWCommandHelp: the command help texts of the completion pop-up and HELP. A file
// "<installPath>conf/CommandHelp<series>.ini" (series K1, K3S or K3L; any other reads K3S) holds lines
// "keyword,help text[,topic]" in UTF-8 (a byte-order mark and CRs dropped); fields end at every comma,
// quotes and brackets are not special, and blanks around fields are trimmed. A line with fewer than two
// fields is skipped. Keywords match without regard to case; the first line of a keyword wins.
#pragma once

#include "core/KWNoCase.h"
#include "core/KWStr.h"

#include <string_view>

class CKWCommandHelp {
public:
    // The series as a file name part: "K1", "K3S" or "K3L" (ignoring case); anything else "K3S".
    static const char16_t* SeriesPart(std::u16string_view series);
    // Reads the file of series, replacing what was read before. False when it cannot be read (the
    // texts are then empty).
    bool Load(const CKWStr& installPath, std::u16string_view series);
    // The help text of keyword; empty when the file has none.
    CKWStr Text(std::u16string_view keyword) const;
    // The help topic of keyword (what HELP opens); empty when the file has none.
    CKWStr Topic(std::u16string_view keyword) const;
    // The series part of the file Load tried last, read or not; empty before the first Load.
    const CKWStr& Series() const;

private:
    struct Help {
        CKWStr text, topic;
    };
    const Help* Find(std::u16string_view keyword) const;

    NoCaseMap<Help> m_help;
    CKWStr m_series;
};
