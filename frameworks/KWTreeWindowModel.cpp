/*
 * Adapts the controller's KWTreeNode tree to Qt's item model. Each index carries its node as the
 * internal pointer, the invalid index stands for the controller's root, and a node's row is its
 * index field. Children are built lazily through canFetchMore and fetchMore. While the controller
 * builds them, InsertBuiltChildren hides the node from rowCount, so the view learns of the rows
 * only through beginInsertRows. Edits, check toggles, drag permission and drops are handed to the
 * controller, and a dragged node travels as window name, serial and key and is looked up again by
 * serial when dropped.
 */
#include "KWTreeWindowModel.h"

#include "TreeViewControl.h"

#include <utility>

#include <QUrl>

namespace {

// "<window>\n<serial>\n<key>"
QByteArray NodeMime(const CTreeViewControl& control, const KWTreeNode& node) {
    // Example: serial 17 and key 42 in window Tree give "Tree\n17\n42"; DraggedNode splits this
    // back on newlines.
    return (QString::fromStdU16String(control.Name().Text()) + u'\n' + QString::number(node.serial) + u'\n' +
            QString::number(node.key))
        .toUtf8();
}

} // namespace

CKWTreeWindowModel::CKWTreeWindowModel(CTreeViewControl& control, QObject* parent)
    : QAbstractItemModel(parent), m_control(control) {}

KWTreeNode* CKWTreeWindowModel::NodeOf(const QModelIndex& index) const {
    // The invalid index maps to the root, so top-level rows are the root's children.
    return index.isValid() ? static_cast<KWTreeNode*>(index.internalPointer()) : &m_control.Root();
}

QModelIndex CKWTreeWindowModel::IndexOf(const KWTreeNode* node) const {
    // Null and the parentless root both map to the invalid index, the reverse of NodeOf; the row
    // comes from node->index, which must equal the node's position in its parent's children.
    if (node == nullptr || node->parent == nullptr)
        return {};
    return createIndex(node->index, 0, const_cast<KWTreeNode*>(node));
}

QModelIndex CKWTreeWindowModel::index(int row, int column, const QModelIndex& parent) const {
    // Going through rowCount keeps row inside children and gives no index under an unbuilt or
    // hidden node.
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    return createIndex(row, 0, NodeOf(parent)->children[std::size_t(row)].get());
}

QModelIndex CKWTreeWindowModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    return IndexOf(NodeOf(child)->parent);
}

int CKWTreeWindowModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const KWTreeNode* node = NodeOf(parent);
    // A node whose children are being built reports no rows until beginInsertRows has announced
    // them; an unbuilt node reports none even when its count is positive.
    if (node == m_hidden || !node->built)
        return 0;
    return int(node->children.size());
}

int CKWTreeWindowModel::columnCount(const QModelIndex&) const { return 1; }

bool CKWTreeWindowModel::hasChildren(const QModelIndex& parent) const {
    const KWTreeNode* node = NodeOf(parent);
    // An unbuilt node with a count of -1 (unknown) or above 0 shows an expand arrow before any row
    // exists.
    return node->MayHaveChildren();
}

bool CKWTreeWindowModel::canFetchMore(const QModelIndex& parent) const {
    const KWTreeNode* node = NodeOf(parent);
    // An unknown count (-1) also lets the view fetch.
    return !node->built && node->childCount != 0;
}

void CKWTreeWindowModel::fetchMore(const QModelIndex& parent) {
    KWTreeNode* node = NodeOf(parent);
    // The guard keeps a second fetch from building the children twice.
    if (!node->built)
        InsertBuiltChildren(*node, [&] { m_control.BuildChildren(*node); });
}

void CKWTreeWindowModel::InsertBuiltChildren(KWTreeNode& node, const std::function<void()>& build) {
    // The previous hidden node is saved and restored, so a build that inserts rows under another
    // node does not lose it.
    const KWTreeNode* hidden = m_hidden;
    m_hidden = &node;
    build();
    const int count = int(node.children.size());
    if (count > 0) {
        // The node stays hidden when beginInsertRows is called and is shown again before
        // endInsertRows, so Qt sees 0 rows before the insert and count rows after it. Example: 3
        // built children announce rows 0 to 2.
        beginInsertRows(IndexOf(&node), 0, count - 1);
        m_hidden = hidden;
        endInsertRows();
    } else {
        m_hidden = hidden;
        // With no children, a dataChanged on the node lets the view drop its arrow; the root has
        // no index to signal.
        if (&node != &m_control.Root())
            NodeChanged(node); // the arrow goes
    }
}

void CKWTreeWindowModel::RemoveChildren(KWTreeNode& node, const std::function<void()>& release) {
    // Counting through rowCount means rows the view never saw (an unbuilt or hidden node) are not
    // announced as removed; release still runs.
    const int count = rowCount(IndexOf(&node));
    if (count > 0) {
        // An edit in place that the removal closes is dropped, never committed: its row is going.
        const bool removingBefore = std::exchange(m_removing, true);
        beginRemoveRows(IndexOf(&node), 0, count - 1);
        release();
        endRemoveRows();
        m_removing = removingBefore;
    } else {
        release();
    }
}

