// What the build's settings dialogs share: a caption naming the page and the project, a form of
// captioned fields, a message line for a refusal, OK and Cancel. OK asks the dialog to store through
// its model and closes only when that succeeds; Cancel stores nothing. Shown without a modal loop, so
// the bus runs on while it is open; it deletes itself when closed.
#pragma once

#include "BuildSettingsModel.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CBuildDialog : public QDialog {
public:
    CBuildDialog(const char* objectName, const char16_t* titleName, CBuildSettingsModel model);

    CBuildSettingsModel& Model() { return m_model; }
    // Stores through the model and closes; false, with the message shown, when the model refuses.
    bool StoreAndClose();

protected:
    // The page's values stored through the model; false, with why, when they are refused.
    virtual bool Store(CKWStr& why) = 0;

    // Fields in the form, captioned from the dictionary, named for tests; a hint (a dictionary name)
    // shows under the field what it takes.
    QLineEdit* AddLine(const char* name, const char16_t* captionName, const CKWStr& value, const char16_t* hintName = nullptr);
    QLineEdit* AddShown(const char* name, const char16_t* captionName, const CKWStr& value);
    QPlainTextEdit* AddList(const char* name, const char16_t* captionName, const CKWStr& value, const char16_t* hintName);
    QFormLayout* Form() { return m_form; }

private:
    void AddRow(const char16_t* captionName, QWidget* field, const char16_t* hintName);

    CBuildSettingsModel m_model;
    QFormLayout* m_form;
    QLabel* m_message;
};

// The dictionary's text of name, for a caption.
QString Caption(const char16_t* name);
// A list field's text in the model's form.
CKWStr TextOf(const QPlainTextEdit* list);
CKWStr TextOf(const QLineEdit* line);
