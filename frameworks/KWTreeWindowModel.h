// The item model of a tree window over its controller's nodes: one column, children fetched lazily
// (a node's children are built when the view first asks for them), the caption with its image name,
// bold and check box, edits and check toggles handed to the controller, and drag and drop as MIME data
// (our nodes as "application/x-kilnworks-tree-node", files from outside as "text/uri-list").
#pragma once

#include "KWTreeNodes.h"

#include <QAbstractItemModel>
#include <QMimeData>

#include <functional>

class CTreeViewControl;

class CKWTreeWindowModel : public QAbstractItemModel {
public:
    static constexpr int ImageRole = Qt::UserRole + 1;  // the node's image name (QString)
    static constexpr int BoldRole = Qt::UserRole + 2;   // bool
    static constexpr int SerialRole = Qt::UserRole + 3; // uint
    static constexpr int KeyRole = Qt::UserRole + 4;    // int
    static constexpr int TypeRole = Qt::UserRole + 5;   // the node type's id (QString)
    static constexpr int ExpandedRole = Qt::UserRole + 6; // bool: the view opens the node when true
    static inline const char* const kNodeMime = "application/x-kilnworks-tree-node";

    explicit CKWTreeWindowModel(CTreeViewControl& control, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    KWTreeNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const KWTreeNode* node) const;
    // The dragged node MIME data names, when it is one of this window's live nodes; null otherwise.
    KWTreeNode* DraggedNode(const QMimeData* data) const;

    // Called by the controller around changes of its nodes.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // build gives the node its children; they become rows.
    void InsertBuiltChildren(KWTreeNode& node, const std::function<void()>& build);
    // release takes the node's children; their rows go.
    void RemoveChildren(KWTreeNode& node, const std::function<void()>& release);
    void NodeChanged(KWTreeNode& node);

private:
    CTreeViewControl& m_control;
    const KWTreeNode* m_hidden = nullptr; // children being built: no rows yet
    bool m_removing = false; // rows are going: an edit committed now is dropped
};
