// CListTreeModel: the item model of a list-tree window over its control's nodes. Three columns of the
// nodes' texts; a check box on the first column of the top nodes that have one; the Value and Comment
// columns editable in place; grey and changed nodes coloured; children made lazily, when the view first
// opens a node. Every change the user makes goes to the control, which decides: the model never sets a
// node's check or text itself. An index carries its node's pointer, but the model never holds a node
// over a call into the control (which may pump events and lose nodes): it finds it again by serial.
#pragma once

#include "ListTreeCtrl.h"

#include <QAbstractItemModel>

#include <cstdint>

class CListTreeModel : public QAbstractItemModel, public IListTreeObserver {
public:
    static constexpr int SerialRole = Qt::UserRole + 1;   // uint
    static constexpr int ExpandedRole = Qt::UserRole + 2; // bool: the control has the node open
    // The text's colour, 0xRRGGBB (uint): grey for a value that is not live, the changed colour for a
    // value that changed; none for the usual colour. (The view draws it: colours are QtGui's.)
    static constexpr int ColourRole = Qt::UserRole + 3;
    static constexpr uint32_t kGrey = 0x808080u;

    explicit CListTreeModel(CListTreeCtrl& control);
    ~CListTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The node of an index; null for the invisible root.
    KWLTNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const KWLTNode* node, int column = 0) const;
    // The view opened or closed a row: the control follows (it builds the children on first opening;
    // fetchMore builds them without opening).
    void Open(const QModelIndex& index);
    void Close(const QModelIndex& index);

    // IListTreeObserver
    void BeginInsert(KWLTNode* parent, int first, int last) override;
    void EndInsert() override;
    void BeginRemove(KWLTNode* parent, int first, int last) override;
    void EndRemove() override;
    void BeginReset() override;
    void EndReset() override;
    void Changed() override;
    void ExpansionChanged(KWLTNode& node) override;

private:
    void NodeChanged(uint32_t serial);

    CListTreeCtrl& m_control;
    int m_removing = 0; // rows are going: an edit committed meanwhile is dropped
};
