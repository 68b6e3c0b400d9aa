// The forms of KWEditor (listed in EditSock.h) and the question asked before a modified document
// closes.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CEditDocument;
class QString;

int32_t KWEditorCommand(const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester);

// KWNotifyChangeProjectSrc: "/ChangeEncode,"<file>"" reads an open, unmodified document again in the
// file's new encoding (a modified one keeps its text and is saved in it); "/ChangeLineEnd,"<file>""
// turns the document's line ends into the file's new ones.
void FollowSourceChange(const char16_t* arguments, int32_t projectId);

// Asks whether to save the modified document before it closes: Yes saves it (a failed save keeps it
// open), No lets it go, Cancel keeps it open. True when it may close.
bool MayCloseDocument(CEditDocument& document);

// A file name as the forms take it: a relative one lies in the current project's folder.
QString AbsoluteFileName(const QString& file, int32_t projectId);

// The file's document, opened when it is not (in the encoding KWFileEncode reports) and its tab brought
// in front, the keyboard's focus in it when focus is set; nullptr, with why in error, when it cannot be.
CEditDocument* OpenDocument(const QString& path, int32_t projectId, bool focus, QString& error);
