#include "file_writing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <vector>

#include "file_locks.h"
#include "temporary_files.h"

namespace morvell {

namespace {

// How long a device or pipe may take nothing before a write to it gives up.
constexpr int kDeviceWaitMs = 5000;

// Writes every byte at the current position (or at `offset` when it is not negative); 0 or the error.
// A file opened without waiting (a device, a pipe) is waited for while it takes something, at most
// kDeviceWaitMs at a time: then EAGAIN.
int write_all(int fd, const char* data, std::size_t size, off_t offset = -1) {
  while (size > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd ready{fd, POLLOUT, 0};
        int got;
        while ((got = ::poll(&ready, 1, kDeviceWaitMs)) < 0 && errno == EINTR) {}
        if (got > 0 && !(ready.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
        return got == 0 ? EAGAIN : EPIPE;
      }
      return errno;
    }
    if (n == 0) return ENOSPC;  // nothing more goes in
    data += n;
    size -= std::size_t(n);
    if (offset >= 0) offset += n;
  }
  return 0;
}

// The whole content of an open regular file, read from its start.
bool read_all(int fd, std::string& out) {
  out.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, std::size_t(n));
    at += n;
  }
}

std::string error_text(int error) {
  if (error == EAGAIN) return "it took nothing for several seconds (is anything reading it?)";
  return std::strerror(error);
}

std::string cannot_write(const std::string& path, const std::string& reason) {
  return "Cannot write " + path + ": " + reason;
}

constexpr const char* kReadOnly = "the file is read-only";
constexpr const char* kPipe = "it is a pipe, not a regular file";
constexpr const char* kSocket = "it is a socket, not a regular file";
constexpr const char* kPipeNotRead = "it is a pipe that nothing reads";
constexpr const char* kPlanted =
    "it is a file of another user in a folder open to everyone, into which the program does not write under "
    "a name of its own (another user may have put it there to read what is written into it)";

using safe_files::LockKind;
using safe_files::LockPart;
using safe_files::lock_failure_text;
using safe_files::lock_file;

// Why the permissions of the existing regular file keep it from being written; empty when they do not.
std::string permission_refusal(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return {};
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return std::strerror(EROFS);
    if (errno == EACCES || errno == EPERM) return kReadOnly;
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kReadOnly;  // no one may write it
  return {};
}

// Temporary files: ".mvtmp-" and ten letters or digits.
constexpr std::string_view kTempPrefix = ".mvtmp-";

// The folder part of a path, with its final slash; empty for a name in the current folder.
std::string folder_prefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Creates a temporary file in `folder` (with its final slash, or empty), locked; its descriptor, or -1
// with errno set. `mode` 0600 keeps it private to the user until it is given its permissions.
int create_temporary(const std::string& folder, std::string& name, mode_t mode) {
  return safe_files::create_temporary(folder, kTempPrefix, name, mode);
}

// The folder a resolved file lies in, for the system's calls ("." for a name in the current folder).
std::string folder_of(const std::string& target) {
  const std::string folder = folder_prefix(target);
  return folder.empty() ? std::string(".") : folder;
}

// Why a file of the program's own name is not written into: a regular file of another user (neither the
// user nor the folder's owner) in a folder that is sticky and writable by everyone, as the system's
// protection of such folders refuses to open it for creating. Empty when it may be written.
std::string planted_refusal(const std::string& target, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_uid == ::geteuid()) return {};
  struct stat dir {};
  if (::stat(folder_of(target).c_str(), &dir) != 0) return {};
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) || dir.st_uid == st.st_uid) return {};
  return kPlanted;
}

// Whether the system's protection of shared folders lets a program follow the link `link` (lstat) that
// stands in `folder`: in a folder that is sticky and writable by everyone, only a link of the user's
// own or of the folder's owner is followed.
bool may_follow(const std::string& folder, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return false;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return dir.st_uid == link.st_uid;
}

// `done` (a path without links) followed by one part.
std::string joined(const std::string& done, const std::string& part) {
  if (done.empty()) return part;
  return done.back() == '/' ? done + part : done + "/" + part;
}

