// What the project tree knows of one of its nodes: which kind of node it is, the project it belongs to
// (id, name, key), the logical folder it is or lies in, and for a file entry its psid and names. Built
// from the database each time it is asked for, so a node whose key is gone describes nothing.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>

struct CKWProjectRecord;

enum class KWProjectNodeKind { None, Group, Project, Target, Exe, MakeFile, Root, Folder, Layer, File };

// The kind a node type of the tree's definition names ("group", "project", "target", "exe",
// "makefile", "root", "folder", "layer", "file"; case ignored); None for any other.
KWProjectNodeKind ProjectNodeKindOf(std::u16string_view typeName);

struct KWProjectNode {
    KWProjectNodeKind kind = KWProjectNodeKind::None;
    int32_t key = 0; // 0 for a node without a key (group, target, executable, a layer)
    CKWProjectRecord* project = nullptr;
    int32_t projectId = 0;
    int32_t projectKey = 0;
    CKWStr projectName;
    // The folder node itself (root or folder), or the folder a file lies in.
    int32_t folderKey = 0;
    int32_t folderId = 0;
    bool other = false; // below the other files' root
    // File entries.
    int32_t psid = 0;
    CKWStr fileName, filePath; // as stored: "main.c", "./src/"
    CKWStr absolute;
    // Make file entries: "MakeFileName".
    CKWStr makeFileName;

    bool IsFileEntry() const { return kind == KWProjectNodeKind::File && psid > 0 && !absolute.IsEmpty(); }
    bool IsFolderNode() const { return kind == KWProjectNodeKind::Root || kind == KWProjectNodeKind::Folder; }
    bool InProject() const { return project != nullptr; }
};

// The node of a key below \DB_Proj: a project key, a make file entry, a root or folder of
// MakeEnv\View\CustomView or a file entry of MakeEnv\SrcFileList; kind None for anything else.
KWProjectNode DescribeProjectKey(int32_t key);

// A node of the tree by its type's name and key; a node without a key takes its project from the
// nearest ancestor that has one. The kind comes from the type's name when it names one, else from
// the key's place.
KWProjectNode DescribeTreeNode(std::u16string_view typeName, int32_t key, int32_t ancestorKey);

// The record whose project key is key or lies above it; null when none.
CKWProjectRecord* ProjectRecordOfKey(int32_t key);
