/*
 * Decides, remembers and applies the encoding of each file. Defaults live in the database under
 * the application root. Per-file records live in the open project's list, or in an application
 * list when none is open, and are touched only under the project manager's lock. Obtain and Set
 * make records, and Set also writes them to every bound entry. ReadText decodes a file with its
 * record or the default and keeps the result in the text cache, keyed by the file's stamp. The
 * GetFileText callback resolves a name and hands the text to database callers.
 */
#include "KWFileEncodings.h"

#include "KWEncodingDetect.h"
#include "KWEncodingNames.h"
#include "KWProjectManager.h"
#include "KWSourceFiles.h"
#include "KWTextCache.h"
#include "KWTextDecode.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <span>

namespace kwfileencode {

namespace {

// Counts every attempt to read a whole file, failed ones included. It is atomic because reads run
// outside the project lock.
std::atomic<int64_t> g_fileReads{0};

const CKWDBAccess& Db() { return KWDatabase(); }

// The application's records, for requests made while no project is open.
KWEncodingRecords& ApplicationRecords() {
    // Made on first call and shared by every request that has no project; RecordsOf reaches it
    // only under the project lock.
    static KWEncodingRecords records;
    return records;
}

// The lock is held.
KWEncodingRecords& RecordsOf(CKWProjectRecord* project) { return project != nullptr ? project->encodings : ApplicationRecords(); }

// Name and number are both stored so that ReadDefault's FromStored can recover either one.
void WriteDefault(int32_t key, const KWEncodingDefault& value) {
    Db().SetValue(key, u"DefaultEncodeType", value.automatic ? u"auto" : u"fix");
    Db().SetValue(key, u"DefaultEncodeName", kwencoding::NameOf(value.number).c_str());
    Db().SetInt(key, u"DefaultEncodeNumber", value.number);
    Db().SetInt(key, u"DefaultBOM", value.bom ? 1 : 0);
    Db().SetValue(key, u"DefaultLF", value.lineEnd.c_str());
}

std::optional<KWEncodingDefault> ReadDefault(int32_t key) {
    const CKWStr type = Db().GetStr(key, u"DefaultEncodeType");
    // Any other type, including an empty one, means no default is stored at this key.
    if (!EqualsNoCase(type.c_str(), u"auto") && !EqualsNoCase(type.c_str(), u"fix"))
        return std::nullopt;
    KWEncodingDefault value;
    value.automatic = EqualsNoCase(type.c_str(), u"auto");
    value.number = kwencoding::FromStored(Db().GetStr(key, u"DefaultEncodeNumber").View(), Db().GetStr(key, u"DefaultEncodeName").View());
    // An encoding named neither by its number nor by its name rejects the whole default rather
    // than half of it.
    if (value.number < 0)
        return std::nullopt;
    value.bom = Db().GetStr(key, u"DefaultBOM").View() == u"1";
    value.lineEnd = Db().GetStr(key, u"DefaultLF");
    return value;
}

struct FileStamp {
    int64_t modified = 0;
    int64_t size = 0;
};

std::optional<FileStamp> StampOf(const CKWStr& path) {
    struct stat info {};
    // Anything but a regular file, such as a directory, gives no stamp, so ReadText fails before
    // reading.
    if (::stat(path.ToUtf8().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // The modification time is in nanoseconds, so 1.5 s becomes 1500000000; together with the size
    // it is the cache stamp.
    return FileStamp{int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, int64_t(info.st_size)};
}

std::optional<std::string> ReadBytes(const CKWStr& path) {
    std::string bytes;
    ++g_fileReads;
    if (!ReadWholeFile(path.ToUtf8(), bytes))
        return std::nullopt;
    return bytes;
}

std::span<const uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The encoding of a file without a record: detected with the default number as the hint when the
// default is automatic, else the default number (and whether the file starts with a byte order mark).
KWDetectedEncoding EncodingWithoutRecord(std::span<const uint8_t> bytes, const KWEncodingDefault& fallback) {
    if (fallback.automatic)
        return DetectEncoding(bytes, fallback.number);
    // A fixed default is taken as it is; only the presence of a byte order mark is looked at, and
    // DetectEncoding is not called.
    return {fallback.number, FindByteOrderMark(bytes).length > 0};
}

// The entries of the project that name the record's file take it (entries bound already keep theirs).
// The lock is held.
void BindEntries(CKWProjectRecord& project, int32_t index) {
    const KWEncodingRecord& record = project.encodings.records[std::size_t(index)];
    const std::u16string_view path = record.path.View();
    // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::u16string_view fileName = path.substr(path.rfind(u'/') + 1);
    CKWSourceFiles files(project);
    // Comparing the plain name first avoids building an absolute name for most entries; only
    // unbound entries (encoding below 0) are touched.
    for (KWSourceFile& file : project.sourceFiles.files)
        if (file.encoding < 0 && file.name.View() == fileName && files.AbsoluteOf(file).View() == path)
            file.encoding = index;
}

// The record of path in records, made from values when it has none; answers its position. The lock is
// held.
int32_t Insert(CKWProjectRecord* project, const KWEncodingRecord& values) {
    KWEncodingRecords& records = RecordsOf(project);
    // A known path keeps its record and these values are ignored; Set overwrites it afterwards.
    if (const auto known = records.byPath.find(values.path.Text()); known != records.byPath.end())
        return known->second;
    const int32_t index = int32_t(records.records.size());
    records.records.push_back(values);
    // The position is the record's index in the vector, and bound entries store that same number
    // as their encoding.
    records.byPath.emplace(values.path.Text(), index);
    if (project != nullptr)
        BindEntries(*project, index);
    return index;
}

} // namespace

// A missing or invalid stored default gives a value-initialized KWEncodingDefault.
KWEncodingDefault Default() { return ReadDefault(Db().Root(KWRoot::App)).value_or(KWEncodingDefault{}); }

void SetDefault(const KWEncodingDefault& value) {
    WriteDefault(Db().Root(KWRoot::App), value);
    // The same values go to the customize key, which ApplyStartupDefault reads before the startup
    // text.
    WriteDefault(Db().GetKeyId(u"\\DB_Customize\\DefaultEncode", true), value);
}

CKWStr DescribeDefault(const KWEncodingDefault& value) {
    // An automatic SJIS default with a BOM and CRLF gives "auto,SJIS,BOM,CRLF", the form
    // ParseDefault reads back.
    CKWStr text(value.automatic ? u"auto," : u"fix,");
    text += kwencoding::NameOf(value.number).View();
    if (value.bom)
        text += u",BOM";
    if (!value.lineEnd.IsEmpty()) {
        text += u",";
        text += value.lineEnd.View();
    }
    return text;
}

std::optional<KWEncodingDefault> ParseDefault(std::u16string_view text) {
    const CKWStr copy(text);
    const CKWTokenList words(copy.c_str(), 0, u',');
    KWEncodingDefault value;
    bool typed = false, encoded = false;
    for (int i = 0; i < words.Count(); ++i) {
        std::u16string_view word = TrimBlanks(words.GetToken(i));
        // A leading slash is dropped, so "/auto" counts as "auto".
        if (word.starts_with(u'/'))
            word.remove_prefix(1);
        const CKWStr plain(word);
        if (EqualsNoCase(plain.c_str(), u"auto") || EqualsNoCase(plain.c_str(), u"fix")) {
            value.automatic = EqualsNoCase(plain.c_str(), u"auto");
            typed = true;
        } else if (EqualsNoCase(plain.c_str(), u"BOM")) {
            value.bom = true;
        } else if (EqualsNoCase(plain.c_str(), u"CRLF") || EqualsNoCase(plain.c_str(), u"CR") || EqualsNoCase(plain.c_str(), u"LF")) {
            value.lineEnd = EqualsNoCase(plain.c_str(), u"CRLF") ? u"CRLF" : EqualsNoCase(plain.c_str(), u"CR") ? u"CR" : u"LF";
        } else if (!word.empty()) {
            // Any other nonblank word is an encoding name or number: "fix,UTF8,LF" gives fixed
            // 65001 with LF, while an unknown word or a second encoding ("auto,SJIS,UTF8") rejects
            // the whole text.
            value.number = kwencoding::Parse(word);
            if (value.number < 0 || encoded)
                return std::nullopt;
            encoded = true;
        }
    }
    // A type and an encoding are both required; the BOM and the line end are optional.
    if (!typed || !encoded)
        return std::nullopt;
    return value;
}

void ApplyStartupDefault(std::u16string_view startupText) {
    const int32_t customized = Db().GetKeyId(u"\\DB_Customize\\DefaultEncode");
    std::optional<KWEncodingDefault> value = customized != 0 ? ReadDefault(customized) : std::nullopt;
    if (!value)
        value = ParseDefault(startupText);
    // When neither source gives a value, a value-initialized default is written, so the
    // application root always ends up with one.
    WriteDefault(Db().Root(KWRoot::App), value.value_or(KWEncodingDefault{}));
}

std::optional<CKWStr> ResolveName(int32_t projectId, std::u16string_view name) {
    // Trimming, then stripping quotes, then trimming again turns ' "a.c" ' into a.c.
    name = TrimBlanks(WithoutQuotes(TrimBlanks(name)));
    if (name.empty())
        return std::nullopt;
    {
        std::lock_guard lock(CKWProjectManager::Instance().Lock());
        // With the project open, its source-file list resolves the name; the inner scope releases
        // the lock before any filesystem work.
        if (CKWProjectRecord* project = CKWProjectManager::Instance().Find(projectId))
            return CKWSourceFiles(*project).Absolute(name);
    }
    const CKWStr slashed = kwpath::WithSlashes(name);
    if (kwpath::IsAbsolute(slashed.View()))
        return kwpath::Normalized(slashed.View());
    char folder[4096];
    // A relative name with no project is taken against the working directory; a directory too long
    // for the buffer gives nothing.
    if (::getcwd(folder, sizeof folder) == nullptr)
        return std::nullopt;
    const auto combined = kwpath::Combine(CKWStr::FromUtf8(folder).View(), slashed.View());
    return combined ? std::optional(kwpath::Normalized(combined->View())) : std::nullopt;
}

std::optional<KWEncodingRecord> Existing(int32_t projectId, const CKWStr& path) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const KWEncodingRecords& records = RecordsOf(CKWProjectManager::Instance().Find(projectId));
    const auto known = records.byPath.find(path.Text());
    // The record is copied out, so the caller can keep it after the lock is released.
    return known != records.byPath.end() ? std::optional(records.records[std::size_t(known->second)]) : std::nullopt;
}

std::optional<KWEncodingRecord> Obtain(int32_t projectId, const CKWStr& path) {
    if (auto known = Existing(projectId, path))
        return known;
    // The read and the detection run outside the lock. If another caller inserts the same path
    // meanwhile, Insert answers that record and this detection is dropped.
    const std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    const KWDetectedEncoding found = EncodingWithoutRecord(AsBytes(*bytes), Default());
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    CKWProjectRecord* project = CKWProjectManager::Instance().Find(projectId);
    // The line end is not detected and stays empty.
    const int32_t index = Insert(project, {path, found.number, found.bom, {}});
    return RecordsOf(project).records[std::size_t(index)];
}

KWEncodingChange Set(int32_t projectId, const KWEncodingRecord& values) {
    KWEncodingChange change;
    {
        std::lock_guard lock(CKWProjectManager::Instance().Lock());
        CKWProjectRecord* project = CKWProjectManager::Instance().Find(projectId);
        KWEncodingRecords& records = RecordsOf(project);
        // This has to be found before Insert, which would make the record and leave it always
        // present.
        const bool made = !records.byPath.contains(values.path.Text());
        const int32_t index = Insert(project, values);
        KWEncodingRecord& record = records.records[std::size_t(index)];
        // A new record reports both parts changed; for a known one, the old values are compared
        // before the assignment below replaces them.
        change.encoding = made || record.number != values.number || record.bom != values.bom;
        change.lineEnd = made || !(record.lineEnd == values.lineEnd);
        record = values;
        if (project != nullptr)
            for (const KWSourceFile& file : project->sourceFiles.files)
                if (file.encoding == index)
                    WriteEntryEncoding(file.dsid, values);
    }
    // The cache is dropped after the lock is released, so the next ReadText decodes again with the
    // new encoding.
    CKWTextCache::Instance().Drop(values.path.Text());
    return change;
}

std::optional<KWFileText> ReadText(int32_t projectId, const CKWStr& path) {
    const std::optional<FileStamp> file = StampOf(path);
    if (!file)
        return std::nullopt;
    const std::optional<KWEncodingRecord> record = Existing(projectId, path);
    const KWEncodingDefault fallback = Default();
    // A wanted value of -1 means detect with the hint. Both values are part of the stamp, so a
    // changed record or default misses the cache.
    KWTextStamp stamp{file->modified, file->size, -1, 0};
    if (record)
        stamp.wanted = record->number;
    else if (!fallback.automatic)
        stamp.wanted = fallback.number;
    else
        stamp.hint = fallback.number;
    CKWTextCache& cache = CKWTextCache::Instance();
    if (auto cached = cache.Find(path.Text(), stamp))
        return KWFileText{cached->text, cached->number};
    const std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    // A file without a record is detected on each cache miss, and no record is made from the
    // result.
    const int32_t number = stamp.wanted >= 0 ? stamp.wanted : DetectEncoding(AsBytes(*bytes), stamp.hint).number;
    // The decoded text sits behind a shared pointer, so the cache and the caller hold the same
    // string.
    KWFileText text{std::make_shared<const std::u16string>(DecodeText(AsBytes(*bytes), number)), number};
    cache.Store(path.Text(), stamp, {text.text, text.number});
    return text;
}

int64_t FileReads() { return g_fileReads.load(); }

namespace {

int32_t GetFileTextCallback(const char16_t* path, int32_t projectId, CKWStr* text) {
    // The text is cleared first, so every failure leaves it empty and answers -10: a null or
    // unresolvable name, a missing file or a failed read.
    if (text != nullptr)
        text->Clear();
    const std::optional<CKWStr> file = path != nullptr ? ResolveName(projectId, path) : std::nullopt;
    const std::optional<KWFileText> read = file ? ReadText(projectId, *file) : std::nullopt;
    if (!read)
        return -10;
    if (text != nullptr)
        *text = CKWStr(std::u16string_view(*read->text));
    return read->number;
}

} // namespace

void RegisterCallbacks() { Db().OfferCallback<KWGetFileTextProc>(u"GetFileText", &GetFileTextCallback); }

} // namespace kwfileencode
