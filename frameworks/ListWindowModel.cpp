#include "ListWindowModel.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

namespace {

// "0xBBGGRR" (or decimal) as 0xRRGGBB; nothing for an empty or malformed value.
std::optional<uint32_t> ColourOf(const CKWStr& text) {
    if (text.IsEmpty())
        return std::nullopt;
    const int32_t value = ParseWholeNumber(text.c_str(), 0, -1);
    if (value < 0)
        return std::nullopt;
    const uint32_t bgr = uint32_t(value);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

CKWListWindowModel::CKWListWindowModel(CListViewControl& control, int32_t definition, QObject* parent)
    : QAbstractTableModel(parent), m_control(control), m_delimiter(ToQString(control.Property(u"Delimiter"))) {
    for (const int32_t column : control.Columns())
        m_headers << ToQString(CKWStrDic::Instance().Translate(kwguidef::Value(column, u"CaptionID").View()));
    for (const int32_t target : kwguidef::Rows(kwguidef::FindTable(definition, u"FontColorTable")))
        m_colours[kwguidef::Value(target, u"SetTargetID").Text()] = {ColourOf(kwguidef::Value(target, u"color")),
                                                                     ColourOf(kwguidef::Value(target, u"background"))};
}

int CKWListWindowModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    const int32_t left = m_control.LineCount() - m_control.Top();
    return std::clamp(left, 0, m_control.VisibleLines());
}

int CKWListWindowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max<int>(int(m_headers.size()), 1);
}

QString CKWListWindowModel::Column(const KWListLine& line, int column) const {
    const QString content = ToQString(line.content);
    if (m_delimiter.isEmpty())
        return column == 0 ? content : QString();
    const QStringList parts = content.split(m_delimiter);
    // The last column takes what the others leave.
    if (column == columnCount() - 1)
        return parts.mid(column).join(m_delimiter);
    return parts.value(column);
}

QVariant CKWListWindowModel::data(const QModelIndex& index, int role) const {
    const KWListLine* line = index.isValid() ? m_control.VisibleLine(index.row()) : nullptr;
    if (line == nullptr)
        return {};
    const auto colours = m_colours.find(line->type.Text());
    switch (role) {
    case Qt::DisplayRole: return Column(*line, index.column());
    case TextColourRole:
        return colours != m_colours.end() && colours->second.text ? QVariant(*colours->second.text) : QVariant();
    case BackgroundColourRole:
        return colours != m_colours.end() && colours->second.background ? QVariant(*colours->second.background) : QVariant();
    default: return {};
    }
}

QVariant CKWListWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_headers.value(section);
}

void CKWListWindowModel::Reload() {
    beginResetModel();
    endResetModel();
}
