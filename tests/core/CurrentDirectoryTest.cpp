#include "core/KWCurrentDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Cwd() { return std::filesystem::current_path().string(); }

TEST(CurrentDirectory, PairsNestAndRestoreTheDirectory) {
    const std::string start = Cwd();
    const std::filesystem::path outer = std::filesystem::temp_directory_path();
    const std::filesystem::path inner = std::filesystem::path("/");
    EXPECT_TRUE(EnterCurrentDirectory(outer.u16string().c_str()));
    EXPECT_EQ(Cwd(), std::filesystem::canonical(outer).string());
    EXPECT_TRUE(EnterCurrentDirectory(inner.u16string().c_str()));
    EXPECT_EQ(Cwd(), "/");
    LeaveCurrentDirectory();
    EXPECT_EQ(Cwd(), std::filesystem::canonical(outer).string());
    LeaveCurrentDirectory();
    EXPECT_EQ(Cwd(), start);

    EXPECT_FALSE(EnterCurrentDirectory(u"/nonexistent/folder"));
    EXPECT_EQ(Cwd(), start);
    LeaveCurrentDirectory();
    LeaveCurrentDirectory(); // unbalanced: harmless
    EXPECT_EQ(Cwd(), start);
}

// This process's start time as /proc shows it to anyone (field 22 of its stat line).
uint64_t StartTime() {
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t pos = stat.rfind(')') + 2;
    for (int field = 3; field < 22; ++field)
        pos = stat.find(' ', pos) + 1;
    return std::strtoull(stat.c_str() + pos, nullptr, 10);
}

// Creates the shared-memory block that once carried the lock's address, as another user of the
// machine could, before this process first takes the lock.
void PlantBlock(const std::vector<uint64_t>& words) {
    char name[64];
    std::snprintf(name, sizeof name, "/KWX5CurDirMng_0x%lx", static_cast<unsigned long>(getpid()));
    const int fd = shm_open(name, O_RDWR | O_CREAT, 0666);
    if (fd < 0 || ftruncate(fd, off_t(words.size() * sizeof(uint64_t))) != 0)
        std::_Exit(2);
    if (!words.empty()) {
        void* map = mmap(nullptr, words.size() * sizeof(uint64_t), PROT_WRITE, MAP_SHARED, fd, 0);
        std::memcpy(map, words.data(), words.size() * sizeof(uint64_t));
        munmap(map, words.size() * sizeof(uint64_t));
    }
    close(fd);
}

// Memory a planter could name as the lock: it must stay untouched.
alignas(64) unsigned char g_bait[64];

bool BaitUntouched() {
    return std::all_of(std::begin(g_bait), std::end(g_bait), [](unsigned char c) { return c == 0; });
}

// Runs in a process of its own, so that the plant comes before the first Enter; exits 0 when the
// pairs nested and restored as they should and took no lock at the planted address.
[[noreturn]] void PlantThenEnterAndLeave(const std::vector<uint64_t>& words) {
    alarm(30); // a lock taken at a planted address may never come free: fail instead of waiting
    PlantBlock(words);
    const std::string start = Cwd();
    bool right = EnterCurrentDirectory(u"/tmp") && Cwd() == "/tmp" && BaitUntouched();
    right = EnterCurrentDirectory(u"/") && Cwd() == "/" && right;
    LeaveCurrentDirectory();
    right = Cwd() == "/tmp" && right;
    LeaveCurrentDirectory();
    right = Cwd() == start && right;
    char name[64];
    std::snprintf(name, sizeof name, "/KWX5CurDirMng_0x%lx", static_cast<unsigned long>(getpid()));
    shm_unlink(name);
    std::exit(right ? 0 : 1);
}

TEST(CurrentDirectory, BlocksPlantedUnderTheProcessNameChangeNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process for each plant
    const struct {
        const char* what;
        std::vector<uint64_t> words;
    } plants[] = {
        {"a block of no size", {}},
        {"garbage", {0x4141414141414141, 0x4242424242424242}},
        {"this process's start time and a wild lock address", {StartTime(), 0xdeadbeef}},
        {"this process's start time and the planter's address", {StartTime(), uintptr_t(&g_bait)}},
    };
    for (const auto& plant : plants)
        EXPECT_EXIT(PlantThenEnterAndLeave(plant.words), testing::ExitedWithCode(0), "") << plant.what;
}

TEST(CurrentDirectory, TwoThreadsAreNeverInsideAtOnce) {
    const std::string start = Cwd();
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false}, strayed{false};
    const auto work = [&](const char16_t* folder, const char* expected) {
        for (int i = 0; i < 2000; ++i) {
            EnterCurrentDirectory(folder);
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            if (Cwd() != expected)
                strayed = true;
            inside.fetch_sub(1);
            LeaveCurrentDirectory();
        }
    };
    std::thread first(work, u"/", "/");
    std::thread second(work, u"/tmp", "/tmp");
    first.join();
    second.join();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(strayed);
    EXPECT_EQ(Cwd(), start);
}

} // namespace
