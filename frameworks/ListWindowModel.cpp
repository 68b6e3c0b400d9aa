/*
 * Presents the visible lines of a list view control as a Qt table model, with one row per visible
 * line and one column per shown column. The constructor reads column captions, text-colouring
 * rules and per-target colours and fonts from the definition's tables. ChooseColumns filters the
 * columns by their display conditions, and Reload repeats that inside a model reset. data splits
 * each line's content by the control's delimiter and answers display text, coloured text runs, and
 * the colours and font for the line's type. Those come from the same colour table that the rules'
 * text types use.
 */
#include "ListWindowModel.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"

#include <algorithm>
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

namespace {

// "0xBBGGRR" (or decimal) as 0xRRGGBB; nothing for an empty or malformed value.
std::optional<uint32_t> ColourOf(const CKWStr& text) {
    if (text.IsEmpty())
        return std::nullopt;
    const int32_t value = ParseWholeNumber(text.c_str(), 0, -1);
    // Any negative parse result is taken as malformed and gives no colour.
    if (value < 0)
        return std::nullopt;
    const uint32_t bgr = uint32_t(value);
    // The outer bytes swap and the middle byte stays: 0x112233 comes back as 0x332211.
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

CKWListWindowModel::CKWListWindowModel(CListViewControl& control, int32_t definition, QObject* parent)
    : QAbstractTableModel(parent), m_control(control), m_delimiter(ToQString(control.Property(u"Delimiter"))) {
    for (const int32_t column : control.Columns())
        m_headers << ToQString(CKWStrDic::Instance().Translate(kwguidef::Value(column, u"CaptionID").View()));
    for (const int32_t rule : kwguidef::Rows(kwguidef::FindTable(definition, u"ListTextSetTable")))
        m_rules.push_back({ToQString(kwguidef::Value(rule, u"TargetID")), ToQString(kwguidef::Value(rule, u"StartJudgeRule")),
                           ToQString(kwguidef::Value(rule, u"EndJudgeRule")), kwguidef::Value(rule, u"SetTextTypeID").Text()});
    // Columns are chosen after the headers are filled, so m_headers stays indexed by every column
    // while m_shownColumns holds indices into it.
    ChooseColumns();
    for (const int32_t target : kwguidef::Rows(kwguidef::FindTable(definition, u"FontColorTable")))
        m_colours[kwguidef::Value(target, u"SetTargetID").Text()] = {
            ColourOf(kwguidef::Value(target, u"color")), ColourOf(kwguidef::Value(target, u"background")),
            ToQString(kwguidef::Value(target, u"fontname")),
            std::max(ParseWholeNumber(kwguidef::Value(target, u"fontsize").c_str(), 10, 0), 0)};
}

int CKWListWindowModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Rows count from the control's top line. With 100 lines, top 95 and 20 visible lines there
    // are 5 rows, and a top past the end gives 0.
    const int32_t left = m_control.LineCount() - m_control.Top();
    return std::clamp(left, 0, m_control.VisibleLines());
}

int CKWListWindowModel::columnCount(const QModelIndex& parent) const {
    // There is at least one column, so with no column shown the whole line still appears in column
    // 0; Column maps an unmapped index to itself.
    return parent.isValid() ? 0 : std::max<int>(int(m_shownColumns.size()), 1);
}

void CKWListWindowModel::ChooseColumns() {
    m_shownColumns.clear();
    const auto& columns = m_control.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // An empty DispCond always shows the column. Otherwise the control evaluates the
        // condition, with a 1-based "ColumnTable row N DispCond" label passed beside it.
        const CKWStr condition = kwguidef::Value(columns[i], u"DispCond");
        CKWStr place(u"ColumnTable row ");
        place.AppendInt(int32_t(i + 1));
        place += u" DispCond";
        if (condition.IsEmpty() || m_control.IsTrue(condition, place.c_str()))
            m_shownColumns.push_back(int(i));
    }
}

