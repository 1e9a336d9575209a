// Windows text-mode streams with share flags: the C runtime's own stream, on a handle
// opened with the share modes of _SH_DENYWR and _SH_DENYNO plus FILE_SHARE_DELETE, so
// that a save can put a new file in the place of a file that is held open. The stream
// turns CR LF into LF when reading, ends the file at a Ctrl-Z and writes LF as CR LF.
// Every path goes through the wide calls, made full and, when long, given the long-path
// prefix; the bytes of a path are read in the ANSI code page, or as UTF-8 for the C
// interface.

#include "platform/text_file.h"

#if defined(_WIN32)

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/io_faults.h"
#include "platform/path_encoding.h"

namespace kovra::platform {
namespace {

// FILE_RENAME_INFO as FileRenameInfoEx takes it, declared here because the headers
// offer it only to programs that require Windows 10.
struct RenameInfoEx {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD fileNameLength;
    WCHAR fileName[1];
};
constexpr FILE_INFO_BY_HANDLE_CLASS kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// The temporary of a save is "<file>.kovra-save.<six characters>"; the whole old
// content it keeps beside the file while it is being replaced is that name with
// ".old" behind it.
constexpr wchar_t kTempMarker[] = L".kovra-save.";
constexpr std::size_t kTempMarkerLength = sizeof kTempMarker / sizeof kTempMarker[0] - 1;
constexpr wchar_t kOldSuffix[] = L".old";
constexpr std::size_t kSuffixLength = kTempMarkerLength + 6 + 4;

std::string Reason(const char* what, DWORD error)
{
    char text[256] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, sizeof text, nullptr);
    std::string reason = std::string(what) + ": ";
    if (length == 0) {
        return reason + "Windows error " + std::to_string(error);
    }
    // Without the line end the system puts after its messages.
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return reason + message;
}

// The path as the wide calls take it: decoded, made full and, when it or a name made
// from it would pass MAX_PATH, given the long-path prefix "\\?\" (which takes full
// paths only).
// Empty when the bytes are no text of their encoding.
std::wstring WidePath(const char* path)
{
    const UINT codePage = PathsAreUtf8() ? CP_UTF8 : CP_ACP;
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int length = MultiByteToWideChar(codePage, flags, path, -1, nullptr, 0);
    if (length <= 1) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, path, -1, wide.data(), length);
    // Asked twice at most: a buffer too small gets the size that fits.
    std::wstring full(MAX_PATH, L'\0');
    DWORD written = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (written >= full.size()) {
        full.resize(written);
        written = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (written == 0 || written >= full.size()) {
        return wide.substr(0, wide.size() - 1);
    }
    full.resize(written);
    if (full.size() + kSuffixLength < MAX_PATH || full.rfind(L"\\\\?\\", 0) == 0) {
        return full;
    }
    return full.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD ShareModeOf(Share share)
{
    return FILE_SHARE_READ | FILE_SHARE_DELETE | (share == Share::DenyNone ? FILE_SHARE_WRITE : 0);
}

HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
{
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The handle as the C runtime's text stream; the handle is closed on failure.
std::FILE* StreamOf(HANDLE handle, bool writable)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), (writable ? 0 : _O_RDONLY) | _O_TEXT);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, writable ? "r+t" : "rt");
    if (!stream) {
        _close(fd);
    }
    return stream;
}

HANDLE HandleOf(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// A handle closed when it goes out of scope, unless it was handed on.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~OwnedHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    void Close()
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(Release());
        }
    }
    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE m_handle;
};

// Renames the file of a handle opened with DELETE access, with POSIX semantics or the
// classic ones; FILE_RENAME_INFO begins with the flags word of FileRenameInfoEx or the
// ReplaceIfExists byte of FileRenameInfo. info is made by RenameInfoFor beforehand, so
// that renaming needs no memory.
bool RenameByHandle(HANDLE handle, std::vector<unsigned char>& info, bool posix, bool replace)
{
    auto* rename = reinterpret_cast<RenameInfoEx*>(info.data());
    rename->flags = posix ? kRenamePosixSemantics | (replace ? kRenameReplaceIfExists : 0) : (replace ? 1 : 0);
    const FILE_INFO_BY_HANDLE_CLASS kind = posix ? kFileRenameInfoEx : FileRenameInfo;
    return SetFileInformationByHandle(handle, kind, rename, static_cast<DWORD>(info.size())) != 0;
}

