#include "EditorCommand.h"

#include "BreakMarks.h"
#include "DebugForms.h"
#include "EditDocument.h"
#include "EditSock.h"
#include "DocumentSearch.h"
#include "FindDialog.h"

#include "core/KWBusClient.h"
#include "core/KWFile.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWTranslatedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMdiArea>

#include <cstdio>

namespace {

CEditSocket* Editor() { return CEditSocket::Current(); }
CEditorDocuments& Documents() { return Editor()->Documents(); }

QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }
CKWStr K(const QString& text) { return CKWStr(text.toStdU16String()); }

// A refusal with the dictionary's message, "%1" replaced by the subject.
int32_t Refuse(const KWCommandCall& call, const char16_t* name, const QString& subject = {}) {
    const QString text = TranslatedText(name);
    call.result = K(text.contains(QStringLiteral("%1")) ? text.arg(subject) : text);
    return kKWRefused;
}

// Token i without blanks and quotes.
QString Word(const KWCommandCall& call, int i) { return Q(WithoutQuotes(TrimBlanks(call.Token(i)))); }

bool HasSwitch(const KWCommandCall& call, const char16_t* word) { return call.tokens.FindToken(word) > 0; }

// An option is one word after "/" ("/All", "/NoFocus"); "/home/x.c" is a file.
bool IsOptionWord(const QString& word) { return word.startsWith(u'/') && !word.mid(1).contains(u'/'); }

// Everything after the form's word and its comma, the blanks before it and quotes around the whole
// taken away: texts may hold commas and end in blanks.
QString Rest(const KWCommandCall& call) {
    std::u16string_view text = call.arguments;
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos)
        return {};
    text = text.substr(comma + 1);
    text.remove_prefix(std::min(text.find_first_not_of(u" \t"), text.size()));
    return Q(WithoutQuotes(text));
}

int32_t EncodingOf(const QString& path, int32_t projectId) {
    CKWStr answer;
    const CKWStr arguments = CKWStr(u"/GetNumber,") += KWQuoted(path.toStdU16String()).View();
    if (SendForResult(Editor(), u"KWFileEncode", arguments.c_str(), &answer, projectId) < 0 || answer.IsEmpty())
        return 65001; // nobody tells: UTF-8
    return ParseWholeNumber(answer.c_str(), 10, 65001);
}

// The user's answer to a question: "Yes", "No", "Cancel", or empty when nobody can be asked.
QString Ask(const QString& question, bool withCancel) {
    CKWStr answer;
    const CKWStr arguments = K(QStringLiteral("/QUESTION,%1,\"%2\"").arg(withCancel ? QStringLiteral("/YesNoCancel") : QStringLiteral("/YesNo"), question));
    if (SendForResult(Editor(), u"KWMsgBox", arguments.c_str(), &answer) < 0)
        return {};
    return Q(answer.View());
}

// The file chosen in the file dialog ("/LOAD" or "/SAVE"); empty when cancelled.
QStringList ChooseFiles(const char16_t* kind, const QString& suggestion) {
    CKWStr answer;
    QString arguments = QStringLiteral("%1,\"%2\",/Filter=%3").arg(Q(kind), TranslatedText(kind == std::u16string_view(u"/LOAD") ? u"Editor_Open_Caption" : u"Editor_SaveAs_Caption"),
                                                                    TranslatedText(u"Editor_File_Filter_Sources") + u'\t' + TranslatedText(u"Editor_File_Filter_All"));
    if (!suggestion.isEmpty())
        arguments += QStringLiteral(",/File=") + suggestion;
    SendForResult(Editor(), u"KWMsgBox", K(arguments).c_str(), &answer);
    return Q(answer.View()).split(u'\n', Qt::SkipEmptyParts);
}

