/*
 * Implements the Qt item model over a CListTreeCtrl's nodes, together with the control's members
 * that need Qt or the host services: making the model, and registering and reading fonts through
 * KWFont. Each index carries its node's pointer, and a row is found by a linear search among the
 * node's siblings. The model registers itself as the control's observer when constructed and
 * unregisters when destroyed, turning insert, remove and reset brackets into Qt's begin and end
 * calls. Edits, checks and openings go to the control; afterwards the node is found again by
 * serial, since the control may have removed it, and only a node that still exists is reported
 * changed.
 */
#include "ListTreeModel.h"

#include "core/KWText.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <utility>

namespace {

QString Text(const CKWStr& text) { return QString::fromStdU16String(text.Text()); }

// The position of node among its siblings.
int RowOf(const CListTreeCtrl& control, const KWLTNode& node) {
    // Gives -1 when the node is not among its siblings, which IndexOf turns into an invalid index.
    const auto& siblings = node.parent != nullptr ? node.parent->children : control.Roots();
    const auto found = std::find_if(siblings.begin(), siblings.end(), [&](const auto& each) { return each.get() == &node; });
    return found != siblings.end() ? int(found - siblings.begin()) : -1;
}

} // namespace

CListTreeModel& CListTreeCtrl::Model() {
    // The model is made lazily; its constructor registers it as observer, so nothing is reported
    // to a model before Model is first called.
    if (m_model == nullptr)
        m_model = std::make_shared<CListTreeModel>(*this);
    return *m_model;
}

void CListTreeCtrl::RegisterFonts() {
    // One record per text type: window, its caption, text type, its caption, font, size, style, colour,
    // background, fixed pitch, style option; colours as 0xBBGGRR: black text, changed values red.
    static constexpr std::pair<const char16_t*, const char16_t*> kTextTypes[] = {{u"Text", u"0x000000"},
                                                                                 {u"Changed", u"0x0000FF"}};
    const CKWStr caption = Caption();
    CKWStr records;
    for (const auto& [type, colour] : kTextTypes) {
        // Eleven fields in the record layout above: the text type's caption is its dictionary
        // translation; style, background and style option stay empty; fixed pitch is 1.
        const CKWStr fields[] = {m_name,        caption, CKWStr(type), CKWStrDic::Instance().Translate(type),
                                 u"Monospace",  u"10",   {},           CKWStr(colour),
                                 {},            u"1",    {}};
        // Records are joined by newlines and fields by commas, so both text types go to KWFont in
        // one /AddList call.
        if (!records.IsEmpty())
            records += u"\n";
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i > 0)
                records += u",";
            records += fields[i].View();
        }
    }
    SendAsHost(u"KWFont", (CKWStr(u"/AddList,") += records.View()).c_str());
}

void CListTreeCtrl::ReadFonts() {
    // Sends /Get,<window>,<type> and splits the reply at commas, trimming blanks; a negative send
    // result or an empty reply gives no fields.
    const auto answer = [this](const char16_t* textType) {
        CKWStr line(u"/Get,");
        line += m_name.View();
        line += u",";
        line += textType;
        CKWStr text;
        std::vector<CKWStr> fields;
        if (SendAsHost(u"KWFont", line.c_str(), &text) >= 0)
            for (std::u16string_view rest = text.View(); !rest.empty();) {
                const std::size_t comma = rest.find(u',');
                fields.emplace_back(TrimBlanks(rest.substr(0, comma)));
                if (comma == std::u16string_view::npos)
                    break;
                rest.remove_prefix(comma + 1);
            }
        return fields;
    };
    // "<font name>, <size>, <style>, <color>, <bgcolor>, ...": colours as 0xBBGGRR numbers.
    KWLTFonts fonts;
    if (const std::vector<CKWStr> text = answer(u"Text"); text.size() >= 2) {
        fonts.family = text[0];
        // Negative sizes are clamped to 0.
        fonts.pointSize = std::max(ParseWholeNumber(text[1].c_str(), 10, 0), 0);
    }
    if (const std::vector<CKWStr> changed = answer(u"Changed"); changed.size() >= 4)
        if (const int32_t bgr = ParseWholeNumber(changed[3].c_str(), 0, -1); bgr >= 0 && bgr <= 0xFFFFFF)
            fonts.changedColour = uint32_t((bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF));
    // The fonts are replaced as a whole, so a reply too short for Text leaves the family empty and
    // the size at 0.
    m_fonts = fonts;
    // Repaint re-emits the visible rows so that changed values take the new colour; the follower
    // lets the view apply the new font.
    Repaint();
    if (m_viewFollower)
        m_viewFollower();
}

