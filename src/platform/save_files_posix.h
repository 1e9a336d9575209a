#ifndef KOVRA_PLATFORM_SAVE_FILES_POSIX_H
#define KOVRA_PLATFORM_SAVE_FILES_POSIX_H

// The files a save makes beside the file it saves, all relative to the folder's
// descriptor, created with O_EXCL and O_NOFOLLOW so that nothing another user planted
// is ever written through.
//
// Mostly a save writes a temporary and renames it onto the file. Where a rename would
// break what the old file is (more than one hard link, or an owner or group that the
// caller cannot give a new file), the file is rewritten instead: a complete copy of its
// old content is flushed beside it as "<file name>.kovra-save.backup", the file is
// rewritten from the temporary and flushed, and the copy goes. A kill at any moment
// leaves the whole old content in the file or in the copy, and the next open or save
// of the file puts the copy back.

#include <cstddef>
#include <string>

#include <sys/types.h>

#include "platform/file_place_posix.h"

namespace kovra::platform {

constexpr const char* kSaveBackupSuffix = ".kovra-save.backup";

// A new temporary "<name>.kovra-save.<six random letters or digits>" with the given
// mode (before the umask), its name in tempName; empty with the reason when none can
// be made.
UniqueFd CreateTemp(int folder, const std::string& name, mode_t mode, std::string& tempName,
                    std::string& failure);

// Writes size bytes at offset at, through the injected write failures of io_faults.h;
// false with errno.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at);

// Rewrites file (open for writing) with the whole content of newContent, keeping the
// old content in the backup meanwhile; false with the reason when it cannot, the file
// then as it was (or, when even putting it back failed, its old content in the backup
// for the next open to restore).
bool RewriteInPlace(int folder, const std::string& name, int file, int newContent, std::string& failure);

// Whether a backup of name stands beside it: what an interrupted rewrite left, or one
// that a live save is using.
bool HasSaveBackup(int folder, const std::string& name);

// Puts back the old content that an interrupted rewrite of name left in its backup; to
// be called under the folder's gate. True when there is none, or a live save is using
// it; false with the reason when one is there but cannot be put back, in which case
// the file must not be read.
bool RestoreInterruptedSave(int folder, const std::string& name, std::string& failure);

}  // namespace kovra::platform

#endif
