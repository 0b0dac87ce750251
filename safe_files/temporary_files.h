// Temporary files beside the file a writer puts in place: a name of its own in the target's folder (a
// prefix and ten letters or digits, short enough for a target whose name takes the whole length a folder
// entry allows), created anew (never a file found there), locked by its writer for as long as it lives
// (content part, see file_locks.h) and removed by the next writer into that folder once its writer is
// gone (killed) and holds it no more.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace safe_files {

// Creates a temporary file named `prefix` and ten letters or digits in `folder` (with its final slash, or
// empty for the current folder) with the permissions `mode` (0600: private to the user from its first
// byte; 0666: as any new file, as the user's umask and the folder's default access list say) and locks it.
// First removes the stale temporaries of that prefix there. Its descriptor (open for writing), and its
// name in `name`; -1 with errno set when the folder takes none or no lock could be taken on it.
int create_temporary(const std::string& folder, std::string_view prefix, std::string& name, mode_t mode = 0600);

// Whether `name` (a folder entry) is the name of a temporary file of that prefix.
bool is_temporary_name(std::string_view name, std::string_view prefix);

// Removes the user's own temporary files of that prefix in `folder` that no writer holds; the number
// removed. The holding writer's lock is asked with a shared lock on a descriptor open only for reading,
// which every file system with record locks grants (NFS included).
int remove_stale_temporaries(const std::string& folder, std::string_view prefix);

}  // namespace safe_files
