// What the memory dialogs of the component hold and send, without a display: the fill, move, save and
// load dialogs (KWMemoryCtrl_ShowF, _ShowM, _ShowW, _ShowR) and the address dialog
// (KWSymAddrSelect_Show). Each is built from its request's arguments, shows fields the user edits, and
// on OK checks them and sends its line (KWMemoryCtrl /Fill ..., /Move, /Save, /Load; KWCALC for an
// address): the dialog closes when the line is done and shows its refusal otherwise.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CKWSock;

namespace kwtarget {

enum class KWMemoryDialogKind { Fill, Move, Save, Load, Address };

struct KWDialogField {
    enum class Kind { Text, File, Choice };
    std::string name;             // the field's name, for tests and the view's object names
    std::u16string captionName;   // a dictionary name
    Kind kind = Kind::Text;
    std::vector<std::u16string> choiceNames; // Choice: dictionary names of the choices
    std::u16string text;          // Text, File: the text
    int choice = 0;               // Choice: the index chosen
};

class CMemoryDialogModel {
public:
    // Fields filled from the request's arguments: fill "<value>,<start>,<end>,<bytes per cell>", move
    // "<start>,<end>", save "<start>,<end>,<dump>,<radix>", load "<start>", address "<caption name>,/Addr".
    // What is missing stays empty for the user to type.
    CMemoryDialogModel(KWMemoryDialogKind kind, std::u16string_view arguments);

    KWMemoryDialogKind Kind() const { return m_kind; }
    // The dialog's title, a dictionary name.
    const std::u16string& TitleName() const { return m_title; }
    std::vector<KWDialogField>& Fields() { return m_fields; }
    const std::vector<KWDialogField>& Fields() const { return m_fields; }
    KWDialogField* Field(std::string_view name);
    // Sets a text field's text or a choice field's index (as a number); false for a field it has not.
    bool Set(std::string_view name, std::u16string_view value);

    // The line OK sends; nothing with the translated reason when a field is empty or holds a comma
    // (which would pass as another argument).
    std::optional<std::u16string> CommandLine(std::u16string& why) const;
    // OK: the line checked and sent with sender. True when it was done, answer then holding what the
    // dialog answers (the address as "0x%08X" for the address dialog, else empty); false with the
    // reason in answer, the dialog staying open.
    bool Accept(CKWSock* sender, std::u16string& answer) const;

private:
    void Add(std::string name, std::u16string captionName, std::u16string text, KWDialogField::Kind kind = KWDialogField::Kind::Text);
    const KWDialogField* Find(std::string_view name) const;

    KWMemoryDialogKind m_kind;
    std::u16string m_title;
    std::vector<KWDialogField> m_fields;
    std::u16string m_rows; // Save: the text rows' "<dump>,<radix>"
};

} // namespace kwtarget