std::vector<unsigned char> RenameInfoFor(const std::wstring& target)
{
    std::vector<unsigned char> storage(sizeof(RenameInfoEx) + target.size() * sizeof(WCHAR), 0);
    auto* info = reinterpret_cast<RenameInfoEx*>(storage.data());
    info->rootDirectory = nullptr;
    info->fileNameLength = static_cast<DWORD>(target.size() * sizeof(WCHAR));
    std::memcpy(info->fileName, target.c_str(), target.size() * sizeof(WCHAR));
    return storage;
}

// Marks the file of a handle opened with DELETE access for removal once its last
// handle closes; a kill after this removes it as well.
bool MarkDeleted(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Makes to's content that of from, whole, and flushes it to the disk.
bool CopyContent(HANDLE from, HANDLE to)
{
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN) || !SetFilePointerEx(to, start, nullptr, FILE_BEGIN)) {
        return false;
    }
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        DWORD put = 0;
        if (WriteAllowance(got) < got) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        if (!WriteFile(to, buffer, got, &put, nullptr) || put != got) {
            return false;
        }
    }
    return SetEndOfFile(to) && FlushFileBuffers(to);
}

// What saves of a file left beside it, as full paths: temporaries, and old copies
// ("<temporary>.old"). One look at the folder finds both.
struct Leftovers {
    std::vector<std::wstring> temporaries;
    std::vector<std::wstring> oldCopies;
};

