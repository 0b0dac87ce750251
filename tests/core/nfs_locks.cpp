/*
 * Swaps flock and fcntl for wrappers, through the linker's __wrap_ and __real_ names, so tests can
 * choose the system's lock calls, flock as NFS provides it, or no locks at all. One file-scope
 * setting, changed by use_lock_calls and starting at system, decides on each call which path the
 * wrappers take. On the NFS path, flock becomes a whole-file record lock on the open file
 * description, set through the real fcntl.
 */
#include "nfs_locks.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int __real_flock(int fd, int operation);
extern "C" int __real_fcntl(int fd, int cmd, ...);

namespace morvell::testing {

namespace {
LockCalls chosen = LockCalls::system;

bool is_lock_command(int cmd) {
  return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW ||
         cmd == F_OFD_GETLK;
}

// flock() as NFS has it: a record lock of the open file over the whole file.
int nfs_flock(int fd, int operation) {
  // Record locks need matching access, so a shared lock on a write-only file or an exclusive lock
  // on a read-only file fails with EBADF.
  const int mode = __real_fcntl(fd, F_GETFL) & O_ACCMODE;
  struct flock whole {};
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  // A length of zero covers the file to its end, however far it grows.
  whole.l_len = 0;
  switch (operation & ~LOCK_NB) {
    case LOCK_UN: whole.l_type = F_UNLCK; break;
    case LOCK_SH: whole.l_type = F_RDLCK; break;
    case LOCK_EX: whole.l_type = F_WRLCK; break;
    default: errno = EINVAL; return -1;
  }
  if ((whole.l_type == F_RDLCK && mode == O_WRONLY) || (whole.l_type == F_WRLCK && mode == O_RDONLY)) {
    errno = EBADF;
    return -1;
  }
  // Unlocking and LOCK_NB requests use the non-waiting command. OFD locks belong to the open file
  // description, as flock locks do.
  const int result = __real_fcntl(fd, (operation & LOCK_NB) || whole.l_type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW, &whole);
  // fcntl reports a held lock as EAGAIN or EACCES, while flock callers expect EWOULDBLOCK.
  if (result != 0 && (errno == EAGAIN || errno == EACCES)) errno = EWOULDBLOCK;
  return result;
}

}  // namespace

void use_lock_calls(LockCalls calls) { chosen = calls; }
LockCalls lock_calls() { return chosen; }

const char* lock_calls_name(LockCalls calls) {
  switch (calls) {
    case LockCalls::system: return "the system's lock calls";
    case LockCalls::nfs: return "lock calls as on NFS";
    case LockCalls::none: return "no locks";
  }
  return "";
}

}  // namespace morvell::testing

using morvell::testing::LockCalls;

extern "C" int __wrap_flock(int fd, int operation) {
  switch (morvell::testing::chosen) {
    case LockCalls::nfs: return morvell::testing::nfs_flock(fd, operation);
    case LockCalls::none: errno = ENOLCK; return -1;
    case LockCalls::system: break;
  }
  return __real_flock(fd, operation);
}

extern "C" int __wrap_fcntl(int fd, int cmd, ...) {
  va_list list;
  va_start(list, cmd);
  void* argument = va_arg(list, void*);  // as the C library passes it on
  va_end(list);
  // Only lock commands fail here, so F_GETFL and other commands still reach the real fcntl.
  if (morvell::testing::chosen == LockCalls::none && morvell::testing::is_lock_command(cmd)) {
    errno = ENOLCK;
    return -1;
  }
  return __real_fcntl(fd, cmd, argument);
}
