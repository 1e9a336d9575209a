#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_bytes.h"

#include <sys/resource.h>
#include <sys/stat.h>

// What only a POSIX system can show: pipes, and writes that fail.
namespace kovra::platform {
namespace {

using kovra::test::ReadBytes;

TEST(TextFileOpen, RefusesAPipeInsteadOfWaiting)
{
    std::remove("pipe");
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    EXPECT_EQ(TextFile::Open("pipe", OpenMode::Read, Share::DenyNone), nullptr);
    EXPECT_EQ(TextFile::Open("pipe", OpenMode::Update, Share::DenyNone), nullptr);
}

TEST(TextFileWrite, FailedWriteIsReported)
{
    // A file size limit makes the write fail with EFBIG instead of raising SIGXFSZ.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto file = TextFile::Open("full.txt", OpenMode::Create, Share::DenyWrite);
    ASSERT_NE(file, nullptr);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = file->Begin() && file->Append(std::string(100, 'x')) && file->Commit();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
}

TEST(TextFileWrite, TheNewFileKeepsTheOldPermissionsAndLinks)
{
    std::remove("mode.txt");
    std::remove("link.txt");
    std::ofstream("mode.txt") << "old\r\n";
    ASSERT_EQ(chmod("mode.txt", 0640), 0);
    ASSERT_EQ(symlink("mode.txt", "link.txt"), 0);
    // Saved through the link: the file it points to is replaced, the link stays.
    auto file = TextFile::Open("link.txt", OpenMode::Update, Share::DenyWrite);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Begin() && file->Append("new\n") && file->Commit());
    struct stat info {};
    ASSERT_EQ(lstat("link.txt", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat("mode.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadBytes("mode.txt"), "new\r\n");
    // And the share locks are those of the file: the link's target is held.
    EXPECT_EQ(TextFile::Open("mode.txt", OpenMode::Update, Share::DenyNone), nullptr);
}

}  // namespace
}  // namespace kovra::platform