Leftovers FindLeftovers(const std::wstring& path)
{
    Leftovers found;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = path.substr(0, slash + 1);
    const std::wstring prefix = path.substr(folder.size()) + kTempMarker;
    const std::size_t tempLength = prefix.size() + 6;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + kTempMarker + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (_wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        if (name.size() == tempLength) {
            found.temporaries.push_back(folder + name);
        } else if (name.size() == tempLength + 4 && _wcsicmp(name.c_str() + tempLength, kOldSuffix) == 0) {
            found.oldCopies.push_back(folder + name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

// Removes a temporary no handle holds: an open without any sharing fails while one
// does, so a save being written keeps its temporary.
void RemoveUnheld(const std::wstring& path)
{
    HANDLE alone = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (alone != INVALID_HANDLE_VALUE) {
        CloseHandle(alone);
    }
}

// Puts back the old content a killed save left beside path. A save keeps its old
// copy open without delete sharing, so only a copy whose save is gone opens here with
// DELETE access. With the file missing (killed between the two renames of a rename
// aside) the copy takes its name again; with the save's temporary still there (killed
// while rewriting in place) the copy is written back over the file; otherwise the save
// had finished and the copy is stale. False, with the reason, when a copy that must go
// back cannot.
bool RecoverKilledSaves(const std::wstring& path, const std::vector<std::wstring>& oldCopies, std::string& failure)
{
    for (const std::wstring& old : oldCopies) {
        OwnedHandle copy(OpenHandle(old, GENERIC_READ | DELETE, kShareAll));
        if (!copy.Valid()) {
            continue;
        }
        const std::wstring temp = old.substr(0, old.size() - 4);
        if (!Exists(path)) {
            // Another open may have put it back at the same moment.
            std::vector<unsigned char> info = RenameInfoFor(path);
            if (!RenameByHandle(copy.Get(), info, false, false) && !Exists(path)) {
                failure = Reason("a killed save left the old content beside the file, and it cannot go back",
                                 GetLastError());
                return false;
            }
        } else if (Exists(temp)) {
            OwnedHandle file(OpenHandle(path, GENERIC_WRITE, kShareAll));
            if (!file.Valid() || !CopyContent(copy.Get(), file.Get())) {
                failure = Reason("a killed save left the old content beside the file, and it cannot go back",
                                 GetLastError());
                return false;
            }
            MarkDeleted(copy.Get());
        } else {
            MarkDeleted(copy.Get());
        }
        copy.Close();
        RemoveUnheld(temp);
    }
    return true;
}

class CrtTextFile final : public TextFile {
public:
    CrtTextFile(std::wstring path, std::FILE* stream, bool writable, Share share)
        : m_path(std::move(path)), m_renameInfo(RenameInfoFor(m_path)), m_stream(stream), m_writable(writable),
          m_share(share)
    {
    }

    ~CrtTextFile() override
    {
        DropTemp();
        if (m_stream) {
            std::fclose(m_stream);
        }
    }

    ReadResult ReadRawLine(TextLine& line) override
    {
        if (!m_stream) {
            return ReadResult::End;  // a Replace of a file that is not there yet
        }
        // fgets tells only where its text ends, not how much it read: the buffer is
        // filled with LF first, so the last NUL in it is the one fgets wrote after the
        // characters it read, NUL bytes among them.
        std::memset(m_line, '\n', sizeof m_line);
        if (!std::fgets(m_line, sizeof m_line, m_stream)) {
            if (std::ferror(m_stream)) {
                m_failure = std::string("cannot read the file: ") + std::strerror(errno);
                return ReadResult::Error;
            }
            return ReadResult::End;
        }
        std::size_t length = sizeof m_line - 1;
        while (m_line[length] != '\0')
            --length;
        if (ReadAllowance(length) < length) {
            m_failure = "cannot read the file: I/O error";
            return ReadResult::Error;
        }
        line.lineEnd = length > 0 && m_line[length - 1] == '\n';
        line.text = std::string_view(m_line, line.lineEnd ? length - 1 : length);
        line.mayHoldNul = true;  // fgets does not say
        return ReadResult::Line;
    }

    bool BeginContent() override
    {
        if (!m_writable) {
            m_failure = "the file is open for reading only";
            return false;
        }
        DropTemp();
        // Another open that may write too may have been killed while rewriting in
        // place since this one opened: its copy goes back before its temporary goes.
        const Leftovers found = FindLeftovers(m_path);
        if (!RecoverKilledSaves(m_path, found.oldCopies, m_failure)) {
            return false;
        }
        RemoveLeftovers(found.temporaries);
        HANDLE handle = INVALID_HANDLE_VALUE;
        std::wstring temp;
        for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
            temp = FreeName();
            // Shared fully while it is written: no other open knows its name yet.
            handle = OpenHandle(temp, GENERIC_READ | GENERIC_WRITE, kShareAll, CREATE_NEW);
            if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
                m_failure = Reason("cannot write beside the file", GetLastError());
                return false;
            }
        }
        if (handle == INVALID_HANDLE_VALUE) {
            m_failure = "cannot write beside the file: no free temporary name";
            return false;
        }
        m_tempPath.swap(temp);  // cannot run out of memory with the file made
        m_temp = StreamOf(handle, true);
        if (!m_temp) {
            DeleteFileW(m_tempPath.c_str());
            m_tempPath.clear();
            m_failure = "cannot write beside the file: no stream for it";
            return false;
        }
        if (m_lineEnds == LineEnds::AsWritten && _setmode(_fileno(m_temp), _O_BINARY) == -1) {
            DropTemp();
            m_failure = "cannot write beside the file: no byte stream for it";
            return false;
        }
        return true;
    }

    bool Append(std::string_view text) override
    {
        if (!m_temp) {
            m_failure = "no save begun";
            return false;
        }
        const std::size_t allowed = WriteAllowance(text.size());
        if (std::fwrite(text.data(), 1, allowed, m_temp) != allowed || allowed < text.size()) {
            m_failure = allowed < text.size() ? "cannot write beside the file: I/O error"
                                              : std::string("cannot write beside the file: ") + std::strerror(errno);
            DropTemp();
            return false;
        }
        return true;
    }

    bool Commit() override
    {
        if (!m_temp) {
            m_failure = "no save begun";
            return false;
        }
        if (std::fflush(m_temp) != 0 || _commit(_fileno(m_temp)) != 0) {
            m_failure = std::string("cannot write beside the file: ") + std::strerror(errno);
            DropTemp();
            return false;
        }
        std::fclose(m_temp);
        m_temp = nullptr;
        // Everything a replace needs is made before the handles below: between the two
        // renames of a file held open nothing may run out of memory.
        const std::wstring old = m_tempPath + kOldSuffix;
        std::vector<unsigned char> oldInfo = RenameInfoFor(old);
        const std::wstring copyName = FreeName();
        // The handle that will hold the new file, with this open's own access and share,
        // and one with DELETE access only that renames it.
        OwnedHandle holder(OpenHandle(m_tempPath, GENERIC_READ | (m_writable ? GENERIC_WRITE : 0),
                                      ShareModeOf(m_share)));
        OwnedHandle renamer(holder.Valid() ? OpenHandle(m_tempPath, DELETE, kShareAll) : INVALID_HANDLE_VALUE);
        if (!renamer.Valid()) {
            const DWORD error = GetLastError();
            holder.Close();
            DropTemp();
            m_failure = Reason("cannot write beside the file", error);
            return false;
        }
        const Replaced replaced = RenameOntoFile(renamer.Get(), oldInfo);
        renamer.Close();
        if (replaced != Replaced::Yes) {
            holder.Close();
            const bool rewritten =
                replaced == Replaced::RefusedByAnotherProgram && RewriteInPlace(oldInfo, copyName);
            DropTemp();
            return rewritten;
        }
        FlushFileBuffers(holder.Get());  // the file's new name and size with it
        m_tempPath.clear();
        std::FILE* stream = StreamOf(holder.Release(), m_writable);
        if (!stream) {
            m_failure = "the file was replaced, but cannot be held: no stream for it";
            return false;
        }
        if (m_stream) {
            std::fclose(m_stream);
        }
        m_stream = stream;
        return true;
    }

private:
    enum class Replaced { Yes, No, RefusedByAnotherProgram };

    // Renames the temporary onto the file. With POSIX semantics this replaces the file
    // in one step even while it is open. Where the system lacks them (before Windows 10
    // 1809, network shares and other file systems, wine) a file that is open cannot be
    // replaced: this open lets go of the old file for the rename, and only when another
    // open has it is the old file renamed aside first (to old, held without delete
    // sharing so that no open takes it for the leftover of a killed save) and removed
    // once the new one is in place. An open after a kill between those two renames puts
    // it back. A program that holds the file without delete sharing, as a plain C
    // runtime open does, refuses both ways.
    Replaced RenameOntoFile(HANDLE renamer, std::vector<unsigned char>& oldInfo)
    {
        const bool held = m_stream != nullptr;
        if (RenameByHandle(renamer, m_renameInfo, true, held)) {
            return Replaced::Yes;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            return Refused(held, "cannot replace the file", error);
        }
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) {
            return NotReplaced("cannot replace the file", error);
        }
        // A file that was missing when the save began may not be replaced: another open
        // may have made and claimed it since.
        if (!held) {
            return RenameByHandle(renamer, m_renameInfo, false, false) ? Replaced::Yes
                                                                      : NotReplaced("cannot replace the file");
        }
        // This open's own hold would stop the rename too: it lets go for that moment
        // (the holder of the new file already denies what it denies), so the file is
        // replaced in one step when no other open has it. When another open has it by
        // then, the old file is held again (refused when that open excludes this one)
        // and renamed aside.
        std::fclose(m_stream);
        m_stream = nullptr;
        if (RenameByHandle(renamer, m_renameInfo, false, true)) {
            return Replaced::Yes;
        }
        HANDLE again = OpenHandle(m_path, GENERIC_READ | GENERIC_WRITE, ShareModeOf(m_share));
        if (again == INVALID_HANDLE_VALUE || !(m_stream = StreamOf(again, true))) {
            return NotReplaced("cannot replace the file: it is in use by another open");
        }
        OwnedHandle aside(OpenHandle(m_path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE));
        if (!aside.Valid()) {
            return Refused(true, "cannot replace the file", GetLastError());
        }
        if (!RenameByHandle(aside.Get(), oldInfo, false, false)) {
            return NotReplaced("cannot replace the file");
        }
        if (!RenameByHandle(renamer, m_renameInfo, false, false)) {
            const DWORD renameError = GetLastError();
            RenameByHandle(aside.Get(), m_renameInfo, false, false);
            return NotReplaced("cannot replace the file", renameError);
        }
        MarkDeleted(aside.Get());  // gone once the last open of the old file lets go
        return Replaced::Yes;
    }

    // The replace refused because another program holds the file without delete
    // sharing: the new content is written over the old in place. First a whole copy of
    // the old content goes beside the file, flushed, under a temporary name and then
    // under the old copy's name, which tells an open after a kill to write it back; it
    // is held without delete sharing meanwhile, so that no open takes it for a
    // leftover. Removing it ends the save; should that fail, removing the temporary
    // ends it as well. A rewrite that fails is undone from the copy.
    bool RewriteInPlace(std::vector<unsigned char>& oldInfo, const std::wstring& copyName)
    {
        const HANDLE file = HandleOf(m_stream);
        OwnedHandle copy(OpenHandle(copyName, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW));
        if (!copy.Valid() || !CopyContent(file, copy.Get()) || !RenameByHandle(copy.Get(), oldInfo, false, false)) {
            const DWORD error = GetLastError();
            if (copy.Valid()) {
                MarkDeleted(copy.Get());
            }
            return Fail("cannot keep a copy of the file beside it while it is rewritten", error);
        }
        OwnedHandle source(OpenHandle(m_tempPath, GENERIC_READ | DELETE, FILE_SHARE_READ));
        const bool rewritten = source.Valid() && CopyContent(source.Get(), file);
        const DWORD error = GetLastError();
        const bool ended = rewritten && (MarkDeleted(copy.Get()) || MarkDeleted(source.Get()));
        if (!ended) {
            if (CopyContent(copy.Get(), file)) {
                MarkDeleted(copy.Get());
            } else {
                m_tempPath.clear();  // kept, so that the next open writes the copy back
            }
        }
        std::rewind(m_stream);
        return ended || (rewritten ? Fail("cannot remove the copy of the old content", GetLastError())
                                   : Fail("cannot rewrite the file in place", error));
    }

    // A name of the temporary pattern that nothing has yet, nor its old copy.
    std::wstring FreeName()
    {
        static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
        std::wstring name;
        do {
            name = m_path + kTempMarker;
            for (int i = 0; i < 6; ++i) {
                name += kLetters[m_random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
            }
        } while (Exists(name) || Exists(name + kOldSuffix));
        return name;
    }

    bool Fail(const char* what, DWORD error)
    {
        m_failure = Reason(what, error);
        return false;
    }

    Replaced NotReplaced(const char* what, DWORD error = GetLastError())
    {
        m_failure = Reason(what, error);
        return Replaced::No;
    }

    Replaced Refused(bool held, const char* what, DWORD error)
    {
        m_failure = Reason(what, error);
        return held ? Replaced::RefusedByAnotherProgram : Replaced::No;
    }

    void DropTemp()
    {
        if (m_temp) {
            std::fclose(m_temp);
            m_temp = nullptr;
        }
        if (!m_tempPath.empty()) {
            DeleteFileW(m_tempPath.c_str());
            m_tempPath.clear();
        }
    }

    // Removes the temporaries that killed saves of this file left. While the file is
    // missing they stay: a save killed between its two renames may have left it so.
    void RemoveLeftovers(const std::vector<std::wstring>& temporaries)
    {
        if (!Exists(m_path)) {
            return;
        }
        for (const std::wstring& leftover : temporaries) {
            RemoveUnheld(leftover);
        }
    }

    std::wstring m_path;  // the full path, so that a later change of folder does not matter
    std::vector<unsigned char> m_renameInfo;
    std::FILE* m_stream;  // the file as opened or last saved; null for a Replace of no file
    bool m_writable;
    Share m_share;
    std::FILE* m_temp = nullptr;
    std::wstring m_tempPath;
    char m_line[kMaxLineLength + 1];
    std::mt19937 m_random{std::random_device{}() ^ GetTickCount() ^ GetCurrentProcessId()};
};

}  // namespace

bool FileExists(const char* path)
{
    if (!path) {
        return false;
    }
    // A file missing because a save was killed between its two renames is there again.
    const std::wstring wide = WidePath(path);
    std::string ignored;
    return !wide.empty() &&
           (Exists(wide) || (RecoverKilledSaves(wide, FindLeftovers(wide).oldCopies, ignored) && Exists(wide)));
}

std::unique_ptr<TextFile> TextFile::Open(const char* path, OpenMode mode, Share share, std::string* failure)
{
    const auto refuse = [&](std::string reason) -> std::unique_ptr<TextFile> {
        if (failure) {
            *failure = std::move(reason);
        }
        return nullptr;
    };
    if (!path) {
        return refuse("no file name");
    }
    std::wstring fullPath = WidePath(path);
    if (fullPath.empty()) {
        return refuse(!*path          ? "no file name"
                      : PathsAreUtf8() ? "the path is not UTF-8"
                                       : "the path is not a text of the code page");
    }
    std::string why;
    if (!RecoverKilledSaves(fullPath, FindLeftovers(fullPath).oldCopies, why)) {
        return refuse(why);
    }
    const bool writable = mode != OpenMode::Read;
    const DWORD access = GENERIC_READ | (writable ? GENERIC_WRITE : 0);
    // Like "w+t", Create cuts the file only once the share check has passed.
    const DWORD disposition = mode == OpenMode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE handle = OpenHandle(fullPath, access, ShareModeOf(share), disposition);
    std::FILE* stream = nullptr;
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A Replace of a file that does not exist yet holds nothing until it makes one.
        if (mode != OpenMode::Replace || (error != ERROR_FILE_NOT_FOUND)) {
            return refuse(Reason(error == ERROR_SHARING_VIOLATION ? "the file is in use by another open"
                                                                  : "cannot open the file",
                                 error));
        }
    } else if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return refuse("not a regular file");
    } else if (!(stream = StreamOf(handle, writable))) {
        return refuse("cannot open the file: no stream for it");
    }
    // Closed again when memory runs out, so no stream and no share is left behind.
    try {
        return std::make_unique<CrtTextFile>(std::move(fullPath), stream, writable, share);
    } catch (...) {
        if (stream) {
            std::fclose(stream);
        }
        throw;
    }
}

}  // namespace kovra::platform

#endif