CListTreeModel::CListTreeModel(CListTreeCtrl& control) : m_control(control) { m_control.SetObserver(this); }

CListTreeModel::~CListTreeModel() { m_control.SetObserver(nullptr); }

KWLTNode* CListTreeModel::NodeOf(const QModelIndex& index) const {
    // Invalid indices, including the invisible root, map to null, which the other methods treat as
    // the top level.
    return index.isValid() ? static_cast<KWLTNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CListTreeModel::IndexOf(const KWLTNode* node, int column) const {
    if (node == nullptr)
        return {};
    const int row = RowOf(m_control, *node);
    // The pointer is cast off const only so that createIndex can store it in the index.
    return row >= 0 ? createIndex(row, column, const_cast<KWLTNode*>(node)) : QModelIndex();
}

QModelIndex CListTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column-0 indices have children. Checking the row against rowCount keeps siblings[row]
    // below in range.
    if (column < 0 || column >= KWLTNode::kColumns || row < 0 || row >= rowCount(parent) || parent.column() > 0)
        return {};
    const KWLTNode* above = NodeOf(parent);
    const auto& siblings = above != nullptr ? above->children : m_control.Roots();
    return createIndex(row, column, siblings[std::size_t(row)].get());
}

QModelIndex CListTreeModel::parent(const QModelIndex& child) const {
    const KWLTNode* node = NodeOf(child);
    // A top node's parent is null, which IndexOf turns into the invalid root index.
    return node != nullptr ? IndexOf(node->parent) : QModelIndex();
}

int CListTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const KWLTNode* node = NodeOf(parent);
    return int(node != nullptr ? node->children.size() : m_control.Roots().size());
}

int CListTreeModel::columnCount(const QModelIndex&) const { return KWLTNode::kColumns; }

bool CListTreeModel::hasChildren(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return false;
    const KWLTNode* node = NodeOf(parent);
    if (node == nullptr)
        return !m_control.Roots().empty();
    // An unbuilt node with childCount > 0 shows an arrow before its children exist; once built,
    // only real children count.
    return !node->children.empty() || (!node->built && node->childCount > 0);
}

bool CListTreeModel::canFetchMore(const QModelIndex& parent) const {
    const KWLTNode* node = NodeOf(parent);
    // Only column 0 of an unbuilt node with a positive childCount fetches, so a node is built once
    // until DropChildren clears built.
    return node != nullptr && parent.column() == 0 && !node->built && node->childCount > 0;
}

void CListTreeModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The serial is taken before Build, since Build may pump events and free the node.
    const uint32_t serial = NodeOf(parent)->serial;
    m_control.Build(*NodeOf(parent));
    NodeChanged(serial); // a node that turned out to have no children loses its arrow
}

void CListTreeModel::Open(const QModelIndex& index) {
    KWLTNode* node = NodeOf(index);
    // An open but unbuilt node, left that way by DropChildren, still goes to Expand so that its
    // children are made again.
    if (node == nullptr || (node->expanded && node->built))
        return;
    const uint32_t serial = node->serial;
    m_control.Expand(*node);
    NodeChanged(serial); // a node that turned out to have no children loses its arrow
}

void CListTreeModel::Close(const QModelIndex& index) {
    if (KWLTNode* node = NodeOf(index))
        m_control.Collapse(*node);
}

QVariant CListTreeModel::data(const QModelIndex& index, int role) const {
    const KWLTNode* node = NodeOf(index);
    if (node == nullptr)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    // Display and edit give the same text, so the in-place editor opens on the cell's current
    // text.
    case Qt::EditRole: return Text(node->texts[std::size_t(column)]);
    case Qt::CheckStateRole:
        // Only column 0 of a top node whose check is set gets a check state; any other cell
        // returns none, so no box is drawn there.
        if (column != 0 || node->parent != nullptr || !node->check)
            return {};
        return *node->check ? Qt::Checked : Qt::Unchecked;
    case ColourRole:
        // Grey comes first: a node that is both grey and changed draws 0x808080.
        if (node->grey)
            return uint(kGrey);
        if (node->changed)
            return uint(m_control.Fonts().changedColour);
        return {};
    case Qt::ToolTipRole: {
        const CKWStr tip = m_control.ToolTip(*node, column);
        // An empty tip returns no value, so no empty tooltip appears.
        return tip.IsEmpty() ? QVariant() : QVariant(Text(tip));
    }
    case SerialRole: return uint(node->serial);
    case ExpandedRole: return node->expanded;
    default: return {};
    }
}

