// The property of the program's writers on a real disk: a write killed at any moment leaves the file
// with its old content whole or a new content whole, or torn with the content from before that write
// whole in a copy beside it that the user finds; no copy or temporary is ever readable by anyone the
// file denies; no other file changes. Seeded random cases of files (contents, owners, groups, modes,
// access lists), folders (sticky and open to all, a team's, the user's own; in memory or on a disk),
// names (short, as long as a folder entry allows, not UTF-8), an older copy or a file of the user's under
// the copy's name beside the file, names the user chose or the program gives itself, one or several
// writers at once, the system's lock calls or NFS's, and kills at random moments. Run as an ordinary
// user (the administrator starting the suite acts as other users).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sys/resource.h>
#include <string>
#include <vector>

#include "file_access.h"
#include "file_bytes.h"
#include "file_writing.h"
#include "nfs_locks.h"
#include "other_user.h"
#include "property.h"

namespace morvell {
namespace {

// The people of the property (a user's number needs no entry in the system's list of users): the user
// who runs the program (the writer, "nobody"), the file's owner when it is another user's, a member of
// the team's group, a user and a group that access lists name, a stranger, and another user of the
// writer's own group.
constexpr uid_t kWriter = kUser;
constexpr gid_t kWriterGroup = kUserGroup;
constexpr uid_t kOwner = 4101;
constexpr gid_t kOwnerGroup = 4101;
constexpr gid_t kTeam = 4200;
constexpr uid_t kMember = 4102;
constexpr uid_t kNamed = 4103;
constexpr gid_t kNamedGroup = 4203;
constexpr uid_t kStranger = 4104;
constexpr uid_t kMate = 4105;

// The contents of a case: numbered lines of one letter each, so that no mix of two passes for one.
std::string content(char letter, std::size_t bytes, std::mt19937_64& rng) {
  std::string s;
  const std::size_t width = std::uniform_int_distribution<std::size_t>(8, 120)(rng);
  for (int i = 0; s.size() < bytes; ++i) s += std::string(1, letter) + std::to_string(i) + std::string(width, letter) + "\r\n";
  s.resize(bytes);
  return s;
}

struct Entry {
  std::string bytes;
  struct stat st {};
  std::string acl;
};

// The file's bytes, read at once (the contents are megabytes).
std::string bytes_of(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return bytes;
  }
  bytes.resize(std::size_t(st.st_size));
  std::size_t got = 0;
  for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;) got += std::size_t(n);
  bytes.resize(got);
  ::close(fd);
  return bytes;
}

// Every file of the folder, by name.
std::map<std::string, Entry> snapshot(const std::string& folder) {
  std::map<std::string, Entry> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string path = e.path().string();
    Entry entry;
    ::lstat(path.c_str(), &entry.st);
    entry.bytes = bytes_of(path);
    entry.acl = access_list(path);
    files[e.path().filename().string()] = entry;
  }
  return files;
}

bool same_entry(const Entry& a, const Entry& b) {
  return a.bytes == b.bytes && a.acl == b.acl && a.st.st_ino == b.st.st_ino && a.st.st_uid == b.st.st_uid &&
         a.st.st_gid == b.st.st_gid && a.st.st_mode == b.st.st_mode;
}

