#include "temporary_files.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "file_locks.h"

namespace safe_files {

namespace {

constexpr std::size_t kLetters = 10;

std::string temporary_name(std::string_view prefix) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
  std::string name(prefix);
  for (std::size_t i = 0; i < kLetters; ++i) name += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return name;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool is_temporary_name(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kLetters || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

int create_temporary(const std::string& folder, std::string_view prefix, std::string& name, mode_t mode) {
  remove_stale_temporaries(folder, prefix);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + temporary_name(prefix);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    // Locked, and still the file of that name: a writer clearing the folder at the same moment may have
    // found it before it was locked and removed it. Where no lock can be had, no temporary is made: a
    // writer clearing the folder could not tell it from a stale one.
    const LockResult locked = lock_file(fd, LockPart::content, LockKind::exclusive, 0);
    struct stat mine {}, named {};
    if (locked.ok() && ::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 && same_file(mine, named))
      return fd;
    if (locked.outcome == LockResult::impossible) {
      ::unlink(name.c_str());  // no one else takes a file no lock can be taken on
      ::close(fd);
      error = locked.error;
      break;
    }
    ::close(fd);
    error = EEXIST;
  }
  name.clear();
  errno = error;
  return -1;
}

int remove_stale_temporaries(const std::string& folder, std::string_view prefix) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  const int dir_fd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temporary_name(entry->d_name, prefix)) continue;
    // Only the user's own temporaries, and only those no writer holds: a shared lock, which a descriptor
    // open for reading allows, is granted only where no writer holds its exclusive one.
    // (A temporary the user may not read, which takes the permissions of a file it replaces, is asked
    // with an exclusive lock on a descriptor open for writing.)
    LockKind probe = LockKind::shared;
    int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
      probe = LockKind::exclusive;
      fd = ::openat(dir_fd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        lock_file(fd, LockPart::content, probe, 0).ok() &&
        ::fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named) &&
        ::unlinkat(dir_fd, entry->d_name, 0) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

}  // namespace safe_files