CEditDocument* Open(const QString& path, int32_t projectId, bool focus, QString& error) {
    if (CEditDocument* open = Documents().Find(path)) {
        Documents().Activate(open, focus);
        return open;
    }
    if (!QFileInfo(path).isFile()) {
        error = TranslatedText(u"Editor_No_Such_File").arg(path);
        return nullptr;
    }
    CEditDocument* document = Documents().New(false);
    if (document == nullptr) {
        error = TranslatedText(u"Editor_No_Window");
        return nullptr;
    }
    if (!document->Load(path, EncodingOf(path, projectId), error)) {
        Documents().Close(document);
        return nullptr;
    }
    Editor()->Marks().Refresh(*document);
    Documents().Activate(document, focus);
    return document;
}

// The document a form names by its file (token 1), else the current one.
CEditDocument* Target(const KWCommandCall& call, int token = 1) {
    const QString file = Word(call, token);
    if (file.isEmpty() || IsOptionWord(file))
        return Documents().Active();
    return Documents().Find(AbsoluteFileName(file, call.projectId));
}

// Writes the document to path. A file someone changed since it was read is overwritten only when the
// user says so.
bool Save(CEditDocument& document, const QString& path, QString& error) {
    if (document.isReadOnly()) {
        error = TranslatedText(u"Editor_Read_Only").arg(document.Path());
        return false;
    }
    if (path == document.Path() && document.ChangedOnDisk() &&
        Ask(TranslatedText(u"Editor_Changed_On_Disk").arg(path), false).compare(QStringLiteral("Yes"), Qt::CaseInsensitive) != 0) {
        error = TranslatedText(u"Editor_Not_Overwritten").arg(path);
        return false;
    }
    return document.SaveTo(path, error);
}

bool SaveAs(CEditDocument& document, QString path, int32_t projectId, QString& error) {
    if (path.isEmpty()) {
        const QStringList chosen = ChooseFiles(u"/SAVE", document.IsUntitled() ? QString() : document.Path());
        if (chosen.isEmpty())
            return false; // cancelled: nothing to say
        path = chosen.front();
    }
    path = AbsoluteFileName(path, projectId);
    if (QFileInfo(path).isFile() && path != document.Path())
        document.SetEncoding(EncodingOf(path, projectId), false);
    if (!Save(document, path, error))
        return false;
    Editor()->Marks().Refresh(document); // the marks of the file it now is
    return true;
}

bool SaveDocument(CEditDocument& document, int32_t projectId, QString& error) {
    return document.IsUntitled() ? SaveAs(document, {}, projectId, error) : Save(document, document.Path(), error);
}

void Report(const QString& message) {
    if (!message.isEmpty())
        SendForResult(Editor(), u"KWMsgBox", K(QStringLiteral("/ERROR,\"%1\"").arg(message)).c_str(), nullptr);
}

// --- Forms ---

// A form on the document named by its first word (a file), else the current one; refused when there
// is none.
template <int32_t (*form)(const KWCommandCall&, CEditDocument&)>
int32_t OnTarget(const KWCommandCall& call) {
    CEditDocument* document = Target(call);
    return document != nullptr ? form(call, *document) : Refuse(call, u"Editor_No_Document");
}

// A form on the current document; refused when there is none.
template <int32_t (*form)(const KWCommandCall&, CEditDocument&)>
int32_t OnActive(const KWCommandCall& call) {
    CEditDocument* document = Documents().Active();
    return document != nullptr ? form(call, *document) : Refuse(call, u"Editor_No_Document");
}

int32_t NeedsWindow(const KWCommandCall& call) { return Refuse(call, u"Editor_No_Window"); }

int32_t New(const KWCommandCall& call) {
    CEditDocument* document = Documents().New(true);
    if (document == nullptr)
        return NeedsWindow(call);
    Documents().Activate(document, true);
    return kKWDone;
}

int32_t OpenChosen(const KWCommandCall& call) {
    QStringList failed;
    for (const QString& file : ChooseFiles(u"/LOAD", {})) {
        QString error;
        if (Open(file, call.projectId, true, error) == nullptr)
            failed << error;
    }
    if (failed.isEmpty())
        return kKWDone;
    call.result = K(failed.join(u'\n'));
    return kKWRefused;
}

