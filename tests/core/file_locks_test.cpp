// The locks of the program's writers: one kind of lock, on descriptors that allow it, waited for in line;
// they hold with the system's lock calls and with lock calls as NFS makes them behave (flock() turned into
// a record lock over the whole file, refused on a descriptor that does not allow it: nfs_locks.h); a
// write that cannot lock says so and is not done.
#include "file_locks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "design_data.h"
#include "file_bytes.h"
#include "file_reading.h"
#include "file_writing.h"
#include "nfs_locks.h"
#include "other_user.h"
#include "rack_database.h"

namespace morvell {
namespace {

using safe_files::LockKind;
using safe_files::LockPart;
using safe_files::lock_file;
using testing::LockCalls;
using testing::LockCallsUsed;

int exit_status(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Copies of the program storing racks into one database at the same moment, each told whether each
// rack was stored: the racks they stored (all of them, none refused), and the longest a store took.
struct Stores {
  int refused = 0;
  std::size_t listed = 0;
  long longest_ms = 0;
};

Stores store_racks_at_once(const RackFiles& files, int copies, int racks) {
  std::vector<pid_t> children;
  int report[2];
  if (::pipe(report) != 0) return {};
  for (int copy = 0; copy < copies; ++copy) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(report[0]);
      auto mine = std::make_unique<DesignData>();
      mine->basic_rack = BasicRack{{1, 1}, {1.25f, 1.25f}, {0.38f, 0.38f}, 20, {0, 0}};
      long figures[2] = {0, 0};  // refused, longest store in ms
      for (int k = 0; k < racks; ++k) {
        copy_text(mine->file_line, "copy " + std::to_string(copy) + " rack " + std::to_string(k));
        const auto began = std::chrono::steady_clock::now();
        figures[0] += !append_rack(*mine, files).ok();
        figures[1] = std::max<long>(figures[1], long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now() - began).count()));
      }
      ::_exit(::write(report[1], figures, sizeof figures) == sizeof figures ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(report[1]);
  Stores stores;
  for (const pid_t child : children) {
    long figures[2] = {0, 0};
    EXPECT_EQ(::read(report[0], figures, sizeof figures), ssize_t(sizeof figures));
    stores.refused += int(figures[0]);
    stores.longest_ms = std::max(stores.longest_ms, figures[1]);
    EXPECT_EQ(exit_status(child), 0);
  }
  ::close(report[0]);
  auto d = std::make_unique<DesignData>();
  std::vector<std::string> names;
  EXPECT_TRUE(read_rack_database(*d, names, files).ok());
  stores.listed = names.size();
  return stores;
}

// A waiter is served while the holder lets the lock go and takes it back at once, again and again: the
// waiter waits in the system's line, not by asking now and then (which the holder would outrun).
TEST(FileLocks, AWaiterIsServedWhileAnotherTakesTheLockBackAgainAndAgain) {
  const std::string path = "fl_turns.dat";
  write_bytes(path, "x");
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t eager = ::fork();
  ASSERT_GE(eager, 0);
  if (eager == 0) {
    ::close(stop[1]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    const int fd = ::open(path.c_str(), O_RDWR);
    char c;
    while (::read(stop[0], &c, 1) != 0) {
      if (!lock_file(fd, LockPart::content, LockKind::exclusive).ok()) ::_exit(1);
      ::usleep(2000);
      safe_files::unlock_file(fd, LockPart::content);
    }
    ::_exit(0);
  }
  ::close(stop[0]);
  ::usleep(20000);
  const int fd = ::open(path.c_str(), O_RDWR);
  long longest = 0;
  int served = 0;
  for (int i = 0; i < 30; ++i) {
    const auto began = std::chrono::steady_clock::now();
    served += lock_file(fd, LockPart::content, LockKind::exclusive).ok();
    longest = std::max<long>(longest, long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - began).count()));
    safe_files::unlock_file(fd, LockPart::content);
    ::usleep(1000);
  }
  ::close(fd);
  ::close(stop[1]);
  EXPECT_EQ(exit_status(eager), 0);
  EXPECT_EQ(served, 30);
  std::printf("served 30 of 30 times, the longest wait %ld ms\n", longest);
  std::filesystem::remove(path);
}

// Every lock of the program's writers holds with the system's lock calls and with NFS's: the history's
// mark of a run and the appends of that run; another copy of the program seeing the mark; the lock of a
// temporary, which keeps it from being taken for a killed writer's, and the killed writer's temporary
// removed; three copies storing racks at once (none refused, none lost); a rack stored into another
// user's database, rewritten in place while its holder is locked.
TEST(FileLocks, EveryWriterHoldsItsLocksWithTheSystemsAndWithNfsLockCalls) {
  for (const LockCalls calls : {LockCalls::system, LockCalls::nfs}) {
    SCOPED_TRACE(testing::lock_calls_name(calls));
    const LockCallsUsed used(calls);
    const std::string folder = "fl_writers";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);

    // The history: marked for this run (emptied: no other copy uses it), appended to, seen by another
    // copy as used (and left as it is), emptied again by a run that finds no mark.
    const std::string history = folder + "/history.dat";
    write_bytes(history, "records of the run before\r\n");
    {
      const FileUsedForTheRun run(history);
      EXPECT_FALSE(run.shared());
      EXPECT_EQ(file_bytes(history), "");
      for (const char* record : {"-1\r\n", "-2\r\n", "-3\r\n"}) EXPECT_TRUE(append_file(history, record).ok()) << record;
      EXPECT_EQ(file_bytes(history), "-1\r\n-2\r\n-3\r\n");
      const pid_t other = ::fork();
      if (other == 0) {
        const FileUsedForTheRun second(history);
        const bool written = append_file(history, "-1\r\n").ok();
        ::_exit(second.shared() && written ? 0 : 1);
      }
      EXPECT_EQ(exit_status(other), 0) << "the other copy did not see the mark, or could not append";
      EXPECT_EQ(file_bytes(history), "-1\r\n-2\r\n-3\r\n-1\r\n");
    }
    {
      const FileUsedForTheRun next(history);
      EXPECT_FALSE(next.shared());
      EXPECT_EQ(file_bytes(history), "");
    }

    // A temporary a killed writer left is removed by the next writer; a live writer's stays.
    const pid_t killed = ::fork();
    if (killed == 0) {
      ReplacingFileWriter w(folder + "/killed.txt");
      w.write("never put in place");
      ::_exit(0);  // no destructor: the temporary stays, without its writer
    }
    EXPECT_EQ(exit_status(killed), 0);
    int temporaries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) temporaries += e.path().filename().string().rfind(".mvtmp-", 0) == 0;
    EXPECT_EQ(temporaries, 1);
    {
      ReplacingFileWriter live(folder + "/live.txt");
      ASSERT_TRUE(live.write("being written"));
      EXPECT_TRUE(replace_file(folder + "/other.txt", "other").ok());
      EXPECT_EQ(remove_stale_temporaries(folder), 0);
      temporaries = 0;
      for (const auto& e : std::filesystem::directory_iterator(folder)) temporaries += e.path().filename().string().rfind(".mvtmp-", 0) == 0;
      EXPECT_EQ(temporaries, 1) << "the live writer's temporary, and only it";
      EXPECT_TRUE(live.commit().ok());
    }
    EXPECT_EQ(file_bytes(folder + "/live.txt"), "being written");

