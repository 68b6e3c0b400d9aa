#include "DocumentSearch.h"

#include "EditDocument.h"

namespace {

bool FindFirst(CEditDocument& document, const KWFindRequest& request, bool forward, int line, int index) {
    return document.findFirst(request.text, request.regex, request.matchCase, request.wholeWord, true, forward, line, index, true, false,
                              request.regex);
}

// Whether the selection is a match of the request: a replace takes the selected match first.
bool SelectionMatches(CEditDocument& document, const KWFindRequest& request) {
    if (!document.hasSelectedText())
        return false;
    int line = 0, index = 0, endLine = 0, endIndex = 0;
    document.getSelection(&line, &index, &endLine, &endIndex);
    if (!FindFirst(document, request, true, line, index))
        return false;
    int foundLine = 0, foundIndex = 0, foundEndLine = 0, foundEndIndex = 0;
    document.getSelection(&foundLine, &foundIndex, &foundEndLine, &foundEndIndex);
    return foundLine == line && foundIndex == index && foundEndLine == endLine && foundEndIndex == endIndex;
}

} // namespace

bool FindIn(CEditDocument& document, const KWFindRequest& request) {
    if (request.text.isEmpty())
        return false;
    int line = 0, index = 0, endLine = 0, endIndex = 0;
    if (document.hasSelectedText()) {
        // Go on from the match found last, not into it again.
        document.getSelection(&line, &index, &endLine, &endIndex);
        if (!request.backward) {
            line = endLine;
            index = endIndex;
        }
    } else {
        document.getCursorPosition(&line, &index);
    }
    return FindFirst(document, request, !request.backward, line, index);
}

int ReplaceNextIn(CEditDocument& document, const KWFindRequest& request) {
    if (!SelectionMatches(document, request) && !FindIn(document, request))
        return 0;
    document.replace(request.replacement);
    return 1;
}

int ReplaceAllIn(CEditDocument& document, const KWFindRequest& request) {
    if (request.text.isEmpty())
        return 0;
    const auto findFrom = [&](int line, int index) {
        return document.findFirst(request.text, request.regex, request.matchCase, request.wholeWord, false, true, line, index, false, false,
                                  request.regex);
    };
    // A pattern that matches empty text ("q*") matches once at each place of the text as it was: at
    // most that many, however long the replacements make it.
    const int places = document.length() + 1;
    const int replacementLength = int(request.replacement.toUtf8().size());
    int replaced = 0;
    document.beginUndoAction();
    bool found = findFrom(0, 0);
    while (found && replaced < places) {
        const auto start = int(document.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
        const bool empty = start == int(document.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
        const bool atEnd = start >= document.length();
        document.replace(request.replacement);
        ++replaced;
        if (!empty) {
            found = document.findNext();
            continue;
        }
        // An empty match is found again where it was: the search goes on one character further, and
        // ends after the place at the very end.
        if (atEnd)
            break;
        int line = 0, index = 0;
        const int after = start + replacementLength;
        document.lineIndexFromPosition(int(document.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, after)), &line, &index);
        found = findFrom(line, index);
    }
    document.endUndoAction();
    return replaced;
}