void CKWTreeWindowModel::NodeChanged(KWTreeNode& node) {
    const QModelIndex index = IndexOf(&node);
    // The root has no valid index, so no signal is sent for it.
    if (index.isValid())
        emit dataChanged(index, index);
}

QVariant CKWTreeWindowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const KWTreeNode& node = *NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: return QString::fromStdU16String(node.caption.Text());
    case Qt::CheckStateRole:
        // A node without a mark has no check box at all.
        if (!node.mark)
            return {};
        return *node.mark ? Qt::Checked : Qt::Unchecked;
    case ImageRole: return QString::fromStdU16String(node.image.Text());
    case BoldRole: return node.bold;
    case SerialRole: return uint(node.serial);
    case KeyRole: return node.key;
    case TypeRole: return QString::fromStdU16String(node.TypeId().Text());
    case ExpandedRole: return node.expanded;
    default: return {};
    }
}

Qt::ItemFlags CKWTreeWindowModel::flags(const QModelIndex& index) const {
    // The empty area under the rows is the invalid index; files may be dropped there.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    KWTreeNode& node = *NodeOf(index);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The controller is asked on each call whether the node may be edited or dragged.
    if (m_control.BeginEdit(node))
        flags |= Qt::ItemIsEditable;
    if (node.mark)
        flags |= Qt::ItemIsUserCheckable;
    if (m_control.BeginDrag(node))
        flags |= Qt::ItemIsDragEnabled;
    // Only a node type with a non-empty dropIn field that compiled takes drops.
    if (node.type != nullptr && node.type->HasField(KWTreeField::DropIn))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

bool CKWTreeWindowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An edit that closes while rows are being removed is refused.
    if (!index.isValid() || m_removing)
        return false;
    KWTreeNode& node = *NodeOf(index);
    if (role == Qt::EditRole)
        return m_control.EndEdit(node, CKWStr(value.toString().toStdU16String()));
    if (role == Qt::CheckStateRole && node.mark) {
        // The serial is kept because CheckToggled may rebuild nodes and free this one; the node is
        // refreshed only if the serial still finds a live node.
        const uint32_t serial = node.serial;
        m_control.CheckToggled(node, value.toInt() == Qt::Checked);
        if (KWTreeNode* still = m_control.FindBySerial(serial))
            NodeChanged(*still);
        return true;
    }
    return false;
}

QStringList CKWTreeWindowModel::mimeTypes() const { return {QString::fromLatin1(kNodeMime), QStringLiteral("text/uri-list")}; }

QMimeData* CKWTreeWindowModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first index is encoded, so a drag carries one node.
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kNodeMime), NodeMime(m_control, *NodeOf(indexes.first())));
    return data;
}

KWTreeNode* CKWTreeWindowModel::DraggedNode(const QMimeData* data) const {
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kNodeMime)))
        return nullptr;
    const QStringList parts = QString::fromUtf8(data->data(QString::fromLatin1(kNodeMime))).split(u'\n');
    // The window name must match this control's exactly; data from another window falls through to
    // the file path.
    if (parts.size() != 3 || parts[0].toStdU16String() != m_control.Name().Text())
        return nullptr;
    KWTreeNode* node = m_control.FindBySerial(parts[1].toUInt());
    // A node found by serial must still have the recorded key; otherwise the drag is treated as
    // not one of this window's nodes.
    if (node == nullptr || node->key != parts[2].toInt())
        return nullptr;
    return node;
}

namespace {

std::vector<CKWStr> LocalFiles(const QMimeData* data) {
    std::vector<CKWStr> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdU16String());
    return files;
}

} // namespace

bool CKWTreeWindowModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const {
    KWTreeNode* target = NodeOf(parent);
    // A node is dropped only onto another node, never onto the empty area; local files are
    // accepted only when the exdropsrc property is set.
    if (KWTreeNode* dragged = DraggedNode(data))
        return parent.isValid() && m_control.CanDrop(*dragged, *target) != KWTreeDropKind::None;
    return !LocalFiles(data).empty() && !m_control.Property(u"exdropsrc").IsEmpty();
}

bool CKWTreeWindowModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) {
    // Files dropped on the empty area reach DropFiles with a null target.
    KWTreeNode* target = parent.isValid() ? NodeOf(parent) : nullptr;
    if (KWTreeNode* dragged = DraggedNode(data))
        return target != nullptr && m_control.Drop(*dragged, *target);
    const std::vector<CKWStr> files = LocalFiles(data);
    return !files.empty() && m_control.DropFiles(target, files);
}

// Drops may move or copy, but drags offer only a move.
Qt::DropActions CKWTreeWindowModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }

Qt::DropActions CKWTreeWindowModel::supportedDragActions() const { return Qt::MoveAction; }