    // Three copies storing racks at once.
    const RackFiles racks{folder + "/data.dat", folder + "/temp.dat"};
    const Stores stores = store_racks_at_once(racks, 3, 40);
    EXPECT_EQ(stores.refused, 0);
    EXPECT_EQ(stores.listed, 120u);
    std::printf("%s: 3 copies stored 120 racks, the longest store %ld ms\n", testing::lock_calls_name(calls),
                stores.longest_ms);
    std::filesystem::remove_all(folder);

    // Another user's database, which a user of its group stores into: rewritten in place (its content
    // locked) while the store holds the database (its holder locked).
    if (can_act_as_other_users()) {
      const std::string team = shared_folder(0777);
      const std::string data = team + "/data.dat";
      write_bytes(data, "\r\n");
      ASSERT_EQ(::chown(data.c_str(), kOtherUser, kUserGroup), 0);
      ASSERT_EQ(::chmod(data.c_str(), 0664), 0);
      EXPECT_EQ(run_as_user([&] {
                  auto d = std::make_unique<DesignData>();
                  d->basic_rack = BasicRack{{1, 1}, {1.25f, 1.25f}, {0.38f, 0.38f}, 20, {0, 0}};
                  copy_text(d->file_line, "team rack");
                  return append_rack(*d, RackFiles{data, team + "/temp.dat"}).ok() ? 0 : 1;
                }),
                0);
      struct stat st {};
      ASSERT_EQ(::stat(data.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, kOtherUser);
      EXPECT_NE(file_bytes(data).find("team rack"), std::string::npos);
      std::filesystem::remove_all(team);
    }
  }
}