// Measured once: the time an in-place write of half a megabyte takes in the writer, in memory and on the
// disk, so that the kills fall inside the writing of every size.
double microseconds_per_megabyte(bool on_disk) {
  static double measured[2] = {0, 0};
  double& t = measured[on_disk];
  if (t > 0) return t;
  const std::string folder = shared_folder(0777, 0, 0, on_disk);
  const std::string path = folder + "/measure.mvl";
  std::mt19937_64 rng(1);
  write_bytes(path, content('o', 1 << 19, rng));
  EXPECT_EQ(::chown(path.c_str(), kOwner, kOwnerGroup), 0);
  EXPECT_EQ(::chmod(path.c_str(), 0666), 0);
  const std::string mine = content('a', 1 << 19, rng);
  int took[2];
  EXPECT_EQ(::pipe(took), 0);
  EXPECT_EQ(run_as_user([&] {
              long us = 0;
              for (int i = 0; i < 3; ++i) {
                const auto began = std::chrono::steady_clock::now();
                if (!replace_file(path, mine).ok()) return 1;
                us += long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count());
              }
              return ::write(took[1], &us, sizeof us) == sizeof us ? 0 : 2;
            }),
            0);
  long us = 0;
  EXPECT_EQ(::read(took[0], &us, sizeof us), ssize_t(sizeof us));
  ::close(took[0]);
  ::close(took[1]);
  t = double(us) / 3 * 2;
  std::filesystem::remove_all(folder);
  return t;
}

