// Who may read a file, as the system decides it, for tests of the copies the writers keep beside a file:
// the system itself is asked, as each of several users (the administrator takes on each user's identity
// for the checks of the file system and tries to open the files), so that the answer does not rest on
// the program's own reading of permissions and access lists. Also access lists written and
// read as the system stores them (the extended attribute system.posix_acl_access), without the program's
// code. Only the administrator can act as other users.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace morvell {

struct Person {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;  // further groups
  const char* who;
};

// For each person, for each file of `folder` named in `names`, whether the person may open it for
// reading (bit k of entry p for names[k]); the folder is reached as the administrator, so only the file's
// own permissions count. The question is asked on a thread of its own, which takes on each person's
// identity for the file system's checks (the system keeps these per thread; the process stays the
// administrator's). Empty when it could not be asked.
inline std::vector<uint64_t> readers(const std::vector<Person>& people, const std::string& folder,
                                     const std::vector<std::string>& names) {
  if (names.size() > 64) return {};
  std::vector<uint64_t> can(people.size(), 0);
  bool asked = true;
  std::thread asking([&] {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t p = 0; p < people.size() && dir >= 0; ++p) {
      std::vector<gid_t> groups = people[p].groups;
      groups.push_back(people[p].gid);
      ::syscall(SYS_setgroups, groups.size(), groups.data());
      ::syscall(SYS_setfsgid, people[p].gid);
      ::syscall(SYS_setfsuid, people[p].uid);
      if (uid_t(::syscall(SYS_setfsuid, uid_t(-1))) != people[p].uid) asked = false;
      for (std::size_t k = 0; k < names.size(); ++k) {
        const int fd = ::openat(dir, names[k].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          can[p] |= uint64_t(1) << k;
          ::close(fd);
        }
      }
      ::syscall(SYS_setfsuid, 0);
      ::syscall(SYS_setfsgid, 0);
    }
    if (dir < 0) asked = false;
    else ::close(dir);
  });
  asking.join();
  if (!asked) return {};
  return can;
}

// One entry of an access list: its kind (1 owner, 2 named user, 4 owning group, 8 named group, 16 mask,
// 32 everyone else), its permissions (4 read, 2 write, 1 execute) and the named user's or group's number.
struct AccessListEntry {
  uint16_t kind;
  uint16_t permissions;
  uint32_t id = uint32_t(-1);
};

// Gives the file the access list (entries in the system's order: owner, named users by number, owning
// group, named groups by number, mask, everyone else); false where the file system keeps none.
inline bool set_access_list(const std::string& path, const std::vector<AccessListEntry>& entries) {
  std::string value;
  const auto put = [&value](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) value += char((v >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AccessListEntry& e : entries) {
    put(e.kind, 2);
    put(e.permissions, 2);
    put(e.id, 4);
  }
  return ::setxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size(), 0) == 0;
}

// The file's access list as stored (empty when it has none beyond its permission bits).
inline std::string access_list(const std::string& path) {
  std::string value(4096, '\0');
  const ssize_t n = ::lgetxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
  value.resize(n > 0 ? std::size_t(n) : 0);
  return value;
}

// Whether files in `folder` take access lists.
inline bool access_lists_work_in(const std::string& folder) {
  const std::string probe = folder + "/.access_list_probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  const bool works = set_access_list(probe, {{1, 6}, {2, 4, 4242}, {4, 0}, {16, 4}, {32, 0}});
  ::unlink(probe.c_str());
  return works;
}

}  // namespace morvell
