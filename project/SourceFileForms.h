// What the forms of KWPrjSrcFile share: the project a line acts on, the file it names, the words that
// are no options, and the messages to the build side (notifications, makefile requests, the library
// list). The file forms live in PrjSrcFileCommand.cpp, the logical-folder forms in
// LogicalFolderForms.cpp.
#pragma once

#include "KWSourceFiles.h"

#include "services/KWCommandKit.h"

#include <vector>

namespace kwsource {

// The project of "<prefix><id>" (/ProjId= unless told otherwise), else the request's (0: the current).
CKWProjectRecord* ProjectOf(const KWCommandCall& call, const char16_t* prefix = u"/ProjId=");
// The value of "<prefix><number>"; nothing when absent or no number.
std::optional<int32_t> NumberOption(const KWCommandCall& call, const char16_t* prefix);
// The words that are neither forms nor options, quotes taken off, in order.
std::vector<CKWStr> Words(const KWCommandCall& call);
// The file named by /Psid=, /Dsid= (or /DB=) or the first word; null when none.
const KWSourceFile* FileOf(const CKWSourceFiles& files, const KWCommandCall& call);

// KWNotifyChangeProjectSrc "<form>" + the full names in quotation marks joined by " && ".
void NotifyChange(const CKWProjectRecord& record, const char16_t* form, const std::vector<CKWStr>& names);
void SendMakefile(const CKWProjectRecord& record, const char16_t* arguments);
// Whether the file is a library by its extension (the standard extensions of the type Library).
bool IsLibrary(const CKWStr& name);
// The build component's library list with names added and removed.
void ChangeLibraryList(const CKWProjectRecord& record, const std::vector<CKWStr>& added, const std::vector<CKWStr>& removed);

// Takes files out of the project, telling the build side; answers how many went.
int RemoveFiles(CKWProjectRecord& record, const std::vector<int32_t>& psids);
// Moves a file into another project's folder: out of the source (as a delete), into the destination
// with a name relative to its folder (as an add). False when the destination has it already.
bool TransferFile(CKWProjectRecord& source, int32_t psid, CKWProjectRecord& destination, int32_t folderId);

int32_t AddLogicalFolder(const KWCommandCall& call);
int32_t DeleteLogicalFolder(const KWCommandCall& call);
int32_t RenameLogicalFolder(const KWCommandCall& call);
int32_t MoveLogicalFolder(const KWCommandCall& call);
int32_t ChangeLogicalFolder(const KWCommandCall& call);
int32_t GetLogicalFolderName(const KWCommandCall& call);

} // namespace kwsource
