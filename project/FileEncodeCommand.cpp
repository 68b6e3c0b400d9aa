// KWFileEncode: the default encoding, the files' encoding records, and files read as text. A file is
// named by /Psid= or /Dsid= (an entry of the request's project) or by its name, made absolute against
// that project. An unknown encoding, a file that cannot be read or an id that names no file answer -10.
#include "KWEncodingNames.h"
#include "KWFileEncodings.h"
#include "KWProjectManager.h"
#include "KWSourceFiles.h"
#include "KWTextCache.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "services/KWHandedTexts.h"
#include "services/KWHostSock.h"
#include "services/KWPath.h"
#include "services/KWStrDic.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>

namespace {

std::span<const KWSubCommand> Forms();

constexpr const char16_t* kSwitches[] = {u"/BOM", u"/CRLF", u"/CR", u"/LF"};
constexpr const char16_t* kPrefixes[] = {u"/Psid=", u"/Dsid="};

std::vector<CKWStr> Words(const KWCommandCall& call) { return PlainWords(call, {Forms(), kSwitches, kPrefixes}); }

int32_t Refuse(const KWCommandCall& call, const char16_t* message, std::u16string_view subject) {
    call.result = CKWStrDic::Instance().Translate(message);
    call.result += u" ";
    call.result += subject;
    return kKWRefused;
}

// The line end a line's switches choose; empty for none.
CKWStr LineEndOf(const KWCommandCall& call) {
    for (const char16_t* word : {u"/CRLF", u"/CR", u"/LF"})
        if (HasWord(call, word))
            return CKWStr(word + 1);
    return {};
}

// The absolute name of the file the line names: an entry by /Psid= or /Dsid=, else the first word.
std::optional<CKWStr> FileOf(const KWCommandCall& call) {
    const CKWStr psid = OptionValue(call, u"/Psid=");
    const CKWStr dsid = OptionValue(call, u"/Dsid=");
    if (psid.IsEmpty() && dsid.IsEmpty()) {
        const std::vector<CKWStr> words = Words(call);
        return words.empty() ? std::nullopt : kwfileencode::ResolveName(call.projectId, words.front().View());
    }
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    CKWProjectRecord* project = CKWProjectManager::Instance().Find(call.projectId);
    if (project == nullptr)
        return std::nullopt;
    const CKWSourceFiles files(*project);
    const int32_t id = ParseWholeNumber((psid.IsEmpty() ? dsid : psid).c_str(), 0, -1);
    const KWSourceFile* file = psid.IsEmpty() ? files.ByDsid(id) : files.ByPsid(id);
    return file != nullptr ? std::optional(files.AbsoluteOf(*file)) : std::nullopt;
}

bool IsProjectFile(int32_t projectId, const CKWStr& file) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    CKWProjectRecord* project = CKWProjectManager::Instance().Find(projectId);
    return project != nullptr && CKWSourceFiles(*project).ByName(file.View()) != nullptr;
}

int32_t Default(const KWCommandCall& call) {
    if (call.Count() <= 1 || (call.Count() == 2 && TrimBlanks(call.Token(1)).empty())) {
        call.result = kwfileencode::DescribeDefault(kwfileencode::Default());
        return kKWDone;
    }
    const std::u16string_view rest = std::u16string_view(call.arguments).substr(std::u16string_view(call.arguments).find(u',') + 1);
    const std::optional<KWEncodingDefault> value = kwfileencode::ParseDefault(rest);
    if (!value)
        return Refuse(call, u"FileEncode_Unknown_Encoding", TrimBlanks(rest));
    kwfileencode::SetDefault(*value);
    return kKWDone;
}

// The file's record (made on first use), handed to answer.
template <typename Answer>
int32_t WithRecord(const KWCommandCall& call, Answer answer) {
    const std::optional<CKWStr> file = FileOf(call);
    if (!file)
        return kKWRefused;
    const std::optional<KWEncodingRecord> record = kwfileencode::Obtain(call.projectId, *file);
    if (!record)
        return Refuse(call, u"FileEncode_Cannot_Read", file->View());
    answer(call.result, *record);
    return kKWDone;
}

int32_t GetNumber(const KWCommandCall& call) {
    return WithRecord(call, [](CKWStr& result, const KWEncodingRecord& record) { result.AppendInt(record.number); });
}
int32_t GetName(const KWCommandCall& call) {
    return WithRecord(call, [](CKWStr& result, const KWEncodingRecord& record) { result = kwencoding::NameOf(record.number); });
}
int32_t GetBom(const KWCommandCall& call) {
    return WithRecord(call, [](CKWStr& result, const KWEncodingRecord& record) { result = record.bom ? u"1" : u"0"; });
}
int32_t GetLineEnd(const KWCommandCall& call) {
    return WithRecord(call, [](CKWStr& result, const KWEncodingRecord& record) { result = record.lineEnd; });
}

