// The forms of KWEditor (listed in EditSock.h) and the question asked before a modified document
// closes.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CEditDocument;

int32_t KWEditorCommand(const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester);

// Asks whether to save the modified document before it closes: Yes saves it (a failed save keeps it
// open), No lets it go, Cancel keeps it open. True when it may close.
bool MayCloseDocument(CEditDocument& document);