// Where no lock can be had (a file system that grants none), nothing is written and the message says
// why: a new file, a file replaced, another user's file rewritten in place, an append to the history, a
// rack stored. The history is left as it is at the start of a run; reading goes on without the lock.
TEST(FileLocks, AWriteThatCannotLockSaysSoAndIsNotDone) {
  const std::string folder = "fl_no_locks";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::string file = folder + "/design.mvl", history = folder + "/history.dat";
  write_bytes(file, "old");
  write_bytes(history, "records\r\n");
  const RackFiles racks{folder + "/data.dat", folder + "/temp.dat"};
  const LockCallsUsed none(LockCalls::none);
  for (const std::string& name : {folder + "/new.mvl", file}) {
    const FileWriteResult r = replace_file(name, "new");
    EXPECT_FALSE(r.ok()) << name;
    EXPECT_NE(r.message.find("no lock could be taken"), std::string::npos) << r.message;
  }
  const FileWriteResult appended = append_file(history, "-1\r\n");
  EXPECT_EQ(appended.message, "Cannot write " + history + ": no lock could be taken on it (No locks available)");
  {
    const FileUsedForTheRun run(history);
    EXPECT_FALSE(run.shared());
  }
  auto d = std::make_unique<DesignData>();
  d->basic_rack = BasicRack{{1, 1}, {1.25f, 1.25f}, {0.38f, 0.38f}, 20, {0, 0}};
  copy_text(d->file_line, "rack");
  const RackFileResult stored = append_rack(*d, racks);
  EXPECT_EQ(stored.problem, "Basic rack database " + racks.data +
                                " could not be locked for writing (no lock could be taken on it (No locks available)): "
                                "the basic rack was not stored");
  std::string read;
  EXPECT_TRUE(read_regular_file(file, 100, read).ok());
  EXPECT_EQ(read, "old");
  EXPECT_EQ(file_bytes(history), "records\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/new.mvl"));
  EXPECT_FALSE(std::filesystem::exists(racks.data)) << "a database made only to be locked";
  if (can_act_as_other_users()) {
    const std::string team = shared_folder(0777);
    const std::string theirs = team + "/team.mvl";
    write_bytes(theirs, "the team's design");
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
    EXPECT_EQ(run_as_user([&] {
                const FileWriteResult r = replace_file(theirs, "saved");
                return !r.ok() && r.message.find("no lock could be taken") != std::string::npos ? 0 : 1;
              }),
              0);
    EXPECT_EQ(file_bytes(theirs), "the team's design");
    EXPECT_TRUE(copies_beside(theirs).empty());
    std::filesystem::remove_all(team);
  }
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) left += e.path().filename().string().rfind(".mvtmp-", 0) == 0;
  EXPECT_EQ(left, 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace morvell