// Sets the record; the editor hears "/ChangeEncode" or "/ChangeLineEnd" with the file's name, to read
// the file again.
int32_t Set(const KWCommandCall& call) {
    const std::vector<CKWStr> words = Words(call);
    const bool byId = !OptionValue(call, u"/Psid=").IsEmpty();
    if (words.size() != (byId ? 1u : 2u))
        return kKWRefused;
    const int32_t number = kwencoding::Parse(words.back().View());
    if (number < 0)
        return Refuse(call, u"FileEncode_Unknown_Encoding", words.back().View());
    const std::optional<CKWStr> file = FileOf(call);
    if (!file)
        return kKWRefused;
    struct stat info {};
    if (::stat(file->ToUtf8().c_str(), &info) != 0 && OptionValue(call, u"/Psid=").IsEmpty() && !IsProjectFile(call.projectId, *file))
        return Refuse(call, u"FileEncode_Cannot_Read", file->View()); // a project's file may be made later
    const KWEncodingChange change = kwfileencode::Set(call.projectId, {*file, number, HasWord(call, u"/BOM"), LineEndOf(call)});
    for (const auto& [changed, form] : {std::pair{change.encoding, u"/ChangeEncode,\""}, {change.lineEnd, u"/ChangeLineEnd,\""}})
        if (changed) {
            CKWStr notice(form);
            notice += file->View();
            notice += u"\"";
            SendAsHost(u"KWNotifyChangeProjectSrc", notice.c_str(), nullptr, call.projectId);
        }
    return kKWDone;
}

// The value of the start-up file's "CodePageList" (its lines come as "CodePageList:<value>").
int32_t GetCodePageList(const KWCommandCall& call) {
    CKWStr lines;
    if (SendAsHost(u"KWStartupIni", u"/Get,CodePageList", &lines) != 0)
        return kKWRefused;
    std::u16string_view rest = lines.View();
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(u'\n'), rest.size());
        const std::u16string_view line = rest.substr(0, end);
        if (!call.result.IsEmpty())
            call.result += u"\n";
        call.result += line.substr(line.find(u':') == std::u16string_view::npos ? 0 : line.find(u':') + 1);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return kKWDone;
}

// The file as text; with a buffer, "<name>\n<text>" handed over by address.
template <bool pointer>
int32_t GetText(const KWCommandCall& call) {
    const std::optional<CKWStr> file = FileOf(call);
    if (!file)
        return kKWRefused;
    const std::optional<KWFileText> text = kwfileencode::ReadText(call.projectId, *file);
    if (!text)
        return Refuse(call, u"FileEncode_Cannot_Read", file->View());
    if constexpr (!pointer) {
        call.result = CKWStr(std::u16string_view(*text->text));
    } else {
        const std::u16string_view name = file->View();
        // The requester owns it, unless it only shows answers (the command window).
        char16_t* buffer = CKWHandedTexts::Instance().New(call.requester, name.size() + 1 + text->text->size() + 1);
        if (buffer == nullptr)
            return kKWRefused;
        char16_t* at = std::copy(name.begin(), name.end(), buffer);
        *at++ = u'\n';
        at = std::copy(text->text->begin(), text->text->end(), at);
        *at = u'\0';
        char address[2 + 2 * sizeof(void*) + 1];
        std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(buffer)));
        call.result = CKWStr::FromUtf8(address);
    }
    return kKWDone;
}

int32_t Reset(const KWCommandCall&) {
    CKWTextCache::Instance().Clear();
    return kKWDone;
}

// Whether two names reach one file: the same name, or (through links) the same device and inode.
bool SameFile(const CKWStr& a, const CKWStr& b) {
    if (kwpath::SamePath(a.View(), b.View()))
        return true;
    struct stat first {}, second {};
    return ::stat(a.ToUtf8().c_str(), &first) == 0 && ::stat(b.ToUtf8().c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Each byte as two upper-case hexadecimal digits and a blank, every 16th followed by CR LF instead.
// The dump replaces the output whole, so a failure leaves the old one as it was; the input is never
// the output.
int32_t GetHexFile(const KWCommandCall& call) {
    const std::vector<CKWStr> words = Words(call);
    if (words.size() != 2)
        return kKWRefused;
    const auto input = kwfileencode::ResolveName(call.projectId, words[0].View());
    const auto output = kwfileencode::ResolveName(call.projectId, words[1].View());
    if (!input || !output)
        return kKWRefused;
    if (SameFile(*input, *output))
        return Refuse(call, u"FileEncode_Dump_Over_Input", input->View());
    std::string bytes;
    if (!ReadWholeFile(input->ToUtf8(), bytes))
        return Refuse(call, u"FileEncode_Cannot_Read", input->View());
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string dump;
    dump.reserve(bytes.size() * 3 + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        dump += kDigits[byte >> 4];
        dump += kDigits[byte & 0xF];
        dump += (i + 1) % 16 == 0 ? "\r\n" : " ";
    }
    return ReplaceFile(output->ToUtf8(), dump) ? kKWDone : Refuse(call, u"FileEncode_Cannot_Write", output->View());
}

constexpr KWSubCommand kForms[] = {
    {u"/Default", KWWhere::First, &Default},           {u"/GetNumber", KWWhere::First, &GetNumber},
    {u"/GetName", KWWhere::First, &GetName},           {u"/GetBOM", KWWhere::First, &GetBom},
    {u"/GetLF", KWWhere::First, &GetLineEnd},          {u"/Set", KWWhere::First, &Set},
    {u"/GetCodePageList", KWWhere::First, &GetCodePageList}, {u"/GetTextPt", KWWhere::First, &GetText<true>},
    {u"/GetText", KWWhere::First, &GetText<false>},    {u"/Reset", KWWhere::First, &Reset},
    {u"/GetHexFile", KWWhere::First, &GetHexFile},
};
constexpr KWCommandTable kTable{kForms, nullptr, 0, true};

std::span<const KWSubCommand> Forms() { return kForms; }

} // namespace

int32_t KWFileEncodeCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