// "/OpenFile,<file>[,<line>][,/NoFocus]", also "/JumpToWord,<file>,<line>[,<word>]" and
// "/JumpToBuildInfoLine,<file>,<line>", which select the line.
int32_t OpenAt(const KWCommandCall& call, bool selectLine) {
    const QString file = Word(call, 1);
    if (file.isEmpty())
        return Refuse(call, u"Editor_No_File_Named");
    bool badLine = false;
    const int32_t line = *call.Token(2) == 0 || *call.Token(2) == u'/' ? 0 : call.tokens.GetTokenInt(2, 10, 0, &badLine);
    if (badLine)
        return Refuse(call, u"Editor_Bad_Line", Q(call.Token(2)));
    QString error;
    CEditDocument* document = Open(AbsoluteFileName(file, call.projectId), call.projectId, !HasSwitch(call, u"/NoFocus"), error);
    if (document == nullptr) {
        call.result = K(error);
        return kKWRefused;
    }
    if (line > 0)
        document->GoToLine(line, selectLine);
    return kKWDone;
}
int32_t OpenFile(const KWCommandCall& call) { return OpenAt(call, false); }
int32_t JumpToLine(const KWCommandCall& call) { return OpenAt(call, true); }

// A save that did not happen: refused with the reason, or 1 when the user cancelled the file dialog.
int32_t Unsaved(const KWCommandCall& call, const QString& error) {
    if (error.isEmpty())
        return 1;
    call.result = K(error);
    return kKWRefused;
}

int32_t SaveForm(const KWCommandCall& call, CEditDocument& document) {
    QString error;
    if (SaveDocument(document, call.projectId, error))
        return kKWDone;
    return Unsaved(call, error);
}

int32_t SaveAsForm(const KWCommandCall& call, CEditDocument& document) {
    QString error;
    if (SaveAs(document, Word(call, 1), call.projectId, error))
        return kKWDone;
    return Unsaved(call, error);
}

// Every modified document with a file; untitled ones wait for their close question.
int32_t SaveAll(const KWCommandCall& call) {
    QStringList failed;
    for (CEditDocument* document : Documents().All()) {
        QString error;
        if (document->isModified() && !document->IsUntitled() && !Save(*document, document->Path(), error))
            failed << error;
    }
    if (failed.isEmpty())
        return kKWDone;
    call.result = K(failed.join(u'\n'));
    return kKWRefused;
}

int32_t Close(const KWCommandCall&, CEditDocument& document) {
    if (!MayCloseDocument(document))
        return 1;
    Documents().Close(&document);
    return kKWDone;
}

int32_t CloseAll(const KWCommandCall&) {
    for (CEditDocument* document : Documents().All()) {
        if (!MayCloseDocument(*document))
            return 1;
        Documents().Close(document);
    }
    return kKWDone;
}

// What the user chose for a modified document about to close.
enum class KWCloseAnswer { Close, Keep, Unasked };

// Yes saves it (a failed save keeps it open and says why), No lets it go, Cancel keeps it.
KWCloseAnswer AskBeforeClose(CEditDocument& document) {
    if (!document.isModified())
        return KWCloseAnswer::Close;
    Documents().Activate(&document, true);
    const QString name = document.Name();
    const QString answer = Ask(TranslatedText(u"Editor_Save_Changes").arg(name), true);
    if (answer.isEmpty())
        return KWCloseAnswer::Unasked;
    if (answer.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0)
        return KWCloseAnswer::Close;
    if (answer.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) != 0)
        return KWCloseAnswer::Keep;
    QString error;
    if (SaveDocument(document, 0, error))
        return KWCloseAnswer::Close;
    Report(error);
    return KWCloseAnswer::Keep;
}

// Before the studio closes: each modified document asks; 1 keeps the studio open. Nobody to ask: the
// close goes on and the terminal says what was not saved.
int32_t CloseQuery(const KWCommandCall&) {
    for (CEditDocument* document : Documents().All()) {
        const KWCloseAnswer answer = AskBeforeClose(*document);
        if (answer == KWCloseAnswer::Keep)
            return 1;
        if (answer == KWCloseAnswer::Unasked)
            std::fprintf(stderr, "kwstudio: the document %s was not saved\n",
                         qPrintable(document->Name()));
    }
    return kKWDone;
}

