// The path helper: combination, relative paths, separators and sameness.
#include "services/KWPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const std::optional<CKWStr>& path) { return path ? path->Text() : u"<none>"; }

// Backslashes become slashes, and ".." never climbs above the root. A name that is only ".." is
// appended as it is. An empty base or an empty name gives no result.
TEST(Path, CombineFollowsTheBaseAndWalksDots) {
    const struct {
        const char16_t* base;
        const char16_t* name;
        const char16_t* result;
    } cases[] = {
        {u"/proj", u"src/a.c", u"/proj/src/a.c"},
        {u"/proj/", u"src/a.c", u"/proj/src/a.c"},
        {u"/proj", u"/abs/x.c", u"/abs/x.c"},
        {u"/proj\\sub", u"a\\b.c", u"/proj/sub/a/b.c"},
        {u"/proj/sub", u"./a.c", u"/proj/sub/a.c"},
        {u"/proj/sub", u"../a.c", u"/proj/a.c"},
        {u"/proj/sub", u"../../a.c", u"/a.c"},
        {u"/proj/sub", u"..\\..\\..\\a.c", u"/a.c"}, // never above the root
        {u"/home/u/proj", u"../../../opt/sdk/x.h", u"/opt/sdk/x.h"},
        {u"rel/sub", u"../../../a.c", u"rel/a.c"},         // a relative base keeps its first folder
        {u"/proj/sub", u"./x/", u"/proj/sub/x"},
        {u"/proj/sub", u"..", u"/proj/sub/.."},
        {u"/", u"./a.c", u"/a.c"},
        {u"/", u"a.c", u"/a.c"},
        {u"", u"a.c", u"<none>"},
        {u"/proj", u"", u"<none>"},
        {u"/proj", u".hidden", u"/proj/.hidden"},
    };
    for (const auto& c : cases) {
        // &c - cases gives the row's index for the failure message.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(Text(kwpath::Combine(c.base, c.name)), c.result);
    }
}

// The base is normalised first, so /a/./b/../c becomes /a/c. A base that is not absolute gives no
// result, and the same path gives ".".
TEST(Path, RelativeAndSamePath) {
    const struct {
        const char16_t* base;
        const char16_t* file;
        const char16_t* result;
    } cases[] = {
        {u"/proj", u"/proj/src/a.c", u"src/a.c"},   {u"/proj/sub/", u"/proj/a.c", u"../a.c"},
        {u"/proj", u"/other/a.c", u"../other/a.c"}, {u"/proj", u"/proj", u"."},
        {u"/a/./b/../c", u"/a/c/d", u"d"},          {u"proj", u"/proj/a.c", u"<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(Text(kwpath::Relative(c.base, c.file)), c.result);
    }
    // SamePath ignores the separator kind, doubled slashes and trailing separators, but it
    // compares case, and a relative path never equals an absolute one.
    EXPECT_TRUE(kwpath::SamePath(u"/a/b/", u"/a\\b"));
    EXPECT_TRUE(kwpath::SamePath(u"/a/./c/../b", u"/a/b"));
    EXPECT_FALSE(kwpath::SamePath(u"/a/B", u"/a/b"));
    EXPECT_FALSE(kwpath::SamePath(u"a/b", u"/a/b"));
    EXPECT_TRUE(kwpath::SamePath(u"a//b/", u"a\\b"));
    EXPECT_FALSE(kwpath::SamePath(u"./a", u"a")); // relative paths keep their "." parts
    EXPECT_FALSE(kwpath::SamePath(u"", u"/"));
    EXPECT_TRUE(kwpath::IsAbsolute(u"\\x"));
    // A drive-relative form such as C:x does not count as absolute.
    EXPECT_FALSE(kwpath::IsAbsolute(u"C:x"));
    EXPECT_EQ(kwpath::Join(u"/a/", u"/b").Text(), u"/a/b");
    EXPECT_EQ(kwpath::WithoutTrailingSeparator(u"/").Text(), u"/");
    EXPECT_EQ(kwpath::WithTrailingSeparator(u"/a\\b").Text(), u"/a/b/");
    // ".." stops at the root and a trailing "." is dropped, so /a/../../b/. becomes /b.
    EXPECT_EQ(kwpath::Normalized(u"/a/../../b/.").Text(), u"/b");
}

} // namespace