// Each rule of the line's type marks the ranges from its start text (empty: the text's start) to the
// end of its next end text (empty: the text's end), one after the other.
QVariantList CKWListWindowModel::Runs(const KWListLine& line, const QString& text) const {
    QVariantList runs;
    const QString type = ToQString(line.type);
    for (const TextRule& rule : m_rules) {
        // A rule with an empty line type applies to every line type. Rules whose text type has no
        // text colour add nothing.
        if (!rule.lineType.isEmpty() && rule.lineType != type)
            continue;
        const auto colours = m_colours.find(rule.textType);
        if (colours == m_colours.end() || !colours->second.text)
            continue;
        qsizetype from = 0;
        while (from < text.size()) {
            const qsizetype start = rule.start.isEmpty() ? from : text.indexOf(rule.start, from);
            if (start < 0)
                break;
            qsizetype end = text.size();
            if (!rule.end.isEmpty()) {
                const qsizetype found = text.indexOf(rule.end, start + std::max<qsizetype>(rule.start.size(), 1));
                // When the end text is missing, the range runs to the end of the text.
                end = found < 0 ? text.size() : found + rule.end.size();
            }
            runs.append(QVariant(QVariantList{int(start), int(end - start), *colours->second.text}));
            if (rule.start.isEmpty() && rule.end.isEmpty())
                break;
            // Moving to at least one past the start keeps the loop advancing even when a range is
            // empty.
            from = std::max(end, start + 1);
            if (rule.start.isEmpty())
                break; // a range from the text's start is found once
        }
    }
    // Each run is [start, length, colour], sorted by start. Runs of different rules may overlap,
    // and runs with equal starts have no fixed order.
    std::sort(runs.begin(), runs.end(), [](const QVariant& a, const QVariant& b) {
        return a.toList().value(0).toInt() < b.toList().value(0).toInt();
    });
    return runs;
}

QString CKWListWindowModel::Column(const KWListLine& line, int shown) const {
    const QString content = ToQString(line.content);
    // A shown index past m_shownColumns is used as a raw column number; this covers the single
    // fallback column when none is shown.
    const int column = shown < int(m_shownColumns.size()) ? m_shownColumns[std::size_t(shown)] : shown;
    // Without a delimiter the whole content is column 0 and every other column is empty.
    if (m_delimiter.isEmpty())
        return column == 0 ? content : QString();
    // With delimiter "," and three columns, "a,b,c,d" gives "a", "b" and "c,d". With no columns
    // defined, column 0 gets the whole content back.
    const QStringList parts = content.split(m_delimiter);
    // The last column takes what the others leave.
    if (column == int(m_control.Columns().size()) - 1 || m_control.Columns().empty())
        return parts.mid(column).join(m_delimiter);
    // A column past the split parts comes back empty.
    return parts.value(column);
}

QVariant CKWListWindowModel::data(const QModelIndex& index, int role) const {
    const KWListLine* line = index.isValid() ? m_control.VisibleLine(index.row()) : nullptr;
    if (line == nullptr)
        return {};
    // The line's type picks the colour and font entry, from the same table the rules' text types
    // are looked up in.
    const auto colours = m_colours.find(line->type.Text());
    switch (role) {
    case Qt::DisplayRole: return Column(*line, index.column());
    // Runs are measured against the same column text DisplayRole answers, so their offsets match
    // what is shown.
    case TextRunsRole: return Runs(*line, Column(*line, index.column()));
    case TextColourRole:
        return colours != m_colours.end() && colours->second.text ? QVariant(*colours->second.text) : QVariant();
    case BackgroundColourRole:
        return colours != m_colours.end() && colours->second.background ? QVariant(*colours->second.background) : QVariant();
    case FontFamilyRole:
        return colours != m_colours.end() && !colours->second.fontFamily.isEmpty() ? QVariant(colours->second.fontFamily) : QVariant();
    case FontSizeRole:
        return colours != m_colours.end() && colours->second.fontSize > 0 ? QVariant(colours->second.fontSize) : QVariant();
    default: return {};
    }
}

QVariant CKWListWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Headers follow the shown-column mapping, and a section past it has no caption.
    return section < int(m_shownColumns.size()) ? m_headers.value(m_shownColumns[std::size_t(section)]) : QVariant();
}

void CKWListWindowModel::Reload() {
    // ChooseColumns runs inside the reset, so views requery the column count and headers after
    // display conditions change.
    beginResetModel();
    ChooseColumns();
    endResetModel();
}
