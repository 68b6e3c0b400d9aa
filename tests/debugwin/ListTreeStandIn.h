// A list-tree control for tests: a top node's key k has as many children as its childCount says, keys
// k*10+i, made when first opened; edits and check clicks are taken or refused as the test says; every
// slot it hears is written into a journal (shared by several stand-ins, to show their order).
#pragma once

#include "debugwin/listtree/ListTreeCtrl.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class CListTreeStandIn : public CListTreeCtrl {
public:
    explicit CListTreeStandIn(const char16_t* name = u"StandIn",
                              std::shared_ptr<std::vector<std::u16string>> journal = std::make_shared<std::vector<std::u16string>>())
        : CListTreeCtrl(CKWStr(name)), journal(std::move(journal)) {}

    // A top node with its texts, check and number of children.
    KWLTNode& Top(int32_t key, const char16_t* symbol, const char16_t* value, std::optional<bool> check = std::nullopt,
                  int64_t children = 0) {
        KWLTNode& node = AddTop(key, Roots().size());
        node.texts = {CKWStr(symbol), CKWStr(value), CKWStr()};
        node.check = check;
        node.childCount = children;
        return node;
    }

    void Create() override { Note(u"Create"); }
    void BuildChildren(KWLTNode& node) override {
        Note(u"BuildChildren " + std::u16string(node.texts[0].View()));
        const uint32_t serial = node.serial;
        if (onBuild)
            onBuild(node);
        KWLTNode* still = FindBySerial(serial); // the node may be gone after
        for (int64_t i = 0; still != nullptr && i < still->childCount; ++i) {
            KWLTNode& child = AddChild(*still, still->key * 10 + int32_t(i));
            child.texts = {CKWStr(u"[" + std::u16string(1, char16_t(u'0' + i)) + u"]"), CKWStr(u"0"), CKWStr()};
        }
    }
    bool EndEdit(KWLTNode& node, int column, const CKWStr& text) override {
        Note(u"EndEdit " + std::u16string(node.texts[0].View()) + u"," + std::u16string(1, char16_t(u'0' + column)) + u"," +
             std::u16string(text.View()));
        const uint32_t serial = node.serial;
        if (onEdit)
            onEdit(node); // the node may be gone after
        if (!takeEdits)
            return false;
        if (KWLTNode* still = FindBySerial(serial))
            still->texts[std::size_t(column)] = text;
        return true;
    }
    void CheckClicked(KWLTNode& node, bool checked) override {
        Note(u"CheckClicked " + std::u16string(node.texts[0].View()) + (checked ? u",on" : u",off"));
        if (takeChecks)
            node.check = checked;
    }
    void Selected(KWLTNode* node) override { Note(u"Selected " + (node != nullptr ? std::u16string(node->texts[0].View()) : u"-")); }
    void DoubleClicked(KWLTNode& node) override { Note(u"DoubleClicked " + std::u16string(node.texts[0].View())); }
    bool PopupCommand(int32_t id) override {
        Note(u"PopupCommand " + std::u16string(CKWStr::FromUtf8(std::to_string(id)).View()));
        return true;
    }
    void Copy() override { Note(u"Copy"); }
    void DeleteKey() override { Note(u"DeleteKey"); }
    void Help() override { Note(u"Help"); }
    CKWStr ColumnHeader(int column) override { return CKWStr(column == 0 ? u"Symbol" : column == 1 ? u"Value" : u"Comment"); }
    CKWStr Caption() override { return CKWStr(u"Stand-in window"); }
    void BuildPopup(std::vector<KWLTMenuItem>& menu) override { menu = popup; }
    KWLTItemState PopupItemState(int32_t id) override { return {id != disabledId, id == checkedId}; }
    void BuildToolbar(std::vector<KWLTToolButton>& buttons) override { buttons = toolbar; }
    CKWStr ToolTip(const KWLTNode& node, int) override { return node.grey ? CKWStr(u"not live") : CKWStr(); }
    void Receive(const CKWStr& notification, const CKWStr& argument) override {
        Note(std::u16string(notification.View()) + u" " + std::u16string(argument.View()));
    }

    void Note(const std::u16string& line) { journal->push_back(std::u16string(Name().View()) + u":" + line); }

    std::shared_ptr<std::vector<std::u16string>> journal;
    std::function<void(KWLTNode&)> onBuild; // runs before the children are made (may remove nodes)
    std::function<void(KWLTNode&)> onEdit;  // runs inside EndEdit (may remove nodes)
    bool takeEdits = true;
    bool takeChecks = true;
    std::vector<KWLTMenuItem> popup;
    std::vector<KWLTToolButton> toolbar;
    int32_t disabledId = 0;
    int32_t checkedId = 0;
};
