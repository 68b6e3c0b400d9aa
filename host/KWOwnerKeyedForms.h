// The forms that the timer and Esc-key commands share, on the owner-keyed list that ListOf() answers
// (none while the host component is gone: done, with an empty result). Ids are numbers written
// completely, as wcstol with radix 0 reads them; a malformed one counts as -1.
#pragma once

#include "services/KWCommandKit.h"

template <typename List, List* (*ListOf)()>
struct KWOwnerKeyedForms {
    static int32_t IdOf(const char16_t* text) { return ParseWholeNumber(text, 0, -1); }

    // One line per record of every requester: "<id>,<description>".
    static int32_t ListAll(const KWCommandCall& call) {
        if (const List* list = ListOf())
            call.result = list->Listing();
        return kKWDone;
    }

    // The description of the requester's record with the id of token 0; empty when there is none.
    static int32_t Describe(const KWCommandCall& call) {
        List* list = ListOf();
        if (const auto* record = list != nullptr ? list->Find(call.requester, IdOf(call.Token(0))) : nullptr)
            call.result = record->Describe();
        return kKWDone;
    }

    static int32_t Stop(const KWCommandCall& call) {
        if (List* list = ListOf())
            list->Stop(call.requester, IdOf(call.Token(0)));
        return kKWDone;
    }

    template <bool enabled>
    static int32_t Enable(const KWCommandCall& call) {
        if (List* list = ListOf())
            list->Enable(call.requester, IdOf(call.Token(0)), enabled);
        return kKWDone;
    }
};
