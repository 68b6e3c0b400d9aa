// The form of one entry: title, the file with Browse..., the tool's option, "on". OK hands the fields
// to the window's store, which answers why it refused them: the form then shows why and stays open.
// Window-modal over its manager, without a loop of its own; it deletes itself when closed.
#pragma once

#include "ManagerList.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

// What differs between the plug-in's form and the tool's: dictionary names of the captions, the file
// chooser's filter, and whether there is an option.
struct KWEntryKind {
    const char16_t* fileCaptionName;   // the file's row
    const char16_t* chooserCaptionName; // the file chooser's title
    bool libraries;                     // the chooser offers .so files first
    bool withOption;
};

// The file chosen in the file chooser, starting in the folder of current; nothing when cancelled or
// where no chooser can be shown.
std::optional<CKWStr> ChooseEntryFile(const KWEntryKind& kind, const CKWStr& current);

class CEntryForm : public QDialog {
public:
    using Store = std::function<bool(const KWEntryFields& fields, CKWStr& why)>;

    CEntryForm(QWidget* manager, const char16_t* titleName, const KWEntryKind& kind, const KWEntryFields& fields, Store store);

private:
    void Browse();
    void StoreAndClose();

    KWEntryKind m_kind;
    Store m_store;
    QLineEdit* m_title;
    QLineEdit* m_file;
    QLineEdit* m_option = nullptr;
    QCheckBox* m_on;
    QLabel* m_message;
};