TEST(FileWritingProperty, AKilledWriteLeavesTheOldTheNewOrTheFormerContentInACopyOnlyTheFilesReadersRead) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  property::Run run("FileWritingProperty", "MORVELL_KILL_CASES", 30, 58001);
  bool lists_in[2] = {false, false};
  for (const bool on_disk : {false, true}) {
    const std::string probe = shared_folder(0777, 0, 0, on_disk);
    lists_in[on_disk] = access_lists_work_in(probe);
    std::filesystem::remove_all(probe);
  }
  int torn = 0, refused = 0, killed = 0, in_place = 0, with_lists = 0, several = 0;
  for (int i = 0; i < run.cases(); ++i) {
    if (!run.wanted(i)) continue;
    auto rng = run.rng(i);
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::string where = run.where(i);

    SCOPED_TRACE(where);

    // The folder: sticky and open to all (the administrator's or the owner's), a team's, the writer's own.
    const bool on_disk = pick(3) == 0;
    const int folder_kind = pick(4);
    const bool writer_in_team = pick(6) != 0;
    const std::string folder = folder_kind == 0   ? shared_folder(01777, 0, 0, on_disk)
                               : folder_kind == 1 ? shared_folder(01777, kOwner, kOwnerGroup, on_disk)
                               : folder_kind == 2 ? shared_folder(02775, kOwner, kTeam, on_disk)
                                                  : shared_folder(0755, kWriter, kWriterGroup, on_disk);
    ASSERT_FALSE(folder.empty());

    // The file's name: short, as long as a folder entry allows, not UTF-8.
    std::string name;
    switch (pick(4)) {
      case 0: name = "design.mvl"; break;
      case 1: name = std::string(std::size_t(200 + pick(52)), 'n') + ".mvl"; break;
      case 2: name = "Getriebe \xe4\xf6\xfc \xff.mvl"; break;
      default: name = std::string(std::size_t(120 + pick(60)), '\xe4') + "\xc3\xa9" + std::string(std::size_t(pick(60)), 'n') + ".mvl";
    }
    const std::string path = folder + "/" + name;

    // The file: the writer's own or the owner's, of a group, with permissions and maybe an access list.
    const bool owners_file = pick(4) != 0;
    // How the writer may write another user's file: as a member of its group (mostly), as one of everyone,
    // or not at all (a few cases: refused).
    const int writes_as = pick(8);
    const gid_t group = writes_as < 6   ? (pick(3) == 0 ? kWriterGroup : kTeam)
                        : writes_as == 6 ? kOwnerGroup
                                         : std::vector<gid_t>{kWriterGroup, kTeam, kOwnerGroup}[std::size_t(pick(3))];
    const mode_t owner_bits = std::vector<mode_t>{6, 6, 6, 6, 7, 4}[std::size_t(pick(6))];
    const mode_t group_bits = writes_as < 6 ? 6 : std::vector<mode_t>{0, 4, 6}[std::size_t(pick(3))];
    const mode_t other_bits = writes_as == 6 ? 6 : std::vector<mode_t>{0, 0, 4}[std::size_t(pick(3))];
    std::size_t sizes[4];
    // (On a disk, mostly new contents longer than the old one, which a limit can cut beyond the copy.)
    for (std::size_t& s : sizes) s = pick(6) == 0 ? std::size_t(pick(100)) : std::size_t(1000 + pick(on_disk ? 150000 : 300000));
    if (on_disk && pick(4) != 0) {
      sizes[0] = std::size_t(1000 + pick(50000));
      for (int k = 1; k < 4; ++k) sizes[k] = sizes[0] + std::size_t(1000 + pick(150000));
    }
    const std::string old_text = content('o', sizes[0], rng);
    write_bytes(path, old_text);
    ASSERT_EQ(::chown(path.c_str(), owners_file ? kOwner : kWriter, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), owner_bits << 6 | group_bits << 3 | other_bits), 0);
    const bool with_list = lists_in[on_disk] && pick(3) == 0;
    if (with_list) {
      std::vector<AccessListEntry> list{{1, uint16_t(owner_bits)}};
      if (pick(3) == 0) list.push_back({2, uint16_t(std::vector<int>{4, 6, 6}[std::size_t(pick(3))]), kWriter});
      if (pick(2) == 0) list.push_back({2, uint16_t(std::vector<int>{0, 4, 6}[std::size_t(pick(3))]), kNamed});
      std::sort(list.begin() + 1, list.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
      list.push_back({4, uint16_t(group_bits)});
      if (pick(2) == 0) list.push_back({8, uint16_t(std::vector<int>{0, 4, 6}[std::size_t(pick(3))]), kNamedGroup});
      list.push_back({16, uint16_t(std::vector<int>{4, 6, 6, 7}[std::size_t(pick(4))])});
      list.push_back({32, uint16_t(other_bits)});
      ASSERT_TRUE(set_access_list(path, list));
      ++with_lists;
    }
    // Beside it: maybe an older copy a cut write left, or a file of the user's under the copy's name; a
    // file whose long name begins alike; another file.
    const int beside = pick(3);
    if (beside > 0) {
      const std::string older = copy_file_name(path);
      write_bytes(older, content('q', std::size_t(1 + pick(5000)), rng));
      ASSERT_EQ(::chown(older.c_str(), beside == 1 ? kWriter : kOwner, beside == 1 ? kWriterGroup : kOwnerGroup), 0);
      ASSERT_EQ(::chmod(older.c_str(), beside == 1 ? 0600 : 0644), 0);
    }
    if (name.size() > 200) {
      const std::string alike = folder + "/" + name.substr(0, name.size() - 5) + "x.mvl";
      write_bytes(alike, content('z', 3000, rng));
      ASSERT_EQ(::chown(alike.c_str(), kWriter, kWriterGroup), 0);
    }
    write_bytes(folder + "/other.mvl", content('y', 2000, rng));

    const WriteTarget target = pick(4) == 0 ? WriteTarget::fixed : WriteTarget::chosen;
    const int writers = pick(4) == 0 ? 2 + pick(2) : 1;
    several += writers > 1;
    const testing::LockCalls calls = pick(2) == 0 ? testing::LockCalls::nfs : testing::LockCalls::system;
    std::vector<std::string> news;
    for (int w = 0; w < writers; ++w) news.push_back(content(char('a' + w), sizes[1 + w], rng));
    std::vector<gid_t> writer_groups;
    if (writer_in_team) writer_groups.push_back(kTeam);

    // Who may read the file before the write.
    const std::vector<Person> people{
        {kWriter, kWriterGroup, writer_groups, "the writer"}, {kOwner, kOwnerGroup, {kTeam}, "the file's owner"},
        {kMember, kMember, {kTeam}, "a member of the team"}, {kNamed, kNamed, {kNamedGroup}, "a named user"},
        {kStranger, kStranger, {}, "a stranger"},          {kMate, kWriterGroup, {}, "another of the writer's group"}};
    const std::vector<uint64_t> before = readers(people, folder, {name});
    ASSERT_EQ(before.size(), people.size());
    const auto before_files = snapshot(folder);

    // The writers, each writing its own content once; one of them killed at a random moment, or at a
    // random byte of what it writes (a file-size limit, whose signal ends it as it writes beyond; the
    // copy it writes first counts), or none.
    const int kill_kind = pick(6);  // 0: none, 1 and 2: at a moment, 3 to 5: at a byte
    const bool kill = kill_kind != 0;
    const int victim = pick(writers);
    // (On a disk, most limits fall inside a new content longer than the old one, beyond the copy of the
    // old one; a file system in memory refuses to reserve the space beyond the limit before it writes.)
    const std::size_t longest = std::max(sizes[0], sizes[1 + victim]);
    const rlim_t limit = on_disk && pick(4) != 0 && sizes[1 + victim] > sizes[0]
                             ? rlim_t(std::uniform_int_distribution<std::size_t>(sizes[0], sizes[1 + victim])(rng))
                             : rlim_t(std::uniform_int_distribution<std::size_t>(0, longest)(rng));
    const double megabytes = double(sizes[0] + sizes[1]) / double(1 << 20);
    const long window = long(writers * (200 + 1.3 * megabytes * microseconds_per_megabyte(on_disk)));
    const testing::LockCallsUsed used(calls);
    std::vector<pid_t> children;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    for (int w = 0; w < writers; ++w) {
      children.push_back(start_as(kWriter, kWriterGroup, writer_groups, [&] {
        ::close(ready[0]);
        if (::write(ready[1], "r", 1) != 1) return 3;
        if (kill_kind >= 3 && w == victim) {
          std::signal(SIGXFSZ, SIG_DFL);
          const rlimit at{limit, limit};
          ::setrlimit(RLIMIT_FSIZE, &at);
        }
        const FileWriteResult r = replace_file(path, news[std::size_t(w)], target);
        if (r.ok()) return 0;
        return r.message.rfind("Cannot write " + path + ": ", 0) == 0 ? 1 : 2;
      }));
    }
    ::close(ready[1]);
    for (int w = 0; w < writers; ++w) {
      char r;
      EXPECT_EQ(::read(ready[0], &r, 1), 1);
    }
    ::close(ready[0]);
    if (kill_kind == 1 || kill_kind == 2) {
      ::usleep(useconds_t(std::uniform_int_distribution<long>(0, window)(rng)));
      ::kill(children[std::size_t(victim)], SIGKILL);
    }
    std::vector<int> status(std::size_t(writers), 0);
    for (int w = 0; w < writers; ++w) ::waitpid(children[std::size_t(w)], &status[std::size_t(w)], 0);
    const auto after_files = snapshot(folder);

    // What each writer did: written (0), refused with a message naming the file (1), or killed.
    std::set<std::string> before_write{old_text};
    std::set<std::string> written;
    for (int w = 0; w < writers; ++w) {
      const int s = status[std::size_t(w)];
      if (WIFSIGNALED(s)) {
        EXPECT_TRUE(kill && w == victim) << "writer " << w << " ended by signal " << WTERMSIG(s);
        ++killed;
        written.insert(news[std::size_t(w)]);  // it may have ended its write before the kill
        continue;
      }
      EXPECT_TRUE(WIFEXITED(s) && (WEXITSTATUS(s) == 0 || WEXITSTATUS(s) == 1))
          << "writer " << w << ": 2 refused without naming the file, 3 did not start, 120 no user: " << WEXITSTATUS(s);
      if (WEXITSTATUS(s) == 0) {
        before_write.insert(news[std::size_t(w)]);
        written.insert(news[std::size_t(w)]);
      }
      refused += WEXITSTATUS(s) == 1;
    }
    // A file of another user under a name of the program's own in a folder open to all is not written.
    struct stat folder_st {};
    ASSERT_EQ(::stat(folder.c_str(), &folder_st), 0);
    const bool planted = target == WriteTarget::fixed && owners_file && (folder_st.st_mode & 01002) == 01002 &&
                         folder_st.st_uid != kOwner;
    if (planted) {
      for (int w = 0; w < writers; ++w) {
        if (WIFEXITED(status[std::size_t(w)])) EXPECT_EQ(WEXITSTATUS(status[std::size_t(w)]), 1) << "a planted file written into";
      }
      EXPECT_EQ(bytes_of(path), old_text);
    }

    // The file: whole, or torn with the content from before the torn write whole in a fresh copy.
    const Entry& was = before_files.at(name);
    ASSERT_TRUE(after_files.count(name)) << "the file is gone";
    const Entry& now = after_files.at(name);
    EXPECT_EQ(now.st.st_uid, was.st.st_uid);
    EXPECT_EQ(now.st.st_gid, was.st.st_gid);
    EXPECT_EQ(now.st.st_mode, was.st.st_mode);
    EXPECT_EQ(now.acl, was.acl) << "the file's access list changed";
    const bool rewritten_in_place = now.st.st_ino == was.st.st_ino && now.bytes != was.bytes;
    in_place += rewritten_in_place;
    const std::vector<std::string> copies = copies_beside(path);
    std::vector<std::string> new_copies;
    for (const std::string& c : copies) {
      const std::string base = c.substr(folder.size() + 1);
      if (!before_files.count(base)) new_copies.push_back(base);
    }
    if (now.bytes != old_text && written.count(now.bytes) == 0) {
      ++torn;
      EXPECT_TRUE(kill) << "torn without a kill";
      bool whole_copy = false;
      for (const std::string& c : new_copies) whole_copy = whole_copy || before_write.count(after_files.at(c).bytes);
      EXPECT_TRUE(whole_copy) << "torn, and the content from before that write is in no copy beside it (copies: "
                              << new_copies.size() << ")";
    }

    // No other file changed; the only new files are the file's own copies and the writers' temporaries.
    std::vector<std::string> added;
    for (const auto& [base, entry] : before_files) {
      if (base == name) continue;
      ASSERT_TRUE(after_files.count(base)) << "a file that was there is gone: " << base;
      EXPECT_TRUE(same_entry(entry, after_files.at(base))) << "a file other than the target changed: " << base;
    }
    for (const auto& [base, entry] : after_files) {
      if (before_files.count(base)) continue;
      added.push_back(base);
      const bool own_copy = std::find(new_copies.begin(), new_copies.end(), base) != new_copies.end();
      EXPECT_TRUE(own_copy || base.rfind(".mvtmp-", 0) == 0) << "a file that is none of the file's own: " << base;
      EXPECT_TRUE(own_copy || kill) << "a temporary left without a kill: " << base;
    }
    // No copy or temporary is readable by anyone the file denied; the writer reads its copies, and so
    // does the file's owner where the file let the owner read it.
    if (!added.empty()) {
      const std::vector<uint64_t> after = readers(people, folder, added);
      ASSERT_EQ(after.size(), people.size());
      for (std::size_t k = 0; k < added.size(); ++k) {
        const bool copy = added[k].rfind(".mvtmp-", 0) != 0;
        for (std::size_t p = 0; p < people.size(); ++p) {
          const bool reads = (after[p] >> k) & 1, read_file = before[p] & 1;
          if (p != 0 && reads && !read_file)
            ADD_FAILURE() << people[p].who << " reads " << added[k] << ", which the file denied them";
          if (copy && (p == 0 || (p == 1 && read_file && owners_file)) && !reads)
            ADD_FAILURE() << people[p].who << " cannot read the copy " << added[k];
        }
      }
    }
    std::filesystem::remove_all(folder);
    run.checked();
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("[property] FileWritingProperty: %d torn with a copy, %d in place, %d refused, %d killed, %d with access "
              "lists, %d with several writers\n",
              torn, in_place, refused, killed, with_lists, several);
}

}  // namespace
}  // namespace morvell
