/*
 * Serves a list window's view one page of lines, starting at the controller's top, as table cells.
 * The constructor reads headers, icon ids and text rules from the definition, then the shown
 * columns and page row count, then icons and fonts. ChooseIcons needs the row count and ReadFonts
 * needs both, so that order must stay. Reload compares the new shown columns and row count with
 * the old ones and either resets the model or only signals changed cells. data splits each line at
 * the Delimiter and answers colours, fonts, icons and runs from the tables read here.
 */
#include "KWListWindowModel.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"

#include <algorithm>
#include "services/KWHostSock.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

namespace {

// "0xBBGGRR" (or decimal) as 0xRRGGBB; nothing for an empty or malformed value.
std::optional<uint32_t> ColourOf(const CKWStr& text) {
    if (text.IsEmpty())
        return std::nullopt;
    const int32_t value = ParseWholeNumber(text.c_str(), 0, -1);
    // The fallback -1 and any other negative value count as malformed.
    if (value < 0)
        return std::nullopt;
    const uint32_t bgr = uint32_t(value);
    // Swaps the low and high bytes: 0x0000FF (red in BGR) becomes 0xFF0000.
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

CKWListWindowModel::CKWListWindowModel(CListViewControl& control, int32_t definition, QObject* parent)
    : QAbstractTableModel(parent), m_control(control), m_types(definition), m_delimiter(ToQString(control.Property(u"Delimiter"))) {
    // m_headers and m_iconIds are indexed by definition column, not shown column; headerData and
    // ChooseIcons reach them through m_shownColumns.
    for (const int32_t column : control.Columns()) {
        m_headers << ToQString(CKWStrDic::Instance().Translate(kwguidef::Value(column, u"CaptionID").View()));
        m_iconIds.push_back(ToQString(kwguidef::Value(column, u"IconID")));
    }
    for (const int32_t rule : kwguidef::Rows(kwguidef::FindTable(definition, u"ListTextSetTable")))
        m_rules.push_back({ToQString(kwguidef::Value(rule, u"TargetID")), ToQString(kwguidef::Value(rule, u"StartJudgeRule")),
                           ToQString(kwguidef::Value(rule, u"EndJudgeRule")), kwguidef::Value(rule, u"SetTextTypeID").Text()});
    m_shownColumns = ShownColumns();
    m_rows = PageRows();
    ChooseIcons();
    ReadFonts();
}

void CKWListWindowModel::ReadFonts() {
    m_colours.clear();
    // Each FontColorTable row gives one entry keyed by SetTargetID; a later row with the same id
    // replaces an earlier one.
    for (const int32_t target : kwguidef::Rows(kwguidef::FindTable(m_control.Definition(), u"FontColorTable"))) {
        const CKWStr id = kwguidef::Value(target, u"SetTargetID");
        // The font table's values ("<name>,<size>,<style>,<color>,<bgcolor>,..."), else the definition's.
        CKWStr line(u"/Get,");
        line += m_control.Name().View();
        line += u",";
        line += id.View();
        CKWStr answer;
        std::vector<CKWStr> values;
        // A failed send, an empty answer or fewer than five fields falls back to the row's own
        // five columns. For example, "Arial, 10, bold, 0x0000FF, " gives five trimmed fields with
        // the last one empty: text 0xFF0000, no background, size 10, bold.
        if (SendAsHost(u"KWFont", line.c_str(), &answer) >= 0 && !answer.IsEmpty())
            for (std::u16string_view rest = answer.View();;) {
                const std::size_t comma = rest.find(u',');
                values.emplace_back(TrimBlanks(rest.substr(0, comma)));
                if (comma == std::u16string_view::npos)
                    break;
                rest.remove_prefix(comma + 1);
            }
        if (values.size() < 5)
            values = {kwguidef::Value(target, u"fontname"), kwguidef::Value(target, u"fontsize"), kwguidef::Value(target, u"style"),
                      kwguidef::Value(target, u"color"), kwguidef::Value(target, u"background")};
        // A negative or unparsed size becomes 0, which FontSizeRole answers as nothing.
        m_colours[id.Text()] = {ColourOf(values[3]), ColourOf(values[4]), ToQString(values[0]),
                                std::max(ParseWholeNumber(values[1].c_str(), 10, 0), 0),
                                ToQString(values[2]).contains(QStringLiteral("bold"), Qt::CaseInsensitive)};
    }
    // Changed text is red and marked text has a yellow background unless the window says otherwise.
    m_colours.try_emplace(u"Changed", Colours{0xFF0000u, std::nullopt, {}, 0});
    m_colours.try_emplace(u"Marked", Colours{std::nullopt, 0xFFFF00u, {}, 0});
    // Redraws the whole page; this is skipped without rows, where index(0, 0) would be invalid.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int CKWListWindowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int CKWListWindowModel::PageRows() const {
    // Lines left from the top, at most one page: 100 lines, top 95 and 20 visible lines give 5; a
    // top past the end gives 0.
    return int(std::clamp<int64_t>(m_control.LineCount() - m_control.Top(), 0, m_control.VisibleLines()));
}

int CKWListWindowModel::columnCount(const QModelIndex& parent) const {
    // Never below 1, so index(..., columnCount() - 1) stays valid when no column is shown.
    return parent.isValid() ? 0 : std::max<int>(int(m_shownColumns.size()), 1);
}

std::vector<int> CKWListWindowModel::ShownColumns() {
    std::vector<int> shown;
    const auto& columns = m_control.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const CKWStr condition = kwguidef::Value(columns[i], u"DispCond");
        if (condition.IsEmpty() || m_control.IsTrue(condition, CListViewControl::ColumnPlace(int32_t(i), u"DispCond").c_str()))
            shown.push_back(int(i));
    }
    return shown;
}

// Each rule of the line's type marks the ranges from its start text (empty: the text's start) to the
// end of its next end text (empty: the text's end), one after the other.
QVariantList CKWListWindowModel::Runs(const KWListLine& line, const QString& text) const {
    QVariantList runs;
    const QString ownType = ToQString(line.type);
    const QString type = ToQString(CKWStr(m_types.Of(line.type).name));
    for (const TextRule& rule : m_rules) {
        // A rule applies when it names no line type, names the type's name, or names the line's
        // own type text.
        if (!rule.lineType.isEmpty() && rule.lineType != type && rule.lineType != ownType)
            continue;
        const auto colours = m_colours.find(rule.textType);
        // Rules whose text type has no text colour add nothing.
        if (colours == m_colours.end() || !colours->second.text)
            continue;
        qsizetype from = 0;
        // An empty cell text gets no runs, not even from a rule with both texts empty.
        while (from < text.size()) {
            const qsizetype start = rule.start.isEmpty() ? from : text.indexOf(rule.start, from);
            if (start < 0)
                break;
            qsizetype end = text.size();
            if (!rule.end.isEmpty()) {
                const qsizetype found = text.indexOf(rule.end, start + std::max<qsizetype>(rule.start.size(), 1));
                end = found < 0 ? text.size() : found + rule.end.size();
            }
            runs.append(QVariant(QVariantList{int(start), int(end - start), *colours->second.text}));
            if (rule.start.isEmpty() && rule.end.isEmpty())
                break;
            from = std::max(end, start + 1);
            if (rule.start.isEmpty())
                break; // a range from the text's start is found once
        }
    }
    // Sorted by start only; std::sort is not stable, so runs with the same start come in no set
    // order.
    std::sort(runs.begin(), runs.end(), [](const QVariant& a, const QVariant& b) {
        return a.toList().value(0).toInt() < b.toList().value(0).toInt();
    });
    return runs;
}

QString CKWListWindowModel::Column(const KWListLine& line, int shown) const {
    const QString content = ToQString(line.content);
    // A shown index past the shown columns is used as a definition column itself.
    const int column = shown < int(m_shownColumns.size()) ? m_shownColumns[std::size_t(shown)] : shown;
    // Without a Delimiter the whole line is column 0 and every other column is empty.
    if (m_delimiter.isEmpty())
        return column == 0 ? content : QString();
    const QStringList parts = content.split(m_delimiter);
    // The last column (of the window, or of the line's type) takes what the others leave.
    int last = int(m_control.Columns().size()) - 1;
    // Take content "a,b,c,d" with three window columns. If the type fills two, column 1 is "b,c,d"
    // and column 2 is empty. If the type fills all, column 2 is "c,d".
    if (const int32_t filled = m_types.Of(line.type).columns; filled > 0 && (last < 0 || filled - 1 < last))
        last = filled - 1;
    if (column > last && last >= 0)
        return {};
    // last < 0 happens only with no window columns and a type that fills none; each column then
    // takes everything from its own part on.
    if (column == last || last < 0)
        return parts.mid(column).join(m_delimiter);
    // A column past the line's parts reads as empty.
    return parts.value(column);
}

// Must agree with Column's split: column c starts after c delimiters, so in "a,b,c,d" column 2
// starts at 4. Too few delimiters give the content's length.
int CKWListWindowModel::ColumnStart(const KWListLine& line, int shown) const {
    const int column = shown < int(m_shownColumns.size()) ? m_shownColumns[std::size_t(shown)] : shown;
    if (m_delimiter.isEmpty() || column <= 0)
        return 0;
    const QString content = ToQString(line.content);
    qsizetype start = 0;
    for (int passed = 0; passed < column; ++passed) {
        const qsizetype next = content.indexOf(m_delimiter, start);
        if (next < 0)
            return int(content.size());
        start = next + m_delimiter.size();
    }
    return int(start);
}

// The changed and marked ranges and the cell cursor that fall in the cell, cut to it.
QVariantList CKWListWindowModel::MarkRuns(const KWListLine& line, int64_t lineNumber, int shown) const {
    const int from = ColumnStart(line, shown);
    const int length = int(Column(line, shown).size());
    QVariantList runs;
    const auto add = [&](const KWTextRange& range, const QString& kind) {
        const int start = std::max(range.start, from);
        // Clipped to the cell and made relative to it: a cell at 4 of length 3 and a range at 2 of
        // length 4 give [0, 2]. The 64-bit sum keeps start + length from overflowing.
        const int end = int(std::min<int64_t>(int64_t(range.start) + range.length, from + length));
        // A range wholly outside the cell, or of length 0, adds nothing.
        if (end <= start)
            return;
        QVariant text, background;
        // "Changed" and "Marked" always have an entry because of ReadFonts' defaults; "Cursor"
        // gets colours only if m_colours holds an entry of that name.
        if (const auto colours = m_colours.find(kind.toStdU16String()); colours != m_colours.end()) {
            if (colours->second.text)
                text = *colours->second.text;
            if (colours->second.background)
                background = *colours->second.background;
        }
        runs.append(QVariant(QVariantList{start - from, end - start, kind, text, background}));
    };
    for (const KWTextRange& range : line.changed)
        add(range, QStringLiteral("Changed"));
    for (const KWTextRange& range : line.marks)
        add(range, QStringLiteral("Marked"));
    // The cursor's line is a whole-window line number, hence the comparison with Top() + row.
    if (const auto& cursor = m_control.CellCursor(); cursor && cursor->line == lineNumber)
        add({cursor->start, cursor->length}, QStringLiteral("Cursor"));
    return runs;
}

QVariant CKWListWindowModel::data(const QModelIndex& index, int role) const {
    // Row r is the line at Top() + r; a row without a line answers nothing for every role.
    const KWListLine* line = index.isValid() ? m_control.VisibleLine(index.row()) : nullptr;
    if (line == nullptr)
        return {};
    const Colours* colours = ColoursOf(*line);
    switch (role) {
    case Qt::DisplayRole: return Column(*line, index.column());
    case TextRunsRole: return Runs(*line, Column(*line, index.column()));
    case TextColourRole: return colours != nullptr && colours->text ? QVariant(*colours->text) : QVariant();
    case BackgroundColourRole: return colours != nullptr && colours->background ? QVariant(*colours->background) : QVariant();
    case FontFamilyRole: return colours != nullptr && !colours->fontFamily.isEmpty() ? QVariant(colours->fontFamily) : QVariant();
    case FontSizeRole: return colours != nullptr && colours->fontSize > 0 ? QVariant(colours->fontSize) : QVariant();
    case FontBoldRole: return colours != nullptr && colours->bold;
    case LineColumnsRole: return m_types.Of(line->type).columns;
    case MarkRunsRole: return MarkRuns(*line, m_control.Top() + index.row(), index.column());
    case GreyedRole: return m_control.Greyed();
    case IconRole: {
        // Icons are stored by definition column, so the shown column is mapped first. When no
        // column has an IconID, m_icons is empty and every cell answers nothing.
        const std::size_t column = std::size_t(DefinitionColumn(index.column()));
        const std::size_t row = std::size_t(index.row());
        const bool known = row < m_icons.size() && column < m_icons[row].size() && !m_icons[row][column].isEmpty();
        return known ? QVariant(m_icons[row][column]) : QVariant();
    }
    case Qt::CheckStateRole:
        if (index.column() == 0 && m_control.HasCheckBoxes())
            return line->checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

const CKWListWindowModel::Colours* CKWListWindowModel::ColoursOf(const KWListLine& line) const {
    // The type's name wins over the line's own type text when both have an entry.
    auto colours = m_colours.find(m_types.Of(line.type).name);
    if (colours == m_colours.end())
        colours = m_colours.find(line.type.View());
    return colours != m_colours.end() ? &colours->second : nullptr;
}

Qt::ItemFlags CKWListWindowModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0 && m_control.HasCheckBoxes())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool CKWListWindowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 || !m_control.HasCheckBoxes() || m_control.VisibleLine(index.row()) == nullptr)
        return false;
    // The controller gets the whole-window line number, and only the check state role is signalled
    // as changed.
    m_control.CheckLine(m_control.Top() + index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant CKWListWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section beyond the shown columns, such as the single column kept when none is shown, has
    // no header.
    return section < int(m_shownColumns.size()) ? m_headers.value(m_shownColumns[std::size_t(section)]) : QVariant();
}

void CKWListWindowModel::ChooseIcons() {
    m_icons.clear();
    if (std::all_of(m_iconIds.begin(), m_iconIds.end(), [](const QString& id) { return id.isEmpty(); }))
        return;
    const auto& columns = m_control.Columns();
    // Loops over rowCount(), so m_rows must already hold the new page size.
    for (int row = 0; row < rowCount(); ++row) {
        const KWListLine* line = m_control.VisibleLine(row);
        // Every page row gets a vector sized to the definition columns, even without a line, so
        // data can index it by row.
        std::vector<QString>& icons = m_icons.emplace_back(columns.size());
        if (line == nullptr)
            continue;
        const int64_t n = m_control.Top() + row;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const QString& id = m_iconIds[column];
            if (id.isEmpty())
                continue;
            const CKWStr condition = kwguidef::Value(columns[column], u"IconDispCond");
            const CKWStr conditionPlace = CListViewControl::ColumnPlace(int32_t(column), u"IconDispCond");
            // The condition and the script both run with the line and its whole-window number n.
            if (!m_control.LineCondition(condition, conditionPlace.c_str(), *line, n))
                continue;
            if (!id.startsWith(u'$')) {
                icons[column] = id;
                continue;
            }
            // A script names the line's picture itself (a breakpoint, the program counter); empty: none.
            const CKWStr place = CListViewControl::ColumnPlace(int32_t(column), u"IconID");
            icons[column] = ToQString(m_control.LineScript(kwguidef::Value(columns[column], u"IconID"), place.c_str(), *line, n)).trimmed();
        }
    }
}

// The same shape again (the usual scroll) only changes the cells; another row count or other columns
// make the model anew.
void CKWListWindowModel::Reload() {
    std::vector<int> columns = ShownColumns();
    const int rows = PageRows();
    if (columns != m_shownColumns || rows != m_rows) {
        // ChooseIcons runs between begin and end of the reset, after m_rows changes, so the view
        // never reads icons of the old shape.
        beginResetModel();
        m_shownColumns = std::move(columns);
        m_rows = rows;
        ChooseIcons();
        endResetModel();
        return;
    }
    ChooseIcons();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}