QVariant CListTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= KWLTNode::kColumns)
        return {};
    return Text(m_control.ColumnHeader(section));
}

Qt::ItemFlags CListTreeModel::flags(const QModelIndex& index) const {
    const KWLTNode* node = NodeOf(index);
    if (node == nullptr)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_control.Editable(index.column()))
        flags |= Qt::ItemIsEditable;
    if (index.column() == 0 && node->parent == nullptr && node->check)
        flags |= Qt::ItemIsUserCheckable;
    if (node->childCount == 0 && node->built && node->children.empty())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

bool CListTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    KWLTNode* node = NodeOf(index);
    // While rows are being removed or reset, an editor that closes would write into a row that is
    // going, so the value is dropped and false is returned.
    if (node == nullptr || m_removing > 0)
        return false;
    const uint32_t serial = node->serial;
    bool accepted = false;
    if (role == Qt::EditRole && m_control.Editable(index.column()))
        accepted = m_control.EndEdit(*node, index.column(), CKWStr(value.toString().toStdU16String()));
    else if (role == Qt::CheckStateRole && index.column() == 0 && node->parent == nullptr && node->check) {
        // The control decides whether the check really changes; the model reports the click as
        // accepted either way.
        m_control.CheckClicked(*node, value.toInt() == Qt::Checked);
        accepted = true;
    }
    // The control may have refreshed, removed or rebuilt nodes meanwhile: show what it left.
    NodeChanged(serial);
    return accepted;
}

void CListTreeModel::NodeChanged(uint32_t serial) {
    // A lookup by serial makes the notice a no-op when the node is gone.
    if (const KWLTNode* node = m_control.FindBySerial(serial)) {
        const QModelIndex first = IndexOf(node, 0);
        if (first.isValid())
            emit dataChanged(first, IndexOf(node, KWLTNode::kColumns - 1));
    }
}

// IndexOf(null) is the invalid index, so top-level rows are reported under the root.
void CListTreeModel::BeginInsert(KWLTNode* parent, int first, int last) { beginInsertRows(IndexOf(parent), first, last); }

void CListTreeModel::EndInsert() { endInsertRows(); }

void CListTreeModel::BeginRemove(KWLTNode* parent, int first, int last) {
    ++m_removing; // an edit the removal closes is dropped, never committed: its row is going
    beginRemoveRows(IndexOf(parent), first, last);
}

void CListTreeModel::EndRemove() {
    endRemoveRows();
    --m_removing;
}

void CListTreeModel::BeginReset() {
    // A reset counts as a removal for setData, since every row goes.
    ++m_removing;
    beginResetModel();
}

void CListTreeModel::EndReset() {
    endResetModel();
    // The count drops only after Qt's end call, so the whole bracket counts as removing.
    --m_removing;
}

void CListTreeModel::Changed() {
    // Every row the view may show: the top nodes and the children of open nodes, one range per parent.
    const auto rows = [this](const KWLTNode* parent, std::size_t count) {
        // A parent's rows form one range over all columns: an open node with five children gives
        // one dataChanged from row 0 to row 4.
        if (count > 0)
            emit dataChanged(index(0, 0, IndexOf(parent)), index(int(count) - 1, KWLTNode::kColumns - 1, IndexOf(parent)));
    };
    rows(nullptr, m_control.Roots().size());
    m_control.Walk([&](KWLTNode& node) {
        // Walk with expandedOnly still visits closed nodes, so this test keeps their hidden
        // children out.
        if (node.expanded)
            rows(&node, node.children.size());
    }, true);
    // Headers are refreshed too, because column titles come from the control's ColumnHeader.
    emit headerDataChanged(Qt::Horizontal, 0, KWLTNode::kColumns - 1);
}

void CListTreeModel::ExpansionChanged(KWLTNode& node) {
    const QModelIndex first = IndexOf(&node, 0);
    if (first.isValid())
        emit dataChanged(first, first, {ExpandedRole});
}
