// The staged programs and libraries look for libraries beside themselves and nowhere else: their
// search path is "$ORIGIN" only. An empty entry would make the loader look in the current folder.
#include "core/KWModuleFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;

template <typename T>
std::optional<T> ReadAt(const Bytes& file, uint64_t offset) {
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

struct SearchPaths {
    bool isElf = false;
    std::vector<std::string> entries; // DT_RUNPATH and DT_RPATH, as written
};

// Reads the dynamic section through the section headers: its string table is the section it links to.
SearchPaths ReadSearchPaths(const Bytes& file) {
    SearchPaths paths;
    const auto header = ReadAt<Elf64_Ehdr>(file, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        return paths;
    paths.isElf = true;
    auto section = [&](unsigned index) { return ReadAt<Elf64_Shdr>(file, header->e_shoff + uint64_t(index) * header->e_shentsize); };
    for (unsigned i = 0; i < header->e_shnum; ++i) {
        const auto dynamic = section(i);
        if (!dynamic || dynamic->sh_type != SHT_DYNAMIC)
            continue;
        const auto strings = section(dynamic->sh_link);
        if (!strings)
            continue;
        for (uint64_t at = dynamic->sh_offset; at + sizeof(Elf64_Dyn) <= dynamic->sh_offset + dynamic->sh_size;
             at += sizeof(Elf64_Dyn)) {
            const auto entry = ReadAt<Elf64_Dyn>(file, at);
            if (!entry || entry->d_tag == DT_NULL)
                break;
            if (entry->d_tag != DT_RUNPATH && entry->d_tag != DT_RPATH)
                continue;
            const uint64_t text = strings->sh_offset + entry->d_un.d_val;
            if (text < file.size())
                paths.entries.emplace_back(file.data() + text, strnlen(file.data() + text, file.size() - text));
        }
    }
    return paths;
}

TEST(StagedBinaries, SearchLibrariesBesideThemselvesOnly) {
    const QDir bin(QString::fromStdString(ProgramFolder()));
    int elfFiles = 0;
    for (const QString& name : bin.entryList(QDir::Files)) {
        std::ifstream in(bin.filePath(name).toStdString(), std::ios::binary | std::ios::ate);
        Bytes file(std::size_t(in.tellg()));
        in.seekg(0).read(file.data(), std::streamsize(file.size()));
        const SearchPaths paths = ReadSearchPaths(file);
        if (!paths.isElf)
            continue;
        ++elfFiles;
        EXPECT_EQ(paths.entries, std::vector<std::string>{"$ORIGIN"}) << name.toStdString();
    }
    EXPECT_GT(elfFiles, 0) << "no staged program or library in " << ProgramFolder();
}

// Every staged button image is a 16 x 16, 24-bit bitmap of 822 bytes, and shows something besides the
// key colour; each has its disabled twin.
TEST(StagedBinaries, ButtonImagesAreSmallBitmapsWithTwins) {
    const QDir images(QString::fromStdString(ProgramFolder()) + "/../Image/ToolBtn");
    const QStringList files = images.entryList({"*.bmp"}, QDir::Files);
    ASSERT_GT(files.size(), 20);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        std::ifstream in(images.filePath(name).toStdString(), std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(file.size(), 822u);
        EXPECT_EQ(ReadAt<int32_t>(file, 18), 16);
        EXPECT_EQ(ReadAt<int32_t>(file, 22), 16);
        EXPECT_EQ(ReadAt<uint16_t>(file, 28), 24);
        bool drawn = false;
        for (std::size_t at = 54; at + 3 <= file.size(); at += 3)
            drawn = drawn || !(uint8_t(file[at]) == 0xFF && uint8_t(file[at + 1]) == 0x00 && uint8_t(file[at + 2]) == 0xFF);
        EXPECT_TRUE(drawn);
        if (!name.endsWith("_d.bmp"))
            EXPECT_TRUE(files.contains(name.chopped(4) + "_d.bmp"));
    }
    EXPECT_TRUE(QFile::exists(images.filePath("NOTICE.txt")));
    EXPECT_TRUE(QFile::exists(images.filePath("LGPL-3")));
}

// A folder that holds files named like the libraries the studio needs (an unpacked archive can) does not
// change what the studio loads when it is started from there.
TEST(StagedBinaries, StudioStartsFromAFolderHoldingLibraryNames) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"libQt6Core.so.6", "libQt6Widgets.so.6", "libstdc++.so.6", "KWCore.so", "libc.so.6"}) {
        std::ofstream planted(QDir(folder.path()).filePath(name).toStdString());
        planted << "not a library\n";
    }
    QProcess studio;
    studio.setWorkingDirectory(folder.path());
    studio.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    studio.start(QString::fromStdString(ProgramFolder()) + "/kwstudio", {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWGetVersion\n");
    studio.closeWriteChannel();
    if (!studio.waitForFinished(60000)) {
        studio.kill();
        studio.waitForFinished();
    }
    EXPECT_EQ(studio.exitCode(), 0) << studio.readAllStandardError().toStdString();
    EXPECT_TRUE(studio.readAllStandardOutput().startsWith("Kilnworks Studio Version"));
}

} // namespace
