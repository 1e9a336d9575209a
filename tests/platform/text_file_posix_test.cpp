#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

// What only a POSIX system can show: pipes, and writes that fail.
namespace kovra::platform {
namespace {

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

}  // namespace
}  // namespace kovra::platform
