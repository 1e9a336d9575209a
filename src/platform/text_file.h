#ifndef KOVRA_PLATFORM_TEXT_FILE_H
#define KOVRA_PLATFORM_TEXT_FILE_H

// The only door to the file system: a table file opened as a Windows text-mode stream
// with share flags. On Windows it is the C runtime's own stream; elsewhere the same
// behaviour is built here, so a file reads and writes byte for byte alike everywhere.
//
// A file is not rewritten in place. A new content goes into a temporary file beside
// it, named "<file name>.kovra-save.<six characters>", is flushed to the disk and then
// takes the file's place in one step, so that a kill, a crash or a full disk leaves
// either the whole old or the whole new content. A temporary left by a killed save is
// removed by the next save of the same file. Where the system refuses that step (on
// Windows, while another program holds the file without delete sharing) the save keeps
// a whole copy of the old content beside the file, "<temporary>.old", while it
// rewrites the file in place, and an open after a kill puts that copy back. On POSIX
// the same is done where the step would break the file (more hard links, an owner the
// caller cannot give), with the copy "<file name>.kovra-save.backup".

#include <memory>
#include <string>
#include <string_view>

namespace kovra::platform {

// What the open is for, as the C runtime modes "rt", "r+t" and "w+t".
enum class OpenMode {
    Read,     // an existing file, reading only
    Update,   // an existing file, reading and writing
    Create,   // a new or emptied file, reading and writing
    Replace,  // held for writing as Create is, but kept (or left missing) until Commit
};

// What other opens of the same file may do meanwhile, as _SH_DENYWR and _SH_DENYNO.
enum class Share {
    DenyWrite,  // others may read but not write; fails while another open can write
    DenyNone,   // no restriction
};

// How a new content's line ends are written.
enum class LineEnds {
    CrLf,       // every LF written as CR LF, as the C runtime's text streams write
    AsWritten,  // byte for byte, for a caller whose text already has the ends it wants
};

// What one line read gave.
enum class ReadResult {
    Line,   // a line was read
    End,    // the end of the file (or a Ctrl-Z)
    Error,  // the file could not be read; what came before is not all of it
};

// Characters one line read may deliver, as fgets into a 1000-byte buffer.
constexpr int kMaxLineLength = 999;

// One line as read. NUL bytes are kept: a reader of C strings stops at the first.
struct TextLine {
    std::string_view text;  // the characters before the line end
    bool lineEnd = false;   // the line ended with LF or CR LF (read as one LF)
    bool mayHoldNul = true;  // false when the reading already found no NUL byte in text
};

// The name pattern of the temporary files beside a file being saved.
constexpr const char* kSaveTempMarker = ".kovra-save.";

// Whether something of that name exists (_access with mode 0). On Windows a file that
// a killed save left renamed aside is put back first.
bool FileExists(const char* path);

class TextFile {
public:
    // The open file; null when it cannot be opened with that mode and share (missing,
    // no rights, a directory, or a sharing conflict), with the reason in failure when
    // given. A refused Create or Replace leaves the existing file untouched.
    static std::unique_ptr<TextFile> Open(const char* path, OpenMode mode, Share share,
                                          std::string* failure = nullptr);

    virtual ~TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // The next line as fgets gives it into a 1000-byte buffer of a text stream: CR LF
    // read as LF, at most 999 characters (the LF included when it fits), a Ctrl-Z byte
    // ending the file. The line is cut at its first NUL byte, as a C string would be.
    // End at the end of the file, Error when reading fails.
    ReadResult ReadLine(std::string& line);

    // The same line without its line end and not cut at a NUL byte, so that a reader
    // knows where every line stands; its text is valid until the next read. End at the
    // end of the file, Error when reading fails (with the reason in Failure).
    virtual ReadResult ReadRawLine(TextLine& line) = 0;

    // Starts a new content in a temporary file beside the file, dropping an unfinished
    // one and the leftovers of killed saves. False when the open cannot write or the
    // temporary cannot be made; the file keeps its content either way.
    bool Begin(LineEnds ends = LineEnds::CrLf)
    {
        m_lineEnds = ends;
        return BeginContent();
    }

    // Writes text after what was written since Begin, its line ends as Begin was told,
    // so that a large file is written piece by piece. False when the write fails.
    virtual bool Append(std::string_view text) = 0;

    // Flushes the new content to the disk and puts it in the file's place in one step;
    // the open then holds the new content with the same share. False when a step fails:
    // the file keeps its old content and the temporary is removed.
    virtual bool Commit() = 0;

    // Why the last call that failed failed, for example "cannot write beside the file:
    // No space left on device"; "" when nothing has failed.
    const std::string& Failure() const { return m_failure; }

protected:
    TextFile() = default;
    // Begin's own work, once the line ends of the new content are set.
    virtual bool BeginContent() = 0;

    std::string m_failure;
    LineEnds m_lineEnds = LineEnds::CrLf;
};

}  // namespace kovra::platform

#endif