// A close that asks nobody keeps the edits: each modified document is written in its own encoding to a
// new file beside its own, "<file>.recovered" ("-2" ... when taken), never over anything; an untitled one
// goes into the folder "/Folder=" names. Lines "<document>\t<copy>", the copy empty when none was written.
int32_t SaveRecoveryCopies(const KWCommandCall& call) {
    const QString fallback = Q(call.tokens.GetOptionValue(u"/Folder="));
    QStringList lines;
    for (CEditDocument* document : Documents().All()) {
        if (!document->isModified())
            continue;
        QString base = document->Path();
        if (document->IsUntitled())
            base = fallback.isEmpty() ? QString() : QDir(fallback).filePath(document->Name());
        const QString copy = base.isEmpty() ? QString() : QFile::decodeName(QByteArray::fromStdString(FreeRecoveryName(QFile::encodeName(base).toStdString())));
        QString error;
        const bool written = !copy.isEmpty() && document->WriteCopy(copy, error);
        lines << document->Name() + u'\t' + (written ? copy : QString());
    }
    call.result = K(lines.join(u'\n'));
    return kKWDone;
}

int32_t SetFocus(const KWCommandCall&, CEditDocument& document) {
    Documents().Activate(&document, true);
    return kKWDone;
}

int32_t GetOpenFile(const KWCommandCall& call) {
    QStringList files;
    if (HasSwitch(call, u"/All")) {
        for (CEditDocument* document : Documents().All())
            if (!document->IsUntitled())
                files << document->Path();
    } else if (CEditDocument* document = Documents().Active(); document != nullptr && !document->IsUntitled()) {
        files << document->Path();
    }
    call.result = K(files.join(u'\n'));
    return kKWDone;
}

int32_t GetModifiedFile(const KWCommandCall& call) {
    QStringList files;
    for (CEditDocument* document : Documents().All())
        if (document->isModified())
            files << document->Name();
    call.result = K(files.join(u'\n'));
    return kKWDone;
}

int32_t GetText(const KWCommandCall& call, CEditDocument& document) {
    call.result = K(document.text());
    return kKWDone;
}

int32_t InsertText(const KWCommandCall& call, CEditDocument& document) {
    if (document.isReadOnly())
        return Refuse(call, u"Editor_Read_Only", document.Path());
    int line = 0, index = 0;
    const QString text = Rest(call);
    document.getCursorPosition(&line, &index);
    document.insert(text);
    // The cursor goes after what was inserted, as typing leaves it.
    document.SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                            document.positionFromLineIndex(line, index) + int(text.toUtf8().size()));
    return kKWDone;
}

// The Edit menu's plain actions on the current document.
template <void (QsciScintilla::*action)()>
int32_t EditAction(const KWCommandCall&, CEditDocument& document) {
    (document.*action)();
    return kKWDone;
}

int32_t SelectAll(const KWCommandCall&, CEditDocument& document) {
    document.selectAll(true);
    return kKWDone;
}

// "/GoToLine,<line>"; without a line, a small dialog asks for it and goes there when answered (the
// command does not wait: a console has nobody to answer).
int32_t GoToLine(const KWCommandCall& call, CEditDocument& document) {
    if (*call.Token(1) == 0) {
        int current = 0, index = 0;
        document.getCursorPosition(&current, &index);
        auto* dialog = new QInputDialog(&document);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(TranslatedText(u"Editor_GoToLine_Caption"));
        dialog->setLabelText(TranslatedText(u"Editor_GoToLine_Prompt"));
        dialog->setInputMode(QInputDialog::IntInput);
        dialog->setIntRange(1, std::max(1, document.lines()));
        dialog->setIntValue(current + 1);
        QObject::connect(dialog, &QInputDialog::intValueSelected, &document, [document = &document](int line) { document->GoToLine(line, false); });
        dialog->open();
        return kKWDone;
    }
    bool bad = false;
    const int line = call.tokens.GetTokenInt(1, 10, 0, &bad);
    if (bad || line < 1)
        return Refuse(call, u"Editor_Bad_Line", Q(call.Token(1)));
    document.GoToLine(line, false);
    return kKWDone;
}

