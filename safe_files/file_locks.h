// The locks on files that the writers of both deliverables take: one kind of lock only, a record lock of
// the open file (fcntl's open-file-description lock), on a descriptor that allows it (a shared lock needs
// one open for reading, an exclusive lock one open for writing). It behaves alike on a local disk and on
// NFS, where flock() is turned into such a record lock over the whole file and so collides with every
// record lock of the same file and refuses an exclusive lock on a descriptor open only for reading: the
// program therefore never calls flock().
//
// Two parts of a file are locked apart, so that holding one never stands in the way of the other:
//   content  readers (shared) and writers (exclusive) of the file's bytes; a temporary file is held
//            by its writer this way for as long as it lives;
//   holder   who holds the file beyond one reading or writing: the copy of the program that updates a
//            database from its reading to its replacing (exclusive), the copies using a file for their
//            whole run (shared).
//
// A lock another holder keeps is waited for in the system's queue of waiters (not by trying again now
// and then, which a holder taking it back at once could outrun for good), and for a bounded time, so
// that another program keeping a lock cannot hold a writer for good.
#pragma once

#include <string>
#include <sys/types.h>

namespace safe_files {

enum class LockPart { content, holder };
enum class LockKind { shared, exclusive };

// How long a writer or reader waits for a lock before it gives up.
inline constexpr int kLockWaitMs = 10000;

struct LockResult {
  enum Outcome { held, kept_by_another, impossible } outcome = held;
  int error = 0;  // impossible: why (EBADF for a descriptor that does not allow it, ENOLCK, ...)
  bool ok() const { return outcome == held; }
};

// Takes the lock on the open file `fd`, waiting at most `wait_ms` for other holders to let it go (0: not
// at all). Taken again on the same descriptor it changes the kind (shared to exclusive or back).
LockResult lock_file(int fd, LockPart part, LockKind kind, int wait_ms = kLockWaitMs);

// Lets the lock go (closing the last descriptor of the open file lets it go as well).
void unlock_file(int fd, LockPart part);

// Why a lock could not be had, for a message: "another program kept it locked for writing" or "no lock
// could be taken on it (<the system's reason>)".
std::string lock_failure_text(const LockResult& result);

}  // namespace safe_files
