// Windows text-mode streams with share flags: the C runtime's own stream, on a handle
// opened with the share modes of _SH_DENYWR and _SH_DENYNO plus FILE_SHARE_DELETE, so
// that a save can put a new file in the place of a file that is held open. The stream
// turns CR LF into LF when reading, ends the file at a Ctrl-Z and writes LF as CR LF.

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

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD ShareModeOf(Share share)
{
    return FILE_SHARE_READ | FILE_SHARE_DELETE | (share == Share::DenyNone ? FILE_SHARE_WRITE : 0);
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

bool IsSaveTempOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + kSaveTempMarker;
    return entry.size() == prefix.size() + 6 && _strnicmp(entry.c_str(), prefix.c_str(), prefix.size()) == 0;
}

class CrtTextFile final : public TextFile {
public:
    CrtTextFile(std::string path, std::FILE* stream, bool writable, Share share)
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
        return ReadResult::Line;
    }

    bool Begin() override
    {
        if (!m_writable) {
            m_failure = "the file is open for reading only";
            return false;
        }
        DropTemp();
        RemoveLeftovers();
        HANDLE handle = INVALID_HANDLE_VALUE;
        std::string temp;
        for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
            temp = FreeName();
            // Shared fully while it is written: no other open knows its name yet.
            handle = CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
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
            DeleteFileA(m_tempPath.c_str());
            m_tempPath.clear();
            m_failure = "cannot write beside the file: no stream for it";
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
        // The aside name is made before the handles below: between the two renames of
        // a file held open nothing may run out of memory.
        const std::string aside = FreeName();
        // The handle that will hold the new file, with this open's own access and share,
        // and one with DELETE access only that renames it.
        OwnedHandle holder(CreateFileA(m_tempPath.c_str(), GENERIC_READ | (m_writable ? GENERIC_WRITE : 0),
                                       ShareModeOf(m_share), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                       nullptr));
        OwnedHandle renamer(holder.Valid() ? CreateFileA(m_tempPath.c_str(), DELETE, kShareAll, nullptr,
                                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                           : INVALID_HANDLE_VALUE);
        if (!renamer.Valid()) {
            const DWORD error = GetLastError();
            holder.Close();
            DropTemp();
            m_failure = Reason("cannot write beside the file", error);
            return false;
        }
        const bool renamed = RenameOntoFile(renamer.Get(), aside);
        renamer.Close();
        if (!renamed) {
            holder.Close();
            DropTemp();
            return false;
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
        m_tempPath.clear();
        // Gone at once, or when the last other open of the old file closes.
        if (!m_aside.empty()) {
            DeleteFileA(m_aside.c_str());
            m_aside.clear();
        }
        return true;
    }

private:
    // Renames the temporary onto the file. With POSIX semantics this replaces the file
    // in one step even while it is open. Where the system lacks them (before Windows 10
    // 1809, network shares and other file systems, wine) a file that is open cannot be
    // replaced: this open lets go of the old file for the rename, and only when another
    // open has it is the old file renamed aside first and removed once the new one is
    // in place; a kill between those two renames leaves the old content whole under
    // the aside name.
    bool RenameOntoFile(HANDLE renamer, const std::string& aside)
    {
        const bool held = m_stream != nullptr;
        if (RenameByHandle(renamer, true, held)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) {
            return Failed("cannot replace the file", error);
        }
        // A file that was missing when the save began may not be replaced: another open
        // may have made and claimed it since.
        if (!held) {
            return RenameByHandle(renamer, false, false) || Failed("cannot replace the file");
        }
        // This open's own hold would stop the rename too: it lets go for that moment
        // (the holder of the new file already denies what it denies), so the file is
        // replaced in one step when no other open has it. When another open has it by
        // then, the old file is held again (refused when that open excludes this one)
        // and renamed aside.
        std::fclose(m_stream);
        m_stream = nullptr;
        if (RenameByHandle(renamer, false, true)) {
            return true;
        }
        HANDLE again = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, ShareModeOf(m_share), nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (again == INVALID_HANDLE_VALUE || !(m_stream = StreamOf(again, true))) {
            return Failed("cannot replace the file: it is in use by another open");
        }
        if (!MoveFileExA(m_path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return Failed("cannot replace the file");
        }
        if (!RenameByHandle(renamer, false, false)) {
            const DWORD renameError = GetLastError();
            MoveFileExA(aside.c_str(), m_path.c_str(), MOVEFILE_WRITE_THROUGH);
            return Failed("cannot replace the file", renameError);
        }
        m_aside = aside;  // the old file goes once this open lets go of it
        return true;
    }

    // Renames the file of the handle onto this open's path, with POSIX semantics or the
    // classic ones; FILE_RENAME_INFO begins with the flags word of FileRenameInfoEx or
    // the ReplaceIfExists byte of FileRenameInfo.
    bool RenameByHandle(HANDLE renamer, bool posix, bool replace)
    {
        auto* info = reinterpret_cast<RenameInfoEx*>(m_renameInfo.data());
        info->flags = posix ? kRenamePosixSemantics | (replace ? kRenameReplaceIfExists : 0) : (replace ? 1 : 0);
        const FILE_INFO_BY_HANDLE_CLASS kind = posix ? kFileRenameInfoEx : FileRenameInfo;
        return SetFileInformationByHandle(renamer, kind, info, static_cast<DWORD>(m_renameInfo.size())) != 0;
    }

    // FILE_RENAME_INFO naming this open's path, made once so that renaming needs no
    // memory.
    static std::vector<unsigned char> RenameInfoFor(const std::string& path)
    {
        const std::wstring target = Wide(path);
        std::vector<unsigned char> storage(sizeof(RenameInfoEx) + target.size() * sizeof(WCHAR), 0);
        auto* info = reinterpret_cast<RenameInfoEx*>(storage.data());
        info->rootDirectory = nullptr;
        info->fileNameLength = static_cast<DWORD>(target.size() * sizeof(WCHAR));
        std::memcpy(info->fileName, target.c_str(), target.size() * sizeof(WCHAR));
        return storage;
    }

    // A name of the temporary pattern that nothing has yet.
    std::string FreeName()
    {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name;
        do {
            name = m_path + kSaveTempMarker;
            for (int i = 0; i < 6; ++i) {
                name += kLetters[m_random() % (sizeof kLetters - 1)];
            }
        } while (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES);
        return name;
    }

    bool Failed(const char* what, DWORD error = GetLastError())
    {
        m_failure = Reason(what, error);
        return false;
    }

    void DropTemp()
    {
        if (m_temp) {
            std::fclose(m_temp);
            m_temp = nullptr;
        }
        if (!m_tempPath.empty()) {
            DeleteFileA(m_tempPath.c_str());
            m_tempPath.clear();
        }
    }

    // Removes the temporaries that killed saves of this file left. An open without any
    // sharing fails while a handle holds the file, so a save being written stays. While
    // the file itself is missing they stay too: a save killed between its two renames
    // left the old content in one of them.
    void RemoveLeftovers()
    {
        if (GetFileAttributesA(m_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return;
        }
        const std::size_t slash = m_path.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_path + kSaveTempMarker + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return;
        }
        do {
            if (IsSaveTempOf(found.cFileName, name)) {
                const std::string leftover = folder + found.cFileName;
                HANDLE alone = CreateFileA(leftover.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_DELETE_ON_CLOSE, nullptr);
                if (alone != INVALID_HANDLE_VALUE) {
                    CloseHandle(alone);
                }
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }

    std::string m_path;     // the full path, so that a later change of folder does not matter
    std::vector<unsigned char> m_renameInfo;
    std::FILE* m_stream;    // the file as opened or last saved; null for a Replace of no file
    bool m_writable;
    Share m_share;
    std::FILE* m_temp = nullptr;
    std::string m_tempPath;
    std::string m_aside;  // the old file, renamed aside until the new one is in place
    char m_line[kMaxLineLength + 1];
    std::mt19937 m_random{std::random_device{}() ^ GetTickCount() ^ GetCurrentProcessId()};
};

std::string FullPath(const char* path)
{
    char full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) {
        return path;
    }
    return std::string(full, length);
}

}  // namespace

bool FileExists(const char* path)
{
    return path && _access(path, 0) == 0;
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
    const bool writable = mode != OpenMode::Read;
    std::string fullPath = FullPath(path);
    const DWORD access = GENERIC_READ | (writable ? GENERIC_WRITE : 0);
    // Like "w+t", Create cuts the file only once the share check has passed.
    const DWORD disposition = mode == OpenMode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE handle = CreateFileA(path, access, ShareModeOf(share), nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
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