// The words of /Find and /Replace after the form: the switches "/MatchCase = T", "/WordOnly = T",
// "/Regex = T", "/BackWard = T" (F or nothing: off) and "/All" anywhere, the result window's
// "SearchResult<n>/S" ignored, the rest in order, quotes taken away.
struct KWFindWords {
    KWFindRequest request;
    QStringList words;
    bool all = false;
};

KWFindWords ReadFindWords(const KWCommandCall& call) {
    KWFindWords read;
    for (int i = 1; i < call.Count(); ++i) {
        const QString word = Q(TrimBlanks(call.Token(i)));
        const auto flag = [&](const char16_t* name, bool& value) {
            if (!word.startsWith(Q(name), Qt::CaseInsensitive) || !word.contains(u'='))
                return false;
            value = word.section(u'=', 1).trimmed().startsWith(u'T', Qt::CaseInsensitive);
            return true;
        };
        KWFindRequest& request = read.request;
        if (flag(u"/MatchCase", request.matchCase) || flag(u"/WordOnly", request.wholeWord) || flag(u"/Regex", request.regex) ||
            flag(u"/BackWard", request.backward) || word.startsWith(QStringLiteral("SearchResult"), Qt::CaseInsensitive))
            continue;
        if (word.compare(QStringLiteral("/All"), Qt::CaseInsensitive) == 0)
            read.all = true;
        else
            read.words << Q(WithoutQuotes(TrimBlanks(call.Token(i))));
    }
    return read;
}

// "/Find,[<switches>,]<text>": the text may hold commas. Without a text, the find dialog.
int32_t Find(const KWCommandCall& call, CEditDocument& document) {
    KWFindWords read = ReadFindWords(call);
    read.request.text = read.words.join(u',');
    if (read.request.text.isEmpty()) {
        Editor()->FindDialog().ShowFor(false);
        return kKWDone;
    }
    if (!FindIn(document, read.request))
        return Refuse(call, u"Editor_Not_Found", read.request.text);
    return kKWDone;
}

// "/Replace,<text>,<with>[,/All][,<switches>]" (an empty <with> as ""); the number replaced. Without a
// text, the replace dialog.
int32_t Replace(const KWCommandCall& call, CEditDocument& document) {
    KWFindWords read = ReadFindWords(call);
    if (read.words.isEmpty() || (read.words.size() == 1 && read.words.front().isEmpty())) {
        Editor()->FindDialog().ShowFor(true);
        return kKWDone;
    }
    if (read.words.size() != 2 || read.words.front().isEmpty())
        return Refuse(call, u"Editor_Replace_Missing");
    read.request.text = read.words[0];
    read.request.replacement = read.words[1];
    const int replaced = read.all ? ReplaceAllIn(document, read.request) : ReplaceNextIn(document, read.request);
    if (replaced == 0)
        return Refuse(call, u"Editor_Not_Found", read.request.text);
    call.result.AppendInt(replaced);
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/New", KWWhere::First, &New},
    {u"/Open", KWWhere::First, &OpenChosen},
    {u"/OpenFile", KWWhere::First, &OpenFile},
    {u"/JumpToWord", KWWhere::First, &JumpToLine},
    {u"/JumpToBuildInfoLine", KWWhere::First, &JumpToLine},
    {u"/Save", KWWhere::First, &OnTarget<&SaveForm>},
    {u"/SaveAs", KWWhere::First, &OnActive<&SaveAsForm>},
    {u"/SaveAll", KWWhere::First, &SaveAll},
    {u"/Close", KWWhere::First, &OnTarget<&Close>},
    {u"/CloseAll", KWWhere::First, &CloseAll},
    {u"/CloseQuery", KWWhere::First, &CloseQuery},
    {u"/SaveRecoveryCopies", KWWhere::First, &SaveRecoveryCopies},
    {u"/SetFocus", KWWhere::First, &OnActive<&SetFocus>},
    {u"/GetOpenFile", KWWhere::First, &GetOpenFile},
    {u"/GetModifiedFile", KWWhere::First, &GetModifiedFile},
    {u"/GetText", KWWhere::First, &OnTarget<&GetText>},
    {u"/InsertText", KWWhere::First, &OnActive<&InsertText>},
    {u"/Undo", KWWhere::First, &OnActive<&EditAction<&QsciScintilla::undo>>},
    {u"/Redo", KWWhere::First, &OnActive<&EditAction<&QsciScintilla::redo>>},
    {u"/Cut", KWWhere::First, &OnActive<&EditAction<&QsciScintilla::cut>>},
    {u"/Copy", KWWhere::First, &OnActive<&EditAction<&QsciScintilla::copy>>},
    {u"/Paste", KWWhere::First, &OnActive<&EditAction<&QsciScintilla::paste>>},
    {u"/SelectAll", KWWhere::First, &OnActive<&SelectAll>},
    {u"/GoToLine", KWWhere::First, &OnActive<&GoToLine>},
    {u"/Find", KWWhere::First, &OnActive<&Find>},
    {u"/Replace", KWWhere::First, &OnActive<&Replace>},
    {u"/ToggleBreak", KWWhere::First, &ToggleBreakForm},
    {u"/GetMarks", KWWhere::First, &GetMarksForm},
    {u"/ShowDisasmWin", KWWhere::First, &ShowDisasmWinForm},
};
constexpr KWCommandTable kTable{kForms, nullptr, 0, true};

} // namespace

