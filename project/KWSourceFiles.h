// A project's source files and logical folders on its record and its key: the entries of
// MakeEnv\SrcFileList (one sub-key per file, named by its psid), the folder tree below
// MakeEnv\View\CustomView with its two roots, file classification, and the psid counter they share.
// Names are stored relative to the project folder where possible ("./", "./sub/", "../lib/"); a file
// given by name is found by its absolute form. Changes hold the project manager's lock.
#pragma once

#include "KWProjectManager.h"

#include "core/KWStr.h"

#include <optional>
#include <string_view>
#include <vector>

// How a file is built: its "FileType" and "BldTarget" ("true", "false" or empty).
struct KWFileClass {
    CKWStr type;
    CKWStr buildTarget;
    bool IsBuildTarget() const { return buildTarget.View() == u"true"; }
};

// From the extension, or from the type given (/Type=) when there is one.
KWFileClass ClassifyFile(std::u16string_view name, std::u16string_view givenType);

// Whether the system takes the name: no component over 255 bytes, the whole within 4,095 bytes.
bool FitsTheFileSystem(const CKWStr& absolute);

class CKWSourceFiles {
public:
    static constexpr char16_t kSourceRoot[] = u"Bld_SrcFiles";
    static constexpr char16_t kOtherRoot[] = u"Bld_OtherFiles";

    explicit CKWSourceFiles(CKWProjectRecord& record) : m_record(record) {}

    // Reads the entries of the project key into the record.
    void Load();
    // The look-ups again, after the project folder or a path macro changed.
    void Reindex();

    // The absolute form of a stored or given name; nothing when it cannot be made absolute.
    std::optional<CKWStr> Absolute(std::u16string_view name) const;
    // The form stored for a name: macros expanded once, relative to the project folder where possible.
    CKWStr StoredForm(std::u16string_view name) const;
    CKWStr AbsoluteOf(const KWSourceFile& file) const;

    const KWSourceFile* ByName(std::u16string_view name) const;
    const KWSourceFile* ByPsid(int32_t psid) const;
    const KWSourceFile* ByDsid(int32_t dsid) const;
    const std::vector<KWSourceFile>& Files() const { return m_record.sourceFiles.files; }
    KWFileClass ClassOf(const KWSourceFile& file) const;

    // A new entry for the stored name (folder part and file name) in the folder; its psid is the next.
    const KWSourceFile& Add(const CKWStr& stored, int32_t folderId, std::u16string_view givenType);
    void Remove(const std::vector<int32_t>& psids);
    // MakeEnv\SrcFileList emptied.
    void RemoveAll();
    // The entry takes a new stored name and is classified again.
    void Rename(int32_t psid, const CKWStr& stored, std::u16string_view givenType);
    void MoveToFolder(int32_t psid, int32_t folderId);
    // The entry goes just before another one (the order a folder shows unsorted); false when either is
    // missing.
    bool MoveBefore(int32_t psid, int32_t beforePsid);
    // Every entry, or those of the given folders.
    std::vector<int32_t> PsidsIn(const std::vector<int32_t>& folderIds) const;
    // Relative folder parts taken from oldFolder to newFolder (macro and absolute ones stay).
    void ChangeProjectFolder(const CKWStr& oldFolder, const CKWStr& newFolder);

    // "MaxFileId" + 1, past every id a file or folder has already; "MaxFileId" becomes it.
    int32_t NextPsid();

    // --- Logical folders ---
    // The two roots, made when missing; answers the source-file root's key.
    int32_t EnsureRoots();
    int32_t RootKey(bool other);
    // The folder key of an id (a root or a sub-folder); 0 when none.
    int32_t FolderKey(int32_t folderId) const;
    // The folder whose "Title" is name (the first found, roots included); 0 when none.
    int32_t FolderNamed(std::u16string_view name) const;
    int32_t FolderIdOf(int32_t folderKey) const;
    bool IsRoot(int32_t folderKey) const;
    // A sub-folder of parent with title; answers its key.
    int32_t AddFolder(int32_t parentKey, const CKWStr& title);
    // The folder and every folder below it, by id.
    std::vector<int32_t> FolderIdsBelow(int32_t folderKey) const;
    // Whether key lies at or below ancestor.
    bool IsAtOrBelow(int32_t key, int32_t ancestor) const;

    // The files' encoding records from the values stored in their entries ("Encode", "EncodeNum", "BOM",
    // "CRLF"), for entries that have none yet.
    void LoadEncodings();

private:
    void Index(std::size_t position);
    // Also binds the entry to the encoding record of its absolute name: the one it has (which then
    // follows the name) or one made earlier for that name.
    void Index(std::size_t position, std::u16string absolute);
    int32_t CustomViewKey(bool create) const;

    CKWProjectRecord& m_record;
};

// The absolute name of the project's source file that name (relative to the project folder, or
// absolute) names; nothing when the project has no such file.
std::optional<CKWStr> FindSourceFile(CKWProjectRecord& record, const CKWStr& name);