// The folder above `done` (a path without links).
std::string parent_of(const std::string& done) {
  if (done == "/") return done;
  const std::size_t slash = done.rfind('/');
  const std::string last = slash == std::string::npos ? done : done.substr(slash + 1);
  if (done.empty() || last == "..") return joined(done, "..");
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : done.substr(0, slash);
}

// Gives the new file `fd` the owner, group, permissions and extended attributes (access lists
// included) of the file it replaces; false when one of them cannot be given, as when another user's
// file is saved, whose owner only an administrator could give.
bool attribute_names(const std::string* path, int fd, std::vector<std::string>& names) {
  names.clear();
  const ssize_t size = path ? ::listxattr(path->c_str(), nullptr, 0) : ::flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;  // a file system without them: none
  std::string list(std::size_t(size), '\0');
  const ssize_t got = path ? ::listxattr(path->c_str(), list.data(), list.size())
                           : ::flistxattr(fd, list.data(), list.size());
  if (got < 0) return false;
  for (std::size_t at = 0; at < std::size_t(got);) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? std::size_t(got) : end + 1;
  }
  return true;
}

bool take_over_attributes(int fd, const std::string& target, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  // While the temporary is still private: first the attributes it has and the old file has not (such as
  // an access list the folder hands every new file, which would let others in once the permissions are
  // given), then the old file's own, and its permissions last.
  std::vector<std::string> wanted, present;
  if (!attribute_names(&target, -1, wanted) || !attribute_names(nullptr, fd, present)) return false;
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(fd, name.c_str()) != 0)
      return false;
  }
  for (const std::string& name : wanted) {
    const ssize_t size = ::getxattr(target.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::string value(std::size_t(size), '\0');
    const ssize_t got = ::getxattr(target.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0 || ::fsetxattr(fd, name.c_str(), value.data(), std::size_t(got), 0) != 0) return false;
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Opens the resolved `target` of a name the program writes, never through a link that appeared since it
// was resolved; -1 with errno set.
int open_target(const std::string& target, int flags, mode_t mode = 0666) {
  return ::open(target.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// --- The access of the copy kept beside a file rewritten in place ---

// An access list as the system stores it (the extended attribute system.posix_acl_access): entries of a
// kind (the owner, a named user, the owning group, a named group, the mask, everyone else), a user or
// group number for the named ones, and read, write and execute permissions.
struct AccessEntry {
  uint16_t kind = 0;
  uint16_t permissions = 0;
  uint32_t id = ACL_UNDEFINED_ID;
};

constexpr const char* kAccessListName = "system.posix_acl_access";

bool is_access_list_missing(int error) { return error == ENODATA; }
bool is_access_list_unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// The access list of the open file `fd`: its own (true, `has_list`), or the one its permission bits
// make when it has none (true); false, with errno, when it cannot be read.
bool read_access(int fd, const struct stat& st, std::vector<AccessEntry>& entries, bool& has_list) {
  entries.clear();
  has_list = false;
  std::string value(4 + 8 * 64, '\0');
  ssize_t got;
  while ((got = ::fgetxattr(fd, kAccessListName, value.data(), value.size())) < 0 && errno == ERANGE) {
    const ssize_t size = ::fgetxattr(fd, kAccessListName, nullptr, 0);
    if (size < 0) break;
    value.resize(std::size_t(size));
  }
  if (got < 0 && !is_access_list_missing(errno) && !is_access_list_unsupported(errno)) return false;
  if (got >= 4) {
    const auto u16 = [&](std::size_t at) { return uint16_t(uint8_t(value[at]) | uint8_t(value[at + 1]) << 8); };
    const auto u32 = [&](std::size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    if (u32(0) != POSIX_ACL_XATTR_VERSION || (std::size_t(got) - 4) % 8 != 0) {
      errno = EINVAL;
      return false;
    }
    for (std::size_t at = 4; at + 8 <= std::size_t(got); at += 8) entries.push_back({u16(at), u16(at + 2), u32(at + 4)});
    has_list = true;
    return true;
  }
  entries = {{ACL_USER_OBJ, uint16_t((st.st_mode >> 6) & 7)},
             {ACL_GROUP_OBJ, uint16_t((st.st_mode >> 3) & 7)},
             {ACL_OTHER, uint16_t(st.st_mode & 7)}};
  return true;
}

// What each kind of entry of a file's access list grants, the mask applied where it applies.
struct FileAccess {
  uint16_t owner = 0, group = 0, other = 0;
  std::vector<AccessEntry> users, groups;  // named, with what they are granted
};

FileAccess granted(const std::vector<AccessEntry>& entries) {
  FileAccess a;
  uint16_t mask = 7;
  for (const AccessEntry& e : entries)
    if (e.kind == ACL_MASK) mask = e.permissions;
  for (const AccessEntry& e : entries) {
    const uint16_t masked = uint16_t(e.permissions & mask);
    switch (e.kind) {
      case ACL_USER_OBJ: a.owner = e.permissions; break;
      case ACL_USER: a.users.push_back({ACL_USER, masked, e.id}); break;
      case ACL_GROUP_OBJ: a.group = masked; break;
      case ACL_GROUP: a.groups.push_back({ACL_GROUP, masked, e.id}); break;
      case ACL_OTHER: a.other = e.permissions; break;
      default: break;
    }
  }
  return a;
}

std::string stored_access(const std::vector<AccessEntry>& entries) {
  std::string value;
  const auto put16 = [&](uint16_t v) { value += char(v & 0xFF), value += char(v >> 8); };
  const auto put32 = [&](uint32_t v) { put16(uint16_t(v & 0xFFFF)), put16(uint16_t(v >> 16)); };
  put32(POSIX_ACL_XATTR_VERSION);
  for (const AccessEntry& e : entries) {
    put16(e.kind);
    put16(e.permissions);
    put32(e.id);
  }
  return value;
}

// Gives the copy `copy` (the user's new file, still private) the access the file `file` (stat `st`) gives:
// everyone it lets in gets in as far as the file lets them, its owner among them, and no one else; the
// user, who reads and writes the file, may read and write the copy. Where the copy cannot be given that
// (no access lists on this file system, and the file's owner could not read it), false with the reason.
bool give_copy_access(int copy, int file, const struct stat& st, std::string& reason) {
  std::vector<AccessEntry> entries;
  bool has_list = false;
  if (!read_access(file, st, entries, has_list)) {
    reason = std::string("the file's access list could not be read (") + std::strerror(errno) + ")";
    return false;
  }
  const FileAccess file_access = granted(entries);
  const uid_t me = ::geteuid();
  // The file's group for the copy where the user may give it; otherwise the copy's group (the user's)
  // gets nothing and the file's group is named.
  struct stat mine {};
  const bool same_group = ::fchown(copy, uid_t(-1), st.st_gid) == 0 || (::fstat(copy, &mine) == 0 && mine.st_gid == st.st_gid);
  if (!same_group && ::fstat(copy, &mine) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  std::vector<AccessEntry> users, groups;
  if (st.st_uid != me) users.push_back({ACL_USER, file_access.owner, st.st_uid});
  for (const AccessEntry& u : file_access.users)
    if (u.id != me && u.id != st.st_uid) users.push_back(u);
  uint16_t own_group = file_access.group;
  if (!same_group) {
    own_group = 0;
    groups.push_back({ACL_GROUP, file_access.group, st.st_gid});
  }
  for (const AccessEntry& g : file_access.groups) {
    if (!same_group && g.id == mine.st_gid) own_group = g.permissions;
    else if (!same_group && g.id == st.st_gid) groups.front().permissions |= g.permissions;
    else groups.push_back(g);
  }
  const auto by_id = [](const AccessEntry& a, const AccessEntry& b) { return a.id < b.id; };
  std::sort(users.begin(), users.end(), by_id);
  std::sort(groups.begin(), groups.end(), by_id);
  const uint16_t owner = uint16_t(file_access.owner | 6);
  uint16_t mask = own_group;
  for (const AccessEntry& e : users) mask |= e.permissions;
  for (const AccessEntry& e : groups) mask |= e.permissions;
  std::vector<AccessEntry> list{{ACL_USER_OBJ, owner}};
  list.insert(list.end(), users.begin(), users.end());
  list.push_back({ACL_GROUP_OBJ, own_group});
  list.insert(list.end(), groups.begin(), groups.end());
  const bool named = !users.empty() || !groups.empty();
  // The system reads an access list only where its mask grants something (else everyone but the owner
  // and the owning group counts as "everyone else"): a mask of nothing would let a named user or group
  // that is to be denied read as everyone else. Execute alone grants none of the entries anything.
  if (named && mask == 0) mask = ACL_EXECUTE;
  if (named) list.push_back({ACL_MASK, mask});
  list.push_back({ACL_OTHER, file_access.other});

  if (!named) {
    // The permission bits say it all; an access list the folder handed the new copy goes first.
    if (::fremovexattr(copy, kAccessListName) != 0 && !is_access_list_missing(errno) &&
        !is_access_list_unsupported(errno)) {
      reason = std::strerror(errno);
      return false;
    }
    if (::fchmod(copy, mode_t(owner << 6 | own_group << 3 | file_access.other)) != 0) {
      reason = std::strerror(errno);
      return false;
    }
    return true;
  }
  const std::string value = stored_access(list);
  if (::fsetxattr(copy, kAccessListName, value.data(), value.size(), 0) == 0) return true;
  if (!is_access_list_unsupported(errno)) {
    reason = std::string("the file's access list could not be given to the copy (") + std::strerror(errno) + ")";
    return false;
  }
  // No access lists here: the permission bits, no wider than what the file grants each one that falls
  // into the copy's "others" (its owner, its group where the copy has another).
  if (has_list && (!file_access.users.empty() || !file_access.groups.empty())) {
    reason = "the file's access list could not be given to the copy (the file system keeps no access lists)";
    return false;
  }
  uint16_t other = file_access.other;
  if (st.st_uid != me) other &= file_access.owner;
  if (!same_group) other &= file_access.group;
  if (st.st_uid != me && (file_access.owner & 4) && !(other & 4)) {
    reason = "the file's owner could not read the copy (the file system keeps no access lists)";
    return false;
  }
  if (::fchmod(copy, mode_t(owner << 6 | (same_group ? own_group : 0) << 3 | other)) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

// Flushes the folder's entries (a copy's name) to the disk; a file system that cannot is no failure.
void flush_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {}
  ::close(fd);
}

// The most copies kept beside one file (further cut writes find no name: the write is refused).
constexpr int kMostCopies = 999;

}  // namespace

bool path_for_writing(const std::string& path, std::string& target, std::string& reason) {
  // Walks the path part by part as the system resolves it, following each link it meets (its content
  // read in its own folder) under the rule of shared folders.
  std::vector<std::string> todo;  // the parts still to walk, the next one last
  const auto push_parts = [&todo](const std::string& p) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= p.size()) {
      std::size_t end = p.find('/', begin);
      if (end == std::string::npos) end = p.size();
      parts.push_back(p.substr(begin, end - begin));
      begin = end + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
  };
  push_parts(path);
  std::string done = !path.empty() && path[0] == '/' ? "/" : "";
  for (int links = 0; !todo.empty();) {
    const std::string part = todo.back();
    todo.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done = parent_of(done);
      continue;
    }
    const std::string next = joined(done, part);
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      done = next;
      continue;
    }
    if (++links > 40) {
      reason = std::strerror(ELOOP);
      return false;
    }
    if (!may_follow(done.empty() ? "." : done, st)) {
      reason = "it goes through the symbolic link " + next +
               ", which another user put in a folder open to everyone; such a link is not followed";
      return false;
    }
    std::string named(PATH_MAX, '\0');
    const ssize_t n = ::readlink(next.c_str(), named.data(), named.size());
    if (n <= 0 || std::size_t(n) >= named.size()) {
      reason = std::strerror(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    named.resize(std::size_t(n));
    if (named[0] == '/') done = "/";
    push_parts(named);
  }
  target = done.empty() ? "." : done;
  return true;
}

namespace {

constexpr std::string_view kCopySuffix = ".mvbak";

// A checksum of a file's whole name (FNV-1a), which marks the copy name of a name that had to be cut.
uint32_t name_mark(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

bool is_number_of_a_copy(std::string_view text, int& number) {
  if (text.empty()) {
    number = 1;
    return true;
  }
  if (text.size() > 3 || text[0] == '0') return false;
  number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 2;
}

// Removes the copy `copy` that this write made, and only that file (a file put under its name meanwhile
// stays).
void remove_own_copy(const std::string& copy, const struct stat& made) {
  struct stat now {};
  if (::lstat(copy.c_str(), &now) == 0 && same_file(now, made)) ::unlink(copy.c_str());
}

// Writes a fresh copy of `old`, the content of the open file `file` (stat `st`), beside `target`: into a
// private temporary file that is given the file's access once it is whole and flushed, and then takes the
// first copy name no file has (never one that is there: a link, or a rename that replaces nothing). Its
// name and identity, or false with the reason.
bool write_copy(const std::string& target, int file, const struct stat& st, std::string_view old, std::string& copy,
                struct stat& made, std::string& reason) {
  std::string temp;
  const int fd = create_temporary(folder_prefix(target), temp, 0600);
  if (fd < 0) {
    reason = errno == ENOLCK ? "no lock could be taken on a new file beside it (" + error_text(errno) + ")"
                             : "the folder takes no new file (" + error_text(errno) + ")";
    return false;
  }
  if (const int error = write_all(fd, old.data(), old.size())) {
    reason = error_text(error);
  } else if (give_copy_access(fd, file, st, reason)) {
    if ((::fsync(fd) != 0 && errno != EINVAL) || ::fstat(fd, &made) != 0) reason = error_text(errno);
  }
  for (int number = 1; reason.empty() && copy.empty(); ++number) {
    if (number > kMostCopies) {
      reason = "every name for it up to " + copy_file_name(target, kMostCopies) + " is taken";
      break;
    }
    const std::string name = copy_file_name(target, number);
    if (::link(temp.c_str(), name.c_str()) == 0) {
      copy = name;
    } else if (errno != EEXIST) {
      // A file system without hard links: a rename that replaces no file.
      if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
        copy = name;
        temp.clear();
      } else if (errno != EEXIST) {
        reason = error_text(errno);
      }
    }
  }
  if (!temp.empty()) ::unlink(temp.c_str());
  ::close(fd);
  if (!reason.empty()) return false;
  flush_folder(folder_of(target));  // the copy's name is on the disk before the file is touched
  return true;
}

}  // namespace

std::string copy_file_name(const std::string& path, int number) {
  const std::string folder = folder_prefix(path);
  std::string name = path.substr(folder.size());
  constexpr std::size_t kRoom = NAME_MAX - kCopySuffix.size() - 3;  // three digits of a number
  if (name.size() > kRoom) {
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", unsigned(name_mark(name)));
    std::size_t n = kRoom - 9;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;  // not inside a character
    name = name.substr(0, n) + mark;
  }
  return folder + name + std::string(kCopySuffix) + (number > 1 ? std::to_string(number) : std::string());
}

std::vector<std::string> copies_beside(const std::string& path) {
  std::string target, reason;
  if (!path_for_writing(path, target, reason)) target = path;
  const std::string first = copy_file_name(target, 1);
  const std::string folder = folder_prefix(first);
  const std::string stem = first.substr(folder.size());
  std::vector<std::pair<int, std::string>> found;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      int number = 0;
      struct stat st {};
      if (name.substr(0, stem.size()) == stem && is_number_of_a_copy(name.substr(stem.size()), number) &&
          ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        found.emplace_back(number, folder + std::string(name));
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> copies;
  for (const auto& [number, name] : found) copies.push_back(name);
  return copies;
}

std::string fixed_name_refusal(const std::string& path) {
  std::string target, reason;
  if (!path_for_writing(path, target, reason)) return reason;
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 ? planted_refusal(target, st) : std::string();
}

std::string copies_beside_note(const std::string& path) {
  const std::vector<std::string> copies = copies_beside(path);
  if (copies.empty()) return {};
  std::string names;
  for (std::size_t i = 0; i < copies.size(); ++i)
    names += (i == 0 ? "" : i + 1 == copies.size() ? " and " : ", ") + copies[i];
  const bool one = copies.size() == 1;
  return std::string("A save of ") + path + " was cut off (by a crash or a kill): " + (one ? "the copy " : "the copies ") +
         names + " beside it " + (one ? "holds" : "hold") + " its content from before " +
         (one ? "that save" : "such saves") + ", and the file itself may be cut short. Compare them and keep what " +
         "holds the design; the program does not remove " + (one ? "the copy." : "the copies.");
}

int remove_stale_temporaries(const std::string& folder) { return safe_files::remove_stale_temporaries(folder, kTempPrefix); }

ReplacingFileWriter::ReplacingFileWriter(std::string path, WriteTarget target_kind)
    : path_(std::move(path)), target_(path_) {
  if (path_.empty()) {
    fail_to_open(ENOENT);
    return;
  }
  if (std::string refusal; !path_for_writing(path_, target_, refusal)) {
    fail_to_open(refusal);
    return;
  }
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    fail_to_open(EISDIR);
    return;
  }
  if (exists && target_kind == WriteTarget::fixed) {
    if (const std::string refusal = planted_refusal(target_, st); !refusal.empty()) {
      fail_to_open(refusal);
      return;
    }
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe cannot be replaced: it takes the bytes as they come, without waiting for good
    // (a pipe without a reader is refused). A name of the program's own is no pipe.
    if (S_ISSOCK(st.st_mode) || (S_ISFIFO(st.st_mode) && target_kind == WriteTarget::fixed)) {
      fail_to_open(S_ISSOCK(st.st_mode) ? kSocket : kPipe);
      return;
    }
    direct_ = true;
    fd_ = open_target(target_, O_WRONLY | O_NONBLOCK);
    if (fd_ < 0) fail_to_open(errno == ENXIO && S_ISFIFO(st.st_mode) ? std::string(kPipeNotRead) : error_text(errno));
    return;
  }
  if (exists) {
    if (const std::string refusal = permission_refusal(target_, st); !refusal.empty()) {
      fail_to_open(refusal);
      return;
    }
  }
  // The temporary replacing a file is private until it has the file's permissions; a new file is made as
  // any program makes one.
  if (!open_temporary(exists ? 0600 : 0666)) {
    if (errno == ENOLCK) {
      // A temporary no writer could tell from a stale one: no write without its lock.
      fail_to_open("no lock could be taken on a new file beside it (" + error_text(errno) + ")");
    } else if (!exists) {
      fail_to_open(errno);
    } else {
      // Rewriting the file in place would need a whole copy of it beside it first.
      fail_to_open("the folder takes no new file, so no copy of it could be kept beside it while it is "
                   "rewritten (" + error_text(errno) + ")");
    }
    return;
  }
  // The new file is the old one's in all but its content: owner, group, permissions and extended
  // attributes. Where they cannot all be given, the file is rewritten in place at commit, once the whole
  // content is known, so that it stays the owner's.
  if (!exists || take_over_attributes(fd_, target_, st)) return;
  discard();
  direct_ = true;
  in_place_ = true;
  fd_ = open_target(target_, O_WRONLY);
  struct stat opened {};
  if (fd_ >= 0 && (::fstat(fd_, &opened) != 0 || !same_file(opened, st))) {
    ::close(fd_);
    fd_ = -1;
    errno = EAGAIN;
  }
  if (fd_ < 0) fail_to_open(errno == EAGAIN ? std::string("it was replaced while being written") : error_text(errno));
}

bool ReplacingFileWriter::open_temporary(mode_t mode) {
  fd_ = create_temporary(folder_prefix(target_), temp_, mode);
  return fd_ >= 0;
}

ReplacingFileWriter::~ReplacingFileWriter() {
  if (!committed_) discard();
}

void ReplacingFileWriter::fail(int error) { fail(error_text(error)); }

void ReplacingFileWriter::fail(const std::string& reason) {
  if (!message_.empty()) return;
  reason_ = reason;
  message_ = cannot_write(path_, reason);
}

void ReplacingFileWriter::fail_to_open(int error) { fail_to_open(error_text(error)); }

void ReplacingFileWriter::fail_to_open(const std::string& reason) {
  opened_ = false;
  fail(reason);
}

void ReplacingFileWriter::discard() {
  if (!temp_.empty()) ::unlink(temp_.c_str());  // removed while still locked
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ReplacingFileWriter::write(std::string_view bytes) {
  if (!ok() || committed_) return false;
  if (in_place_) {
    pending_.append(bytes);
    return true;
  }
  if (const int error = write_all(fd_, bytes.data(), bytes.size())) fail(error);
  return ok();
}

// The file keeps its place on the disk (its owner, links and marks stay), and at every moment it holds
// its old content whole, its new content whole, or a fresh copy beside it holds the old content whole.
void ReplacingFileWriter::rewrite_in_place() {
  if (const safe_files::LockResult locked = lock_file(fd_, LockPart::content, LockKind::exclusive); !locked.ok()) {
    fail(lock_failure_text(locked));
    return;
  }
  struct stat st {};
  std::string old;
  const int reading = open_target(target_, O_RDONLY | O_NONBLOCK);
  struct stat read_st {};
  const bool readable = reading >= 0 && ::fstat(fd_, &st) == 0 && ::fstat(reading, &read_st) == 0 &&
                        same_file(st, read_st) && read_all(reading, old);
  if (reading >= 0) ::close(reading);
  if (!readable) {
    fail("it cannot be read, so no copy of it could be kept beside it while it is rewritten");
    return;
  }
  // A fresh copy of the content as it is now, whatever lies beside the file already (a copy an earlier
  // write left holds an older content, and the file itself may be torn).
  std::string copy, why;
  struct stat made {};
  if (!write_copy(target_, fd_, st, old, copy, made, why)) {
    fail("no copy of it could be kept beside it while it is rewritten: " + why);
    return;
  }
  // Space for the whole content first: when the disk cannot hold it, nothing of the file is
  // overwritten. A file system without reservation is written all the same.
  const off_t size = off_t(pending_.size());
  int error = 0;
  if (size > 0 && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    error = errno;
  bool touched = false;
  if (!error) {
    touched = true;
    error = write_all(fd_, pending_.data(), pending_.size(), 0);
    if (!error && ::ftruncate(fd_, size) != 0) error = errno;
    if (!error && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  }
  if (!error) {
    remove_own_copy(copy, made);  // the new content is whole
    return;
  }
  // Put the old content back; the copy beside it stays where that fails.
  bool restored = !touched;
  if (touched) {
    restored = write_all(fd_, old.data(), old.size(), 0) == 0 && ::ftruncate(fd_, off_t(old.size())) == 0 &&
               (::fsync(fd_) == 0 || errno == EINVAL || errno == EROFS);
  }
  if (restored) {
    remove_own_copy(copy, made);
    fail(error_text(error) + "; the file was left as it was");
  } else {
    copy_ = copy;
    fail(error_text(error) + "; the file may be cut short: its former content is in " + copy);
  }
}

FileWriteResult ReplacingFileWriter::commit() {
  if (committed_) return {message_, opened_, reason_, copy_};
  committed_ = true;
  if (ok() && in_place_) rewrite_in_place();
  if (ok() && !in_place_ && fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
  if (!temp_.empty()) {
    // Renamed while it is still locked (everything is on the disk by now), so that no other writer
    // takes it for a stale temporary in between.
    if (ok() && ::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
    if (!ok()) ::unlink(temp_.c_str());
    temp_.clear();
  }
  if (fd_ >= 0) {
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
  }
  return {message_, opened_, reason_, copy_};
}

FileWriteResult replace_file(const std::string& path, std::string_view bytes, WriteTarget target) {
  ReplacingFileWriter writer(path, target);
  writer.write(bytes);
  return writer.commit();
}

FileUsedForTheRun::FileUsedForTheRun(const std::string& path) {
  std::string target, refusal;
  if (!path_for_writing(path, target, refusal)) return;  // a link that is not followed: left alone
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !planted_refusal(target, st).empty()) return;
  // Open for writing where it may be, so that the mark can be asked for alone (an exclusive lock);
  // a file the user may only read is marked as used and left as it is.
  fd_ = open_target(target, O_RDWR | O_CREAT | O_NONBLOCK);
  const bool writable = fd_ >= 0;
  if (!writable) fd_ = open_target(target, O_RDONLY | O_NONBLOCK);
  if (fd_ < 0) return;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || !planted_refusal(target, st).empty()) {
    ::close(fd_);  // a pipe or device: nothing to mark or empty
    fd_ = -1;
    return;
  }
  if (writable) {
    const safe_files::LockResult alone = lock_file(fd_, LockPart::holder, LockKind::exclusive, 0);
    shared_ = alone.outcome == safe_files::LockResult::kept_by_another;
    // Alone: emptied in place, under the appenders' lock.
    if (alone.ok() && permission_refusal(target, st).empty() &&
        lock_file(fd_, LockPart::content, LockKind::exclusive).ok()) {
      if (::ftruncate(fd_, 0) != 0) {}  // a history that cannot be emptied is left as it is
      safe_files::unlock_file(fd_, LockPart::content);
    }
  }
  lock_file(fd_, LockPart::holder, LockKind::shared);
}

FileUsedForTheRun::~FileUsedForTheRun() {
  if (fd_ >= 0) ::close(fd_);
}

FileWriteResult append_file(const std::string& path, std::string_view bytes, const AppendBound& bound) {
  const auto refused = [&path](const std::string& reason, bool opened = false) {
    return FileWriteResult{cannot_write(path, reason), opened, reason, {}};
  };
  std::string target, refusal;
  if (!path_for_writing(path, target, refusal)) return refused(refusal);
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISFIFO(existing.st_mode) || S_ISSOCK(existing.st_mode))
      return refused(S_ISFIFO(existing.st_mode) ? kPipe : kSocket);
    if (const std::string reason = planted_refusal(target, existing); !reason.empty()) return refused(reason);
    if (const std::string reason = permission_refusal(target, existing); !reason.empty()) return refused(reason);
  }
  // Opened without waiting: a pipe put in its place meanwhile is refused rather than waited for.
  const int fd = open_target(target, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK);
  if (fd < 0) return refused(errno == ENXIO ? std::string(kPipe) : error_text(errno));  // a pipe put there meanwhile
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode)) {
    ::close(fd);
    return refused(kPipe);
  }
  if (const std::string reason = planted_refusal(target, st); !reason.empty()) {  // put there meanwhile
    ::close(fd);
    return refused(reason);
  }
  const bool regular = S_ISREG(st.st_mode);
  int error = 0;
  std::string why;
  // Another copy of the program may append to the same file: the append and its taking back happen
  // under a lock, so that cutting back to the former length never cuts a record another copy added.
  if (const safe_files::LockResult locked = regular ? lock_file(fd, LockPart::content, LockKind::exclusive)
                                                    : safe_files::LockResult{};
      !locked.ok()) {
    why = lock_failure_text(locked);
  } else if (regular && ::fstat(fd, &st) != 0) {
    error = errno;
  } else if (regular && bound.max_bytes > 0 && st.st_size > 0 &&
             std::size_t(st.st_size) + bytes.size() > bound.max_bytes) {
    // Full: its records go whole to the older file, then it starts again (a kill in between leaves
    // them in both).
    std::string records;
    const int reading = open_target(target, O_RDONLY | O_NONBLOCK);
    struct stat read_st {};
    const bool read = reading >= 0 && ::fstat(reading, &read_st) == 0 && same_file(st, read_st) &&
                      read_all(reading, records);
    if (reading >= 0) ::close(reading);
    const FileWriteResult moved = read ? replace_file(bound.older, records, WriteTarget::fixed) : FileWriteResult{};
    if (!read) {
      why = "it is full and cannot be read to pass its records on to " + bound.older;
    } else if (!moved.ok()) {
      why = "it is full and its records could not be passed on to " + bound.older + " (" + moved.reason + ")";
    } else if (::ftruncate(fd, 0) != 0) {
      error = errno;
    } else {
      st.st_size = 0;
    }
  }
  if (!error && why.empty()) {
    error = write_all(fd, bytes.data(), bytes.size());
    if (error && regular) {
      if (::ftruncate(fd, st.st_size) != 0) {}  // best effort: the former length is all that is kept
    }
  }
  if (::close(fd) != 0 && !error && why.empty()) error = errno;
  if (error) why = error_text(error);
  if (!why.empty()) return refused(why, true);
  return {};
}

}  // namespace morvell