QString AbsoluteFileName(const QString& file, int32_t projectId) {
    if (file.isEmpty() || QDir::isAbsolutePath(file))
        return QDir::cleanPath(file);
    const CKWDBAccess& db = KWDatabase();
    QString folder = Q(db.GetStr(db.ProjectTop(u"GetCurrentDBProjTop", projectId), u"ProjDir").View());
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return QDir::cleanPath(QDir(folder).absoluteFilePath(file));
}

CEditDocument* OpenDocument(const QString& path, int32_t projectId, bool focus, QString& error) {
    return Open(path, projectId, focus, error);
}

int32_t KWEditorCommand(const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    if (Editor() == nullptr)
        return kKWUnknown;
    return KWDispatch(kTable, arguments, result, projectId, requester);
}

bool MayCloseDocument(CEditDocument& document) { return AskBeforeClose(document) == KWCloseAnswer::Close; }

void FollowSourceChange(const char16_t* arguments, int32_t projectId) {
    if (Editor() == nullptr || arguments == nullptr)
        return;
    const CKWTokenList tokens(arguments, 0, u',');
    const bool encoding = EqualsNoCase(tokens.GetToken(0), u"/ChangeEncode");
    if (!encoding && !EqualsNoCase(tokens.GetToken(0), u"/ChangeLineEnd"))
        return;
    const QString path = AbsoluteFileName(Q(WithoutQuotes(TrimBlanks(tokens.GetToken(1)))), projectId);
    CEditDocument* document = Documents().Find(path);
    if (document == nullptr)
        return;
    const CKWStr quoted = KWQuoted(path.toStdU16String());
    if (encoding) {
        CKWStr bom;
        SendForResult(Editor(), u"KWFileEncode", (CKWStr(u"/GetBOM,") += quoted.View()).c_str(), &bom, projectId);
        const int32_t number = EncodingOf(path, projectId);
        int line = 0, index = 0;
        document->getCursorPosition(&line, &index);
        QString error;
        if (!document->isModified() && document->Load(path, number, error))
            document->GoToLine(line + 1, false); // where the reader was
        else
            document->SetEncoding(number, Equals(bom.c_str(), u"1"));
        return;
    }
    CKWStr lineEnd;
    SendForResult(Editor(), u"KWFileEncode", (CKWStr(u"/GetLF,") += quoted.View()).c_str(), &lineEnd, projectId);
    document->SetLineEnds(Q(lineEnd.View()));
}
