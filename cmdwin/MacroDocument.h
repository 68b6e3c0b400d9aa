// A macro file as the macro window edits it: read in the file's encoding (the number KWFileEncode
// /GetNumber answers, else UTF-8; a byte order mark wins), shown with line feeds alone, and saved
// atomically as UTF-8 with the line ends it had. A file read in another encoding, or that began with
// a byte order mark, is saved with the UTF-8 mark, so that it reads back the same whatever encoding
// its record still names. A file this user may not write, or marked read-only, is not saved.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CMacroDocument {
public:
    // Reads the file; false with the reason in why (and an empty read-only document) when it cannot.
    bool Load(const CKWStr& path, CKWStr& why);
    // Saves text over the file; false with the reason when it is read-only or cannot be written.
    bool Save(const CKWStr& text, CKWStr& why);

    const CKWStr& Path() const { return m_path; }
    const CKWStr& Text() const { return m_text; }
    bool ReadOnly() const { return m_readOnly; }

private:
    CKWStr m_path;
    CKWStr m_text;
    bool m_readOnly = true;
    bool m_crlf = false;
    bool m_markSaved = false;
};

// "IDMCR_ASK3" through KWMsgBox (caption "Kilnworks", YES and NO, question icon): true when the user
// wants the changes saved.
bool AskToSaveMacroChanges();
