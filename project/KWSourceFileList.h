// The project record's copy of its source files: the entries of MakeEnv\SrcFileList in list order,
// found by psid, by entry key and by absolute name without a scan.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct KWSourceFile {
    int32_t psid = 0;
    int32_t dsid = 0;     // the entry's key
    int32_t folderId = 0; // the logical folder holding it
    CKWStr folder;        // the folder part as stored: "./", "./sub/", "../lib/", "$(Macro)/", "/abs/"
    CKWStr name;          // file name with extension
    int32_t encoding = -1; // the shared encoding record of its path; -1: none yet

    CKWStr FullName() const {
        CKWStr full = folder;
        full += name.View();
        return full;
    }
};

struct KWSourceFileList {
    std::vector<KWSourceFile> files;
    std::unordered_map<int32_t, std::size_t> byPsid;
    std::unordered_map<int32_t, std::size_t> byDsid;
    std::unordered_map<std::u16string, std::size_t> byAbsolute;
    std::map<std::u16string, int> extensions; // lower-case extension with its dot -> files using it
};
