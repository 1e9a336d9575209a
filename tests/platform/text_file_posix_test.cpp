#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kovra/kovra.h"
#include "platform/io_faults.h"
#include "platform/save_files_posix.h"
#include "support/file_bytes.h"

// What only a POSIX system can show: pipes, writes that fail, links, owners and other
// users.
namespace kovra::platform {
namespace {

using kovra::test::ReadBytes;

// Users no account has, for the files of "another user".
constexpr uid_t kOtherUser = 4321;
constexpr uid_t kThirdUser = 4322;

#define REQUIRE_ROOT()                                                        \
    if (geteuid() != 0) {                                                     \
        GTEST_SKIP() << "needs root, to act as and for other users";          \
    }

// Runs body in a child process as another user; its result is the child's.
bool AsUser(uid_t user, const std::function<bool()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool ok = setresgid(user, user, user) == 0 && setresuid(user, user, user) == 0 && body();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Save(const char* path, OpenMode mode, const std::string& text, std::string* failure = nullptr)
{
    auto file = TextFile::Open(path, mode, Share::DenyWrite, failure);
    const bool saved = file && file->Begin() && file->Append(text) && file->Commit();
    if (file && failure) {
        *failure += file->Failure();
    }
    return saved;
}

// An empty folder of that name and mode (0755 unless given).
void FreshFolder(const char* name, mode_t mode = 0755)
{
    std::filesystem::remove_all(name);
    std::filesystem::create_directories(name);
    ASSERT_EQ(chmod(name, mode), 0);
}

struct stat StatOf(const char* path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path, &info), 0) << path;
    return info;
}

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

TEST(TextFileLinks, ADanglingLinkIsNeitherFollowedNorReplaced)
{
    FreshFolder("dangling");
    ASSERT_EQ(symlink("elsewhere.tbl", "dangling/link.tbl"), 0);
    for (OpenMode mode : {OpenMode::Create, OpenMode::Replace}) {
        std::string failure;
        EXPECT_EQ(TextFile::Open("dangling/link.tbl", mode, Share::DenyWrite, &failure), nullptr);
        EXPECT_NE(failure.find("symbolic link"), std::string::npos) << failure;
        EXPECT_FALSE(std::filesystem::exists("dangling/elsewhere.tbl"));
        EXPECT_TRUE(S_ISLNK(StatOf("dangling/link.tbl").st_mode));
    }
    // Through the exported classes the same, with the reason.
    CzoTableFile file;
    EXPECT_FALSE(file.Create("dangling/link.tbl"));
    EXPECT_NE(std::string(file.GetLastErrorText()).find("symbolic link"), std::string::npos);
    CKovraTree tree;
    tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Library", "MASTER", nullptr), 0, TREE_LAST);
    EXPECT_FALSE(tree.SaveTree("dangling/link.tbl"));
    EXPECT_FALSE(std::filesystem::exists("dangling/elsewhere.tbl"));
    EXPECT_TRUE(S_ISLNK(StatOf("dangling/link.tbl").st_mode));
}

TEST(TextFileLinks, ChainsAreFollowedFromEachLinksOwnFolderAndLoopsRefused)
{
    std::filesystem::remove_all("chain");
    std::filesystem::create_directories("chain/inner");
    std::ofstream("chain/inner/real.tbl") << "old\r\n";
    ASSERT_EQ(symlink("real.tbl", "chain/inner/hop.tbl"), 0);
    ASSERT_EQ(symlink("inner/hop.tbl", "chain/first.tbl"), 0);
    ASSERT_TRUE(Save("chain/first.tbl", OpenMode::Update, "new\n"));
    EXPECT_EQ(ReadBytes("chain/inner/real.tbl"), "new\r\n");
    EXPECT_TRUE(S_ISLNK(StatOf("chain/first.tbl").st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf("chain/inner/hop.tbl").st_mode));

    ASSERT_EQ(symlink("loop-b.tbl", "chain/loop-a.tbl"), 0);
    ASSERT_EQ(symlink("loop-a.tbl", "chain/loop-b.tbl"), 0);
    std::string failure;
    EXPECT_EQ(TextFile::Open("chain/loop-a.tbl", OpenMode::Read, Share::DenyNone, &failure), nullptr);
    EXPECT_NE(failure.find("symbolic links"), std::string::npos) << failure;
}

TEST(TextFileLinks, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    REQUIRE_ROOT();
    FreshFolder("shared", 01777);
    std::ofstream("precious.tbl") << "precious\r\n";
    ASSERT_EQ(symlink("../precious.tbl", "shared/planted.tbl"), 0);
    ASSERT_EQ(lchown("shared/planted.tbl", kOtherUser, kOtherUser), 0);
    // The caller's own link in the same folder is followed.
    std::ofstream("mine.tbl") << "mine\r\n";
    ASSERT_EQ(symlink("../mine.tbl", "shared/own.tbl"), 0);
    for (OpenMode mode : {OpenMode::Read, OpenMode::Update, OpenMode::Create, OpenMode::Replace}) {
        std::string failure;
        EXPECT_EQ(TextFile::Open("shared/planted.tbl", mode, Share::DenyNone, &failure), nullptr);
        EXPECT_NE(failure.find("another user"), std::string::npos) << failure;
    }
    EXPECT_EQ(ReadBytes("precious.tbl"), "precious\r\n");
    // A file another user made there in advance is not created over: it would get
    // what was meant for the caller's own new file.
    std::ofstream("shared/planted-file.tbl") << "bait\r\n";
    ASSERT_EQ(chown("shared/planted-file.tbl", kOtherUser, kOtherUser), 0);
    for (OpenMode mode : {OpenMode::Create, OpenMode::Replace}) {
        std::string failure;
        EXPECT_EQ(TextFile::Open("shared/planted-file.tbl", mode, Share::DenyWrite, &failure), nullptr);
        EXPECT_NE(failure.find("another user"), std::string::npos) << failure;
    }
    EXPECT_EQ(ReadBytes("shared/planted-file.tbl"), "bait\r\n");
    EXPECT_NE(TextFile::Open("shared/planted-file.tbl", OpenMode::Read, Share::DenyNone), nullptr);
    EXPECT_TRUE(Save("shared/own.tbl", OpenMode::Replace, "new\n"));
    EXPECT_EQ(ReadBytes("mine.tbl"), "new\r\n");
    // The folder owner's link is as good as the caller's own.
    ASSERT_EQ(chown("shared", kOtherUser, kOtherUser), 0);
    EXPECT_TRUE(Save("shared/planted.tbl", OpenMode::Update, "owner's\n"));
    EXPECT_EQ(ReadBytes("precious.tbl"), "owner's\r\n");
}

TEST(TextFileSave, ANewContentIsNeverReadableByOthersBeforeItHasTheFilesMode)
{
    REQUIRE_ROOT();
    // Another user watches the folder and tries to read every temporary it sees; the
    // file is 0600, so nothing of its new content may reach that user.
    FreshFolder("private");
    std::ofstream("private/secret.tbl") << "old\r\n";
    ASSERT_EQ(chmod("private/secret.tbl", 0600), 0);
    const mode_t oldMask = umask(0);
    const pid_t watcher = fork();
    if (watcher == 0) {
        if (setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 || setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
            _exit(2);
        }
        // Opens every temporary the moment it is made, until it succeeds or is killed.
        int opened = 0;
        const int folder = open("private", O_RDONLY | O_DIRECTORY);
        const int watch = inotify_init1(0);
        inotify_add_watch(watch, "private", IN_CREATE);
        alignas(inotify_event) char events[4096];
        while (opened == 0) {
            const ssize_t got = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && std::strstr(event->name, kSaveTempMarker)) {
                    const int fd = openat(folder, event->name, O_RDONLY);
                    opened += fd >= 0 ? 1 : 0;
                    if (fd >= 0) {
                        close(fd);
                    }
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        _exit(opened == 0 ? 0 : 1);
    }
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(Save("private/secret.tbl", OpenMode::Update, "new secret\n"));
    }
    kill(watcher, SIGTERM);
    int status = 0;
    waitpid(watcher, &status, 0);
    umask(oldMask);
    EXPECT_FALSE(WIFEXITED(status)) << "another user opened a temporary (or could not watch)";
    EXPECT_EQ(StatOf("private/secret.tbl").st_mode & 0777, 0600u);
}

TEST(TextFileSave, HardLinksKeepPointingAtTheNewContent)
{
    std::remove("linked.tbl");
    std::remove("second-name.tbl");
    std::ofstream("linked.tbl") << "old\r\n";
    ASSERT_EQ(link("linked.tbl", "second-name.tbl"), 0);
    const ino_t inode = StatOf("linked.tbl").st_ino;
    for (OpenMode mode : {OpenMode::Update, OpenMode::Replace}) {
        ASSERT_TRUE(Save("linked.tbl", mode, "new\n"));
        EXPECT_EQ(ReadBytes("second-name.tbl"), "new\r\n");
        EXPECT_EQ(StatOf("linked.tbl").st_ino, inode);
        EXPECT_EQ(StatOf("linked.tbl").st_nlink, 2u);
        EXPECT_FALSE(std::filesystem::exists(std::string("linked.tbl") + kSaveBackupSuffix));
        std::ofstream("linked.tbl", std::ios::trunc) << "old\r\n";
    }
}

TEST(TextFileSave, OwnerAndGroupStayWhoeverSaves)
{
    REQUIRE_ROOT();
    FreshFolder("owned", 0777);
    std::ofstream("owned/file.tbl") << "old\r\n";
    ASSERT_EQ(chown("owned/file.tbl", kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod("owned/file.tbl", 0666), 0);
    // Root gives the new file the owner; a third user, who may not, rewrites in place.
    EXPECT_TRUE(Save("owned/file.tbl", OpenMode::Update, "by root\n"));
    EXPECT_TRUE(AsUser(kThirdUser, [] { return Save("owned/file.tbl", OpenMode::Update, "by another\n"); }));
    EXPECT_EQ(ReadBytes("owned/file.tbl"), "by another\r\n");
    const struct stat info = StatOf("owned/file.tbl");
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherUser);
    EXPECT_EQ(info.st_mode & 0777, 0666u);
}

TEST(TextFileSave, AnOpenPutsBackTheCopyAnInterruptedRewriteLeft)
{
    const std::string backup = std::string("torn.tbl") + kSaveBackupSuffix;
    std::ofstream("torn.tbl", std::ios::trunc) << "new bu";  // cut off by a kill
    std::ofstream(backup, std::ios::trunc) << "old\r\n";
    std::string line;
    auto file = TextFile::Open("torn.tbl", OpenMode::Read, Share::DenyNone);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->ReadLine(line), ReadResult::Line);
    EXPECT_EQ(line, "old\n");
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST(TextFileSave, ACopyAnotherUserPlantedIsNeverPutBack)
{
    REQUIRE_ROOT();
    FreshFolder("planted", 01777);
    std::ofstream("planted/mine.tbl") << "mine\r\n";
    const std::string backup = std::string("planted/mine.tbl") + kSaveBackupSuffix;
    std::ofstream(backup) << "theirs\r\n";
    ASSERT_EQ(chown(backup.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_NE(TextFile::Open("planted/mine.tbl", OpenMode::Read, Share::DenyNone), nullptr);
    EXPECT_EQ(ReadBytes("planted/mine.tbl"), "mine\r\n");
    EXPECT_EQ(ReadBytes(backup), "theirs\r\n");
}

TEST(TextFileSave, AFailedRewriteInPlaceLeavesTheOldContent)
{
    std::remove("linked-fail.tbl");
    std::remove("linked-fail-2.tbl");
    std::remove((std::string("linked-fail.tbl") + kSaveBackupSuffix).c_str());
    std::ofstream("linked-fail.tbl") << std::string(100000, 'o') << "\r\n";
    ASSERT_EQ(link("linked-fail.tbl", "linked-fail-2.tbl"), 0);
    const std::string old = ReadBytes("linked-fail.tbl");
    // Past the temporary and the copy of the old content, part-way into the rewrite;
    // the disk stays broken, so not even the old content can be put back at once.
    FailWritesAfter(2 * 100002 + 5000);
    std::string failure;
    EXPECT_FALSE(Save("linked-fail.tbl", OpenMode::Update, std::string(100000, 'n') + "\n", &failure));
    FailWritesAfter(-1);
    EXPECT_NE(failure.find("cannot rewrite the file"), std::string::npos) << failure;
    EXPECT_NE(failure.find("put back by the next open"), std::string::npos) << failure;
    // The next open puts the old content back, for both names.
    EXPECT_NE(TextFile::Open("linked-fail.tbl", OpenMode::Read, Share::DenyNone), nullptr);
    EXPECT_TRUE(ReadBytes("linked-fail-2.tbl") == old);
    EXPECT_FALSE(std::filesystem::exists(std::string("linked-fail.tbl") + kSaveBackupSuffix));
}

}  // namespace
}  // namespace kovra::platform
