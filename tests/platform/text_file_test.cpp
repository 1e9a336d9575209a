/*
 * Checks how TextFile opens, shares, reads and saves files on either platform, always against real
 * files in the current directory. A save runs Begin, then Append, then Commit on an open that may
 * write, and the tests look at the bytes on disk between these steps to see when the old content
 * gives way. Reads are checked line by line through ReadLine, with End and Error kept apart.
 * Faults are injected with FailWritesAfter and FailReadsAfter, and -1 switches them off again
 * before the test goes on.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/io_faults.h"
#include "platform/path_encoding.h"
#include "support/file_bytes.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kovra::platform {
namespace {

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

using namespace std::string_literals;

// Returns the lines with their "\n" as ReadLine gives them, so a caller can tell a line that ended
// from one that was cut or had no end.
std::vector<std::string> ReadAllLines(const char* path)
{
    std::vector<std::string> lines;
    auto file = TextFile::Open(path, OpenMode::Read, Share::DenyNone);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and fit only void
    // functions; the null check below then does the leaving.
    EXPECT_NE(file, nullptr);
    if (!file) {
        return lines;
    }
    std::string line;
    ReadResult got;
    while ((got = file->ReadLine(line)) == ReadResult::Line) {
        lines.push_back(line);
    }
    // The loop stops on an error as well as on the end, so without this check a broken read would
    // pass for a short file.
    EXPECT_EQ(got, ReadResult::End);
    return lines;
}

// The names in the folder that a save of name may leave beside it.
std::vector<std::string> SaveTempsOf(const std::string& name)
{
    std::vector<std::string> temps;
    // Looks only in the current directory, so name must be a bare file name without a folder.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string found = entry.path().filename().string();
        // rfind with position 0 can match only at the start, which makes this a prefix test:
        // "left.txt" finds its own temporaries but not those of "my-left.txt".
        if (found.rfind(name + kSaveTempMarker, 0) == 0) {
            temps.push_back(found);
        }
    }
    return temps;
}

// Stops at the first step that fails. It works on an open the caller keeps, so the caller's share
// stays in force before and after the save.
bool Save(TextFile& file, std::string_view text)
{
    return file.Begin() && file.Append(text) && file.Commit();
}

// The rows of the table fill these fields by position, so their order must not change. The second
// open is tried while the first is still held, and secondOpens says whether it must succeed.
struct ShareCase {
    OpenMode firstMode;
    Share firstShare;
    OpenMode secondMode;
    Share secondShare;
    bool secondOpens;
};

// Each row is tried up to three times: against the fresh first open, again after that open has
// saved, and once more when it is closed, where it must succeed whatever the row says.
TEST(TextFileShare, SecondOpenFollowsTheWindowsShareRules)
{
    const ShareCase cases[] = {
        // Two readers never conflict, whatever they deny.
        {OpenMode::Read, Share::DenyWrite, OpenMode::Read, Share::DenyWrite, true},
        {OpenMode::Read, Share::DenyNone, OpenMode::Read, Share::DenyWrite, true},
        // A writer is refused while another open denies writing.
        {OpenMode::Read, Share::DenyWrite, OpenMode::Update, Share::DenyNone, false},
        {OpenMode::Read, Share::DenyWrite, OpenMode::Create, Share::DenyWrite, false},
        {OpenMode::Update, Share::DenyWrite, OpenMode::Update, Share::DenyNone, false},
        // An open that denies writing is refused while another open can write.
        {OpenMode::Update, Share::DenyNone, OpenMode::Read, Share::DenyWrite, false},
        {OpenMode::Create, Share::DenyWrite, OpenMode::Read, Share::DenyWrite, false},
        {OpenMode::Create, Share::DenyWrite, OpenMode::Create, Share::DenyWrite, false},
        // Without denials everybody gets in.
        {OpenMode::Update, Share::DenyNone, OpenMode::Update, Share::DenyNone, true},
        {OpenMode::Read, Share::DenyNone, OpenMode::Update, Share::DenyNone, true},
        {OpenMode::Create, Share::DenyWrite, OpenMode::Read, Share::DenyNone, true},
        {OpenMode::Update, Share::DenyWrite, OpenMode::Read, Share::DenyNone, true},
        // Replace holds as Create does.
        {OpenMode::Replace, Share::DenyWrite, OpenMode::Read, Share::DenyNone, true},
        {OpenMode::Replace, Share::DenyWrite, OpenMode::Read, Share::DenyWrite, false},
        {OpenMode::Replace, Share::DenyWrite, OpenMode::Update, Share::DenyNone, false},
        {OpenMode::Read, Share::DenyWrite, OpenMode::Replace, Share::DenyWrite, false},
        {OpenMode::Update, Share::DenyNone, OpenMode::Replace, Share::DenyWrite, false},
        {OpenMode::Read, Share::DenyNone, OpenMode::Replace, Share::DenyWrite, true},
    };
    int n = 0;
    for (const ShareCase& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        // Written anew for each row, because an earlier row may have emptied the file with Create
        // or saved over it.
        WriteBytes("share.txt", "keep\r\n");
        auto first = TextFile::Open("share.txt", c.firstMode, c.firstShare);
        ASSERT_NE(first, nullptr);
        auto second = TextFile::Open("share.txt", c.secondMode, c.secondShare);
        EXPECT_EQ(second != nullptr, c.secondOpens);
        // Closed before the later checks, so that only the first open can refuse them. In the last
        // row second holds Replace with DenyWrite; left open, it would itself refuse the same open
        // at the end of the round.
        second.reset();
        // A save puts a new file in the old one's place; the holder keeps its share.
        if (c.firstMode != OpenMode::Read) {
            // Only modes that can write get here. The repeated open below must give the same
            // answer as before, which would fail if the hold were tied to the old file that the
            // save has just replaced.
            ASSERT_TRUE(Save(*first, "new\n"));
            EXPECT_EQ(ReadBytes("share.txt"), "new\r\n");
            EXPECT_EQ(TextFile::Open("share.txt", c.secondMode, c.secondShare) != nullptr, c.secondOpens);
        }
        first.reset();
        // Closing the first open lifts its share restrictions.
        EXPECT_NE(TextFile::Open("share.txt", c.secondMode, c.secondShare), nullptr);
    }
}

// The share check has to come before Create empties the file: a refused open must not cost the
// holder its content.
TEST(TextFileShare, RefusedCreateKeepsTheOldContent)
{
    WriteBytes("held.txt", "old content\r\n");
    auto reader = TextFile::Open("held.txt", OpenMode::Read, Share::DenyWrite);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(TextFile::Open("held.txt", OpenMode::Create, Share::DenyWrite), nullptr);
    EXPECT_EQ(ReadBytes("held.txt"), "old content\r\n");

    EXPECT_EQ(TextFile::Open("held.txt", OpenMode::Replace, Share::DenyWrite), nullptr);
    EXPECT_EQ(ReadBytes("held.txt"), "old content\r\n");

    reader.reset();
    // The opened file is dropped at the end of the statement. Replace without a save leaves the
    // old bytes, while the same with Create below leaves an empty file, since Create empties it at
    // the open.
    EXPECT_NE(TextFile::Open("held.txt", OpenMode::Replace, Share::DenyWrite), nullptr);
    EXPECT_EQ(ReadBytes("held.txt"), "old content\r\n");
    EXPECT_NE(TextFile::Open("held.txt", OpenMode::Create, Share::DenyWrite), nullptr);
    EXPECT_EQ(ReadBytes("held.txt"), "");
}

TEST(TextFileShare, RacingExclusiveOpensGrantExactlyOne)
{
    // Two writers that deny writing, started together many times: one of each pair
    // must get the file, never both and never neither.
    WriteBytes("race.txt", "x\r\n");
    // A fixed seed gives the same sequence of modes in every run, so a failing round number can be
    // matched to its mode.
    std::mt19937 random(20261222);
#if defined(_WIN32)
    constexpr int kRounds = 200;  // Windows grants one by itself; threads are slow under wine
#else
    constexpr int kRounds = 2000;
#endif
    for (int round = 0; round < kRounds; ++round) {
        const OpenMode mode = random() % 2 ? OpenMode::Update : OpenMode::Replace;
        // Declared inside the loop so that the winner closes the file at the end of its round;
        // otherwise both opens of the next round would be refused.
        std::unique_ptr<TextFile> a, b;
        // Both start from one flag, so that their opens overlap as often as they can.
        std::atomic<bool> go{false};
        std::thread other([&] {
            while (!go) {
            }
            b = TextFile::Open("race.txt", mode, Share::DenyWrite);
        });
        go = true;
        a = TextFile::Open("race.txt", OpenMode::Update, Share::DenyWrite);
        // The thread writes b, so b may be read only after the join. The join also has to precede
        // the ASSERT, which can return: destroying a thread that is still joinable ends the
        // program.
        other.join();
        ASSERT_EQ((a != nullptr) + (b != nullptr), 1) << "round " << round;
    }
}

// Read and Update need an existing file and must not make one, which the second FileExists check
// shows. FileExists is also true for a folder, so a true result does not mean that Open will
// succeed.
TEST(TextFileOpen, RefusesMissingFilesAndDirectories)
{
    std::remove("missing.txt");
    EXPECT_FALSE(FileExists("missing.txt"));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_EQ(TextFile::Open("missing.txt", OpenMode::Read, Share::DenyNone), nullptr);
    EXPECT_EQ(TextFile::Open("missing.txt", OpenMode::Update, Share::DenyWrite), nullptr);
    EXPECT_FALSE(FileExists("missing.txt"));
    EXPECT_EQ(TextFile::Open(nullptr, OpenMode::Create, Share::DenyWrite), nullptr);

    std::filesystem::create_directory("folder");
    EXPECT_TRUE(FileExists("folder"));
    for (OpenMode mode : {OpenMode::Read, OpenMode::Update, OpenMode::Create}) {
        EXPECT_EQ(TextFile::Open("folder", mode, Share::DenyNone), nullptr);
    }

    auto created = TextFile::Open("missing.txt", OpenMode::Create, Share::DenyWrite);
    EXPECT_NE(created, nullptr);
    EXPECT_TRUE(FileExists("missing.txt"));
}

// One open serves for reading and for two saves. Append turns each "\n" into CR LF and leaves a
// lone CR as it is, so "\ta\rb\n" arrives as "\ta\rb\r\n".
TEST(TextFileWrite, CommitReplacesTheWholeFileAndWritesCrLf)
{
    const std::string old = "a much longer old content that must vanish\r\n";
    WriteBytes("rewrite.txt", old);
    auto file = TextFile::Open("rewrite.txt", OpenMode::Update, Share::DenyWrite);
    ASSERT_NE(file, nullptr);
    std::string line;
    ASSERT_EQ(file->ReadLine(line), ReadResult::Line);
    EXPECT_TRUE(file->Begin());
    EXPECT_TRUE(file->Append("TABLE T\nBEGIN\n"));
    EXPECT_TRUE(file->Append("\ta\rb\nEND\n\n"));
    // Until the commit the file is the old one, whole.
    EXPECT_EQ(ReadBytes("rewrite.txt"), old);
    // The new content is kept in one temporary beside the file until Commit, and none may remain
    // after it.
    EXPECT_EQ(SaveTempsOf("rewrite.txt").size(), 1u);
    EXPECT_TRUE(file->Commit());
    EXPECT_EQ(ReadBytes("rewrite.txt"), "TABLE T\r\nBEGIN\r\n\ta\rb\r\nEND\r\n\r\n");
    EXPECT_TRUE(SaveTempsOf("rewrite.txt").empty());

    // A second save replaces the first one completely.
    EXPECT_TRUE(Save(*file, "x\n"));
    EXPECT_EQ(ReadBytes("rewrite.txt"), "x\r\n");
    EXPECT_EQ(file->Failure(), "");
}

// Unlike Create, Replace on a missing name makes nothing at the open. Reading from such an open
// gives End and not Error, as if the file were empty.
TEST(TextFileWrite, ReplaceMakesTheFileOnlyOnCommit)
{
    std::remove("fresh.txt");
    auto file = TextFile::Open("fresh.txt", OpenMode::Replace, Share::DenyWrite);
    ASSERT_NE(file, nullptr);
    std::string line;
    EXPECT_EQ(file->ReadLine(line), ReadResult::End);
    EXPECT_FALSE(FileExists("fresh.txt"));
    // A save begun and dropped leaves nothing.
    EXPECT_TRUE(file->Begin());
    EXPECT_TRUE(file->Append("dropped\n"));
    file.reset();
    EXPECT_FALSE(FileExists("fresh.txt"));
    EXPECT_TRUE(SaveTempsOf("fresh.txt").empty());

    file = TextFile::Open("fresh.txt", OpenMode::Replace, Share::DenyWrite);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Save(*file, "made\n"));
    EXPECT_EQ(ReadBytes("fresh.txt"), "made\r\n");
}

// Both planted names carry the temporary marker, but only the one ending in "abc123" may be
// removed. Clearing up by the marker alone would also delete the longer name.
TEST(TextFileWrite, ASaveRemovesWhatKilledSavesLeftButNotALiveSave)
{
    WriteBytes("left.txt", "old\r\n");
    const std::string leftover = std::string("left.txt") + kSaveTempMarker + "abc123";
    const std::string unrelated = std::string("left.txt") + kSaveTempMarker + "keep-me-longer";
    WriteBytes(leftover.c_str(), "half a save");
    WriteBytes(unrelated.c_str(), "not ours");

    // Two writers that share writing may save at the same time.
    auto a = TextFile::Open("left.txt", OpenMode::Update, Share::DenyNone);
    auto b = TextFile::Open("left.txt", OpenMode::Update, Share::DenyNone);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(a->Begin());
    ASSERT_TRUE(a->Append("from a\n"));
    // This save clears the leftover while the temporary of a is still in use. If it took that one
    // too, the Commit of a below would fail. Both saves succeed, and the later Commit decides the
    // content.
    EXPECT_TRUE(Save(*b, "from b\n"));
    EXPECT_FALSE(FileExists(leftover.c_str()));
    EXPECT_TRUE(FileExists(unrelated.c_str()));
    EXPECT_EQ(ReadBytes("left.txt"), "from b\r\n");
    EXPECT_TRUE(a->Commit());
    EXPECT_EQ(ReadBytes("left.txt"), "from a\r\n");
    // Windows removes an old file only once no open holds it any more.
    a.reset();
    b.reset();
    EXPECT_TRUE(SaveTempsOf("left.txt") == std::vector<std::string>{unrelated});
}

TEST(TextFileWrite, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    const std::string old = "TABLE Old\r\nBEGIN\r\n\tkept\r\nEND\r\n\r\n";
    const std::string large(200000, 'n');
    // Each budget lies below the 200000 bytes of the large text, so the write is bound to fail: at
    // once, after one byte, part-way, or one byte short of the end.
    for (long long budget : {0LL, 1LL, 70000LL, 199999LL}) {
        SCOPED_TRACE(budget);
        WriteBytes("fault.txt", old);
        for (OpenMode mode : {OpenMode::Update, OpenMode::Replace}) {
            auto file = TextFile::Open("fault.txt", mode, Share::DenyWrite);
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->Begin());
            // Set only after Begin, so that the fault strikes the appended text and not the making
            // of the temporary.
            FailWritesAfter(budget);
            const bool written = file->Append(large) && file->Append("\n");
            // Lifted before Commit, which must still refuse: the failed Append has spoiled this
            // save, even though the disk works again. Otherwise a cut-off text could replace the
            // old file.
            FailWritesAfter(-1);
            EXPECT_FALSE(written);
            EXPECT_NE(file->Failure().find("cannot write beside the file"), std::string::npos) << file->Failure();
            EXPECT_FALSE(file->Commit());
            EXPECT_EQ(ReadBytes("fault.txt"), old);
            EXPECT_TRUE(SaveTempsOf("fault.txt").empty());
            // The open stays usable: the next save goes through.
            EXPECT_TRUE(Save(*file, "later\n"));
            EXPECT_EQ(ReadBytes("fault.txt"), "later\r\n");
            file.reset();
            // The save above left "later" in the file, so the old content is put back for the next
            // mode.
            WriteBytes("fault.txt", old);
        }
    }
}

TEST(TextFileRead, AReadErrorIsNotTheEndOfTheFile)
{
    std::string bytes;
    // The file is at least twice as long as the largest budget, so reading cannot reach its real
    // end before the fault.
    for (int i = 0; bytes.size() < 200000; ++i) {
        bytes += "row " + std::to_string(i) + "\r\n";
    }
    WriteBytes("readfault.txt", bytes);
    for (long long budget : {0LL, 10LL, 100000LL}) {
        SCOPED_TRACE(budget);
        auto file = TextFile::Open("readfault.txt", OpenMode::Read, Share::DenyNone);
        ASSERT_NE(file, nullptr);
        FailReadsAfter(budget);
        std::string line;
        ReadResult got;
        std::size_t read = 0;
        while ((got = file->ReadLine(line)) == ReadResult::Line) {
            read += line.size();
        }
        FailReadsAfter(-1);
        EXPECT_EQ(got, ReadResult::Error);
        // Each line counts without its CR, so the sum stays within the bytes that were let
        // through. With a budget of 10, "row 0\r\n" takes 7 bytes and counts as 6.
        EXPECT_LE(read, static_cast<std::size_t>(budget));
        EXPECT_NE(file->Failure().find("cannot read the file"), std::string::npos) << file->Failure();
    }
}

// The 60000 characters grow to 80000 bytes, so a writer that sized its output by its input, or
// lost a piece between blocks, would show here.
TEST(TextFileWrite, ALargeAppendIsTranslatedWhole)
{
    // Longer than any block the writer translates at a time, with line ends everywhere.
    std::string text;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        text += "ab\n";
        expected += "ab\r\n";
    }
    auto file = TextFile::Open("large.txt", OpenMode::Create, Share::DenyWrite);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Save(*file, text));
    EXPECT_EQ(ReadBytes("large.txt"), expected);
}

// Each step is called by itself, since Save would stop at Begin and never show that Append and
// Commit refuse too.
TEST(TextFileWrite, ReadOnlyOpenCannotRewrite)
{
    WriteBytes("readonly.txt", "stays\r\n");
    auto file = TextFile::Open("readonly.txt", OpenMode::Read, Share::DenyNone);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->Begin());
    EXPECT_FALSE(file->Append("x"));
    EXPECT_FALSE(file->Commit());
    EXPECT_EQ(ReadBytes("readonly.txt"), "stays\r\n");
}

struct LineCase {
    const char* what;
    // A std::string, because some rows hold NUL bytes. Those rows need the s suffix; a plain
    // literal would be cut at its first NUL when converted.
    std::string bytes;
    std::vector<std::string> lines;
};

// A piece holds at most 999 characters, the "\n" included. So 998 characters fit with their end,
// 999 leave the "\n" as a piece of its own, and 1200 split into 999 and then 201 with the "\n". A
// NUL drops the rest of its line, and Ctrl-Z ends the whole file.
TEST(TextFileRead, ReadsLinesAsAWindowsTextStream)
{
    const std::string s998(998, 'a'), s999(999, 'b'), s1000(1000, 'c'), s1200(1200, 'd');
    const LineCase cases[] = {
        {"empty file", "", {}},
        {"CR LF and LF ends", "a\r\nb\nc\r\n", {"a\n", "b\n", "c\n"}},
        {"lone CR stays", "a\rb\r\n", {"a\rb\n"}},
        {"CR before CR LF", "\r\r\n", {"\r\n"}},
        {"CR at the end", "a\r", {"a\r"}},
        {"last line without end", "x\nlast", {"x\n", "last"}},
        {"Ctrl-Z ends the file", "x\ny\x1Az\nmore\n", {"x\n", "y"}},
        {"Ctrl-Z first", "\x1A" "abc\n", {}},
        {"CR then Ctrl-Z", "a\r\x1A\n", {"a\r"}},
        {"NUL cuts the line", "ab\0cd\nef\n"s, {"ab", "ef\n"}},
        {"NUL first", "\0x\n"s, {""}},
        {"998 chars fit with LF", s998 + "\r\n", {s998 + "\n"}},
        {"999 chars then an empty line", s999 + "\r\n", {s999, "\n"}},
        {"1000 chars", s1000 + "\r\n", {s1000.substr(0, 999), "c\n"}},
        {"1200 chars", s1200 + "\r\nz", {s1200.substr(0, 999), s1200.substr(999) + "\n", "z"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("lines.txt", c.bytes);
        EXPECT_EQ(ReadAllLines("lines.txt"), c.lines);
    }
}

TEST(TextFileRead, CrLfAcrossReadBlocks)
{
    // Places CR LF pairs at many offsets, among them the ends of the 64 KiB read blocks.
    std::string bytes;
    std::vector<std::string> expected;
    // Line lengths grow by one from 0 and stay at 996 or less, under the limit where ReadLine
    // splits, so each line comes back as one piece.
    for (int i = 0; bytes.size() < 300000; ++i) {
        std::string text(static_cast<std::size_t>(i % 997), static_cast<char>('a' + i % 26));
        bytes += text + "\r\n";
        expected.push_back(text + "\n");
    }
    WriteBytes("blocks.txt", bytes);
    EXPECT_EQ(ReadAllLines("blocks.txt"), expected);

    // And one CR exactly on the last byte of the first block.
    const std::string filler = std::string(998, 'y') + "\r\n";
    bytes.clear();
    expected.clear();
    // 65 lines of 1000 bytes make 65000, and 535 more characters fill offsets up to 65534. The CR
    // then lands on 65535, the last byte of a 64 KiB block, with its LF first in the next.
    for (int i = 0; i < 65; ++i) {
        bytes += filler;
        expected.push_back(std::string(998, 'y') + "\n");
    }
    bytes += std::string(535, 'z') + "\r\n";
    expected.push_back(std::string(535, 'z') + "\n");
    ASSERT_EQ(bytes[65535], '\r');
    WriteBytes("boundary.txt", bytes);
    EXPECT_EQ(ReadAllLines("boundary.txt"), expected);
}

#if defined(_WIN32)
// The classes read a path's bytes in the ANSI code page, the C interface as UTF-8: the
// same file either way, and bytes that are no UTF-8 refused for the latter.
TEST(TextFile, PathBytesAreTheCodePagesOrUtf8)
{
    const std::filesystem::path wide(L"Zeichnungen \u00C4.txt");
    char letter[8];
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, 0, L"\u00C4", 1, letter, sizeof letter, nullptr, &lost);
    // The test needs a letter that is one byte in the code page but two in UTF-8. If the page
    // lacks it, or is UTF-8 itself, the two readings cannot be told apart.
    if (length != 1 || lost || GetACP() == CP_UTF8) {
        GTEST_SKIP() << "the code page has no single byte for the letter";
    }
    const std::string ansi = "Zeichnungen " + std::string(letter, 1) + ".txt";
    std::filesystem::remove(wide);
    EXPECT_NE(TextFile::Open(ansi.c_str(), OpenMode::Create, Share::DenyWrite), nullptr);
    EXPECT_TRUE(std::filesystem::exists(wide));
    // Removed so that the next check proves the UTF-8 open made the file, not the ANSI one before
    // it.
    std::filesystem::remove(wide);
    {
        // Paths are read as UTF-8 only while this object lives, hence the inner block. The checks
        // after it show that the code page applies again.
        const Utf8Paths utf8;
        EXPECT_NE(TextFile::Open("Zeichnungen \xC3\x84.txt", OpenMode::Create, Share::DenyWrite), nullptr);
        EXPECT_TRUE(std::filesystem::exists(wide));
        std::string why;
        // The letter's single byte is followed by a dot, which cannot continue a UTF-8 sequence.
        // In code page 1252, for example, the bytes are C4 2E.
        EXPECT_EQ(TextFile::Open(ansi.c_str(), OpenMode::Create, Share::DenyWrite, &why), nullptr);
        EXPECT_EQ(why, "the path is not UTF-8");
    }
    EXPECT_TRUE(FileExists(ansi.c_str()));
    // Read in the code page, the two UTF-8 bytes no longer mean that one letter, so they name a
    // different file, which does not exist.
    EXPECT_FALSE(FileExists("Zeichnungen \xC3\x84.txt"));
}
#endif

}  // namespace
}  // namespace kovra::platform
