#include "file_writing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "file_access.h"
#include "file_bytes.h"
#include "file_reading.h"
#include "full_disk.h"
#include "other_user.h"
#include "property.h"

namespace morvell {
namespace {

// Files in the folder whose name starts with `stem` (the file itself and any temporary left beside it).
int files_starting_with(const std::string& stem, const std::string& folder = ".") {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(stem, 0) == 0) ++n;
  return n;
}

constexpr const char* kTemporaryStem = ".mvtmp-";

TEST(FileWriting, ReplacesWholeAndKeepsPermissionsAndLinks) {
  const std::string path = "fw_replace.txt";
  ASSERT_TRUE(replace_file(path, "old content\r\n").ok());
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(replace_file(path, "new").ok());
  EXPECT_EQ(file_bytes(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(files_starting_with(path), 1);

  // Through a symbolic link the file it names is replaced; the link stays a link.
  std::filesystem::remove("fw_link.txt");
  std::filesystem::create_symlink(path, "fw_link.txt");
  ASSERT_TRUE(replace_file("fw_link.txt", "via link").ok());
  EXPECT_TRUE(std::filesystem::is_symlink("fw_link.txt"));
  EXPECT_EQ(file_bytes(path), "via link");

  // A folder is no file; a missing folder cannot take one.
  std::filesystem::create_directory("fw_folder");
  EXPECT_FALSE(replace_file("fw_folder", "x").ok());
  const FileWriteResult missing = replace_file("no_such_folder/x.txt", "x");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(missing.opened);
}

TEST(FileWriting, FullDiskLeavesTheOldFileWholeAndIsReported) {
  const std::string old_text(3000, 'o');
  const std::string path = "fw_full.txt";
  ASSERT_TRUE(replace_file(path, old_text).ok());
  ASSERT_TRUE(replace_file("fw_append.txt", "first\r\n").ok());
  {
    const FullDisk full(1024);
    const FileWriteResult r = replace_file(path, std::string(2000, 'n'));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    ReplacingFileWriter pieces(path);
    for (int i = 0; i < 10; ++i) pieces.write(std::string(300, 'p'));
    EXPECT_FALSE(pieces.commit().ok());

    // An append that does not fit is taken back whole.
    EXPECT_FALSE(append_file("fw_append.txt", std::string(2000, 'a')).ok());
  }
  EXPECT_EQ(file_bytes(path), old_text);
  EXPECT_EQ(files_starting_with(path), 1);
  EXPECT_EQ(files_starting_with(kTemporaryStem), 0);  // no temporary file left behind
  EXPECT_EQ(file_bytes("fw_append.txt"), "first\r\n");
  EXPECT_TRUE(append_file("fw_append.txt", "second").ok());
  EXPECT_EQ(file_bytes("fw_append.txt"), "first\r\nsecond");
}

TEST(FileWriting, DevicesAreWrittenDirectlyAndNeverReplaced) {
  EXPECT_TRUE(replace_file("/dev/null", "anything").ok());
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(replace_file("/dev/full", "anything").ok());
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

TEST(FileWriting, APipeWithoutAReaderIsRefusedNotWaitedFor) {
  const std::string path = "fw_pipe";
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(append_file(path, "record").ok());
  EXPECT_FALSE(replace_file(path, "").ok());
  std::filesystem::remove(path);
}

TEST(FileWriting, UncommittedWriterLeavesNothing) {
  const std::string path = "fw_uncommitted.txt";
  std::filesystem::remove(path);
  {
    ReplacingFileWriter w(path);
    EXPECT_TRUE(w.write("half"));
    EXPECT_EQ(files_starting_with(kTemporaryStem), 1);
  }
  EXPECT_EQ(files_starting_with(path), 0);
  EXPECT_EQ(files_starting_with(kTemporaryStem), 0);
}

// A file whose own permissions let no one write it is neither replaced nor appended to, whoever runs the
// program (the rename of a temporary over it needs only the folder's rights, and an administrator
// passes every permission check): the message names it, and it stays as it was.
TEST(FileWriting, AFileMadeReadOnlyIsNeverReplacedOrAppendedTo) {
  const std::string path = "fw_read_only.txt";
  std::filesystem::remove("fw_read_only_link.txt");
  ::chmod(path.c_str(), 0644);
  write_bytes(path, "the user's own file");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::filesystem::create_symlink(path, "fw_read_only_link.txt");
  for (const std::string& name : {path, std::string("fw_read_only_link.txt")}) {
    SCOPED_TRACE(name);
    const FileWriteResult replaced = replace_file(name, "new");
    EXPECT_EQ(replaced.message, "Cannot write " + name + ": the file is read-only");
    EXPECT_FALSE(replaced.opened);
    ReplacingFileWriter pieces(name);
    EXPECT_FALSE(pieces.write("new"));
    EXPECT_EQ(pieces.commit().reason, "the file is read-only");
    EXPECT_EQ(append_file(name, "more").message, "Cannot write " + name + ": the file is read-only");
  }
  EXPECT_EQ(file_bytes(path), "the user's own file");
  EXPECT_EQ(files_starting_with(kTemporaryStem), 0);
  // Made writable again, it is written.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_TRUE(replace_file(path, "new").ok());
  EXPECT_EQ(file_bytes(path), "new");
}

// An ordinary user may not replace a file the user has no right to write, even in a folder that lets
// the user create and rename files. Checked as such a user: run by an administrator, the test drops to
// the user "nobody" in a child process.
TEST(FileWriting, AnOrdinaryUserDoesNotReplaceAFileOnlyTheFolderLetsHimWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to start as the administrator to act as another user";
  char folder_template[] = "/tmp/fw_user_XXXXXX";
  ASSERT_NE(::mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::string theirs = folder + "/theirs.txt", open_to_all = folder + "/open.txt";
  write_bytes(theirs, "not yours");
  write_bytes(open_to_all, "anyone's");
  ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(open_to_all.c_str(), 0666), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    int faults = 0;
    if (replace_file(theirs, "replaced").message != "Cannot write " + theirs + ": the file is read-only") faults |= 1;
    if (append_file(theirs, "appended").ok()) faults |= 2;
    if (!replace_file(open_to_all, "replaced").ok()) faults |= 4;
    ::_exit(faults);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 2: appended to, 4: a writable file refused, 10: no user";
  EXPECT_EQ(file_bytes(theirs), "not yours");
  EXPECT_EQ(file_bytes(open_to_all), "replaced");
  struct stat st {};
  ASSERT_EQ(::stat(open_to_all.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);  // still the administrator's file, not taken over by the user who saved it
  EXPECT_EQ(files_starting_with(kTemporaryStem, folder), 0);
  std::filesystem::remove_all(folder);
}

// A team's file, owned by one user and writable by its group, saved by another member of the group: it
// keeps its owner, group and permissions, in a plain shared folder and in a sticky one (where only a
// file's owner may replace it); saved by the administrator, it keeps them too. Checked as such users:
// the test drops to "nobody" (group "nogroup") in a child process, the file belonging to "daemon".
TEST(FileWriting, SavingAnotherUsersFileKeepsItsOwnerGroupAndPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  constexpr uid_t kOwner = 1;         // daemon
  constexpr uid_t kSaver = 65534;     // nobody
  constexpr gid_t kTeamGroup = 65534;  // nogroup, the saver's group
  for (const mode_t folder_mode : {mode_t(0777), mode_t(01777)}) {
    SCOPED_TRACE(folder_mode);
    char folder_template[] = "/tmp/fw_team_XXXXXX";
    ASSERT_NE(::mkdtemp(folder_template), nullptr);
    const std::string folder = folder_template;
    ASSERT_EQ(::chmod(folder.c_str(), folder_mode), 0);
    const std::string team = folder + "/team.mvl", by_admin = folder + "/admin.mvl";
    for (const std::string& f : {team, by_admin}) {
      write_bytes(f, "the team's design");
      ASSERT_EQ(::chown(f.c_str(), kOwner, kTeamGroup), 0);
      ASSERT_EQ(::chmod(f.c_str(), 0664), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kTeamGroup) != 0 || ::setuid(kSaver) != 0) ::_exit(10);
      ::_exit(replace_file(team, "saved by a member").ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not saved, 10: no user";
    EXPECT_TRUE(replace_file(by_admin, "saved by the administrator").ok());
    for (const auto& [f, text] : {std::pair{team, "saved by a member"}, std::pair{by_admin, "saved by the administrator"}}) {
      SCOPED_TRACE(f);
      EXPECT_EQ(file_bytes(f), text);
      struct stat st {};
      ASSERT_EQ(::stat(f.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, kOwner);
      EXPECT_EQ(st.st_gid, kTeamGroup);
      EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
    EXPECT_EQ(files_starting_with(kTemporaryStem, folder), 0);
    std::filesystem::remove_all(folder);
  }
}

// A file's extended attributes (notes of the user's, access lists) stay with it when it is replaced.
TEST(FileWriting, ExtendedAttributesStayWithTheFile) {
  const std::string path = "fw_attributes.txt";
  write_bytes(path, "old");
  const std::string note = "checked by the team";
  if (::setxattr(path.c_str(), "user.morvell_note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "the file system takes no user attributes here";
  ASSERT_TRUE(replace_file(path, "new").ok());
  EXPECT_EQ(file_bytes(path), "new");
  char value[64] = {};
  const ssize_t n = ::getxattr(path.c_str(), "user.morvell_note", value, sizeof value);
  EXPECT_EQ(std::string(value, n > 0 ? std::size_t(n) : 0), note);
  EXPECT_EQ(files_starting_with(kTemporaryStem), 0);
}

// A symbolic link is written through to the file it names, also when that file does not exist yet (a
// dangling link, relative to the link's own folder); the link stays a link. A loop of links is refused.
TEST(FileWriting, ALinkIsWrittenThroughEvenWhenItsFileIsMissing) {
  std::filesystem::remove_all("fw_links");
  std::filesystem::create_directories("fw_links/designs");
  std::filesystem::create_symlink("designs/gear.mvl", "fw_links/gear_link.mvl");  // dangling
  std::filesystem::create_symlink("gear_link.mvl", "fw_links/second_link.mvl");   // a link to it
  for (const char* link : {"fw_links/second_link.mvl", "fw_links/gear_link.mvl"}) {
    SCOPED_TRACE(link);
    std::filesystem::remove("fw_links/designs/gear.mvl");
    ASSERT_TRUE(replace_file(link, "through the link").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(file_bytes("fw_links/designs/gear.mvl"), "through the link");
  }
  std::filesystem::create_symlink("loop_b", "fw_links/loop_a");
  std::filesystem::create_symlink("loop_a", "fw_links/loop_b");
  const FileWriteResult loop = replace_file("fw_links/loop_a", "x");
  EXPECT_FALSE(loop.ok());
  EXPECT_TRUE(std::filesystem::is_symlink("fw_links/loop_a"));
  EXPECT_TRUE(std::filesystem::is_symlink("fw_links/loop_b"));
  EXPECT_EQ(files_starting_with(kTemporaryStem, "fw_links"), 0);
  std::filesystem::remove_all("fw_links");
}

// The temporary file has a short name of its own: a target whose name takes the whole length a folder
// entry allows (255 bytes) is written and replaced, which a temporary named after the target could not be.
TEST(FileWriting, ATargetWithTheLongestNameAFolderTakesIsWritten) {
  for (const std::size_t length : {246u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".mvl";
    std::filesystem::remove(name);
    EXPECT_TRUE(replace_file(name, "first").ok()) << length;
    EXPECT_TRUE(replace_file(name, "second").ok()) << length;
    EXPECT_EQ(file_bytes(name), "second");
    std::filesystem::remove(name);
  }
  EXPECT_EQ(files_starting_with(kTemporaryStem), 0);
}

// A temporary left by a writer that was killed holds no lock: the next writer into that folder removes
// it. A temporary a live writer holds stays, and so does every other file.
TEST(FileWriting, StaleTemporariesOfKilledWritersAreRemovedAndLiveOnesKept) {
  const std::filesystem::path folder = "fw_temporaries";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  write_bytes((folder / ".mvtmp-k1lled0000").string(), std::string(100000, 's'));  // stale
  write_bytes((folder / ".mvtmp-notours.txt").string(), "a file of the user's");    // not a temporary's name
  write_bytes((folder / "design.mvl").string(), "a design");
  {
    ReplacingFileWriter live((folder / "live.txt").string());
    ASSERT_TRUE(live.write("being written"));
    EXPECT_TRUE(replace_file((folder / "other.txt").string(), "other").ok());
    EXPECT_FALSE(std::filesystem::exists(folder / ".mvtmp-k1lled0000"));
    EXPECT_EQ(files_starting_with(kTemporaryStem, folder.string()), 2);  // the live one and the user's file
    EXPECT_EQ(remove_stale_temporaries(folder.string()), 0);
    EXPECT_TRUE(live.commit().ok());
  }
  EXPECT_EQ(file_bytes((folder / "live.txt").string()), "being written");
  EXPECT_EQ(file_bytes((folder / ".mvtmp-notours.txt").string()), "a file of the user's");
  EXPECT_EQ(file_bytes((folder / "design.mvl").string()), "a design");
  EXPECT_EQ(files_starting_with(kTemporaryStem, folder.string()), 1);
  std::filesystem::remove_all(folder);
}

// A link in a folder that is sticky and open to everyone (such as /tmp) is followed only as the system
// follows it under its protection of such folders: when it belongs to the user or to the folder's owner.
// A link another user put there is refused by every writer, with a message naming the file, wherever it
// stands on the way (the name itself, a folder on the path, a link a followed link names); the file it
// names is neither written nor created. In a folder that is not sticky, links are followed.
TEST(FileWriting, LinksInAFolderOpenToAllAreFollowedOnlyAsTheSystemWouldFollowThem) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  const std::string victims = shared_folder(0700, kUser, kUserGroup);  // the user's own files elsewhere
  const std::string victim = victims + "/own.txt";
  struct Writer {
    const char* what;
    std::function<FileWriteResult(const std::string&)> write;
  };
  const Writer writers[] = {
      {"replace", [](const std::string& p) { return replace_file(p, "written", WriteTarget::fixed); }},
      {"pieces",
       [](const std::string& p) {
         ReplacingFileWriter w(p);
         w.write("writ");
         w.write("ten");
         return w.commit();
       }},
      {"append", [](const std::string& p) { return append_file(p, "written"); }},
      {"emptied for the run",
       [](const std::string& p) {
         const FileUsedForTheRun used(p);
         return FileWriteResult{};
       }},
  };
  struct Case {
    mode_t folder_mode;
    uid_t link_owner;
    const char* layout;  // "name": the name is the link; "folder": a folder on the path; "chain": own link to theirs
    bool dangling;
  };
  const Case cases[] = {
      {01777, kOtherUser, "name", false}, {01777, kOtherUser, "name", true},  {01777, kOtherUser, "folder", false},
      {01777, kOtherUser, "chain", false}, {01777, kUser, "name", false},     {01777, 0, "name", true},
      {0777, kOtherUser, "name", false},  {01770, kOtherUser, "name", false},
  };
  for (const Case& c : cases) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(std::string(w.what) + ", folder " + std::to_string(c.folder_mode) + ", link of " +
                   std::to_string(c.link_owner) + ", " + c.layout + (c.dangling ? ", dangling" : ""));
      const std::string folder = shared_folder(c.folder_mode, 0, c.folder_mode == 01770 ? kUserGroup : 0);
      std::filesystem::remove(victim);
      if (!c.dangling) {
        write_bytes(victim, "the user's own file");
        ASSERT_EQ(::chown(victim.c_str(), kUser, kUserGroup), 0);
      }
      std::string name = folder + "/report.rtf";
      const auto plant = [](const std::string& to, const std::string& link, uid_t owner) {
        ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
      };
      if (std::string(c.layout) == "folder") {
        plant(victims, folder + "/designs", c.link_owner);
        name = folder + "/designs/own.txt";
      } else if (std::string(c.layout) == "chain") {
        plant(victim, folder + "/theirs", c.link_owner);
        plant("theirs", name, kUser);
      } else {
        plant(victim, name, c.link_owner);
      }
      // The system's rule, stated once more: followed unless the folder is sticky and writable by all
      // and the link is neither the user's nor the folder owner's.
      const bool shared = (c.folder_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
      const bool followed = !shared || c.link_owner == kUser || c.link_owner == 0;
      const int status = run_as_user([&] {
        const FileWriteResult r = w.write(name);
        if (std::string(w.what) == "emptied for the run") return 0;
        if (followed) return r.ok() ? 0 : 1;
        return !r.ok() && r.message.rfind("Cannot write " + name + ": ", 0) == 0 ? 0 : 2;
      });
      EXPECT_EQ(status, 0) << "1: a link the system follows refused, 2: no message naming the file";
      const bool changed = !std::filesystem::exists(victim) ? false : file_bytes(victim) != "the user's own file";
      const bool created = c.dangling && std::filesystem::exists(victim);
      if (!followed) {
        EXPECT_FALSE(changed || created) << "written through another user's link";
      } else if (std::string(w.what) == "append") {
        EXPECT_EQ(file_bytes(victim), (c.dangling ? "" : "the user's own file") + std::string("written"));
      } else if (std::string(w.what) != "emptied for the run") {
        EXPECT_EQ(file_bytes(victim), "written");
      }
      std::filesystem::remove_all(folder);
    }
  }
  std::filesystem::remove_all(victims);
}

namespace {

// The files of a kill: the old content and two new ones of other lengths, a few MB each so that a kill
// often falls inside a write, each line numbered so that no mix of two can pass for one.
std::string numbered(char letter, int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += std::string(1, letter) + std::to_string(i) + std::string(60, letter) + "\r\n";
  return s;
}

}  // namespace

// A write cut off inside the writing of the new content (the file-size limit ends the writer there, on a
// disk, since a file system in memory refuses to reserve the space beyond the limit before anything is
// written) leaves the file whole when it is replaced by a rename; rewritten in place, it leaves the file
// torn with a fresh whole copy of the content from before that write beside it, whatever lay beside it
// already: an older copy an earlier cut write left, which stays as it was, or a file of the user's under
// the copy's name, which is neither read nor written. With that signal ignored, as the program ignores
// it, the write fails instead, the old content is put back and the copy removed. Checked as an ordinary
// user for the user's own file (replaced by a rename), the user's own file of a group not the user's and
// another user's file in a sticky folder (both rewritten in place).
TEST(FileWriting, AWriteCutInsideItsContentLeavesTheOldOrAFreshCopyOfItBeside) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  const std::string old_text = numbered('o', 8000), a = numbered('a', 12000), b = numbered('b', 10000);
  const std::string older = numbered('q', 300), users_own = "the user's own notes";
  struct Way {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner, owner;
    gid_t group;
    bool in_place;
    const char* beside;  // what lies under the copy's name before: "", "older copy", "user's file"
  };
  const Way ways[] = {
      {"own file, by rename", 0755, kUser, kUser, kUserGroup, false, ""},
      {"own file of another group, in place", 0755, kUser, kUser, kOtherGroup, true, "older copy"},
      {"another user's file, sticky folder", 01777, 0, kOtherUser, kOtherGroup, true, ""},
      {"another user's file, sticky folder, a file of the user's beside", 01777, 0, kOtherUser, kOtherGroup, true,
       "user's file"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    const std::string folder = shared_folder(way.folder_mode, way.folder_owner, way.folder_owner, true);
    const std::string path = folder + "/design.mvl", first_copy = copy_file_name(path);
    write_bytes(path, old_text);
    ASSERT_EQ(::chown(path.c_str(), way.owner, way.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string before_beside = std::string(way.beside) == "older copy" ? older : users_own;
    if (*way.beside) {
      write_bytes(first_copy, before_beside);
      ASSERT_EQ(::chown(first_copy.c_str(), kUser, kUserGroup), 0);
    }
    int status = 0;
    const pid_t limited = start_as_user([&] {
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{old_text.size() + 4096, old_text.size() + 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return replace_file(path, a).ok() ? 0 : 1;
    });
    ASSERT_EQ(::waitpid(limited, &status, 0), limited);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "not ended by the limit";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, way.owner);
    const std::vector<std::string> copies = copies_beside(path);
    if (!way.in_place) {
      EXPECT_EQ(file_bytes(path), old_text);
      EXPECT_TRUE(copies.empty());
    } else {
      EXPECT_NE(file_bytes(path), old_text) << "not cut inside the content";
      const std::string fresh = copy_file_name(path, *way.beside ? 2 : 1);
      EXPECT_EQ(copies.back(), fresh);
      EXPECT_EQ(file_bytes(fresh), old_text) << "the content from before that write is not in the fresh copy";
    }
    if (*way.beside) {
      EXPECT_EQ(file_bytes(first_copy), before_beside) << "what lay beside the file changed";
    }

    // With the signal ignored the write fails inside the content: the old content is put back whole, and
    // the copy made for that write removed.
    write_bytes(path, old_text);
    for (const std::string& c : copies)
      if (c != first_copy || !*way.beside) std::filesystem::remove(c);
    EXPECT_EQ(run_as_user([&] {
                const FullDisk full(old_text.size() + 4096);
                const FileWriteResult r = replace_file(path, a);
                if (r.ok()) return 1;
                if (r.message.find("the file was left as it was") == std::string::npos && way.in_place) return 2;
                return r.copy.empty() ? 0 : 3;
              }),
              0);
    EXPECT_EQ(file_bytes(path), old_text);
    EXPECT_EQ(copies_beside(path).size(), *way.beside ? 1u : 0u);

    // A write without limit goes through; no copy or temporary of it stays, and what lay beside stays.
    EXPECT_EQ(run_as_user([&] { return replace_file(path, b).ok() ? 0 : 1; }), 0);
    EXPECT_EQ(file_bytes(path), b);
    EXPECT_EQ(copies_beside(path).size(), *way.beside ? 1u : 0u);
    if (*way.beside) {
      EXPECT_EQ(file_bytes(first_copy), before_beside);
    }
    EXPECT_EQ(files_starting_with(kTemporaryStem, folder), 0);
    std::filesystem::remove_all(folder);
  }
}

// Each file has copy names of its own: two names too long for the copy's ending, which begin alike, get
// copies under different names (each cut and marked with its whole name), so that a cut write of the one
// never takes or removes the only whole copy of the other. The copy names stay within a folder entry's
// length; the part before the last ".mvbak" names the file.
TEST(FileWriting, TwoLongNamesThatBeginAlikeHaveCopiesOfTheirOwn) {
  const std::string stem(246, 'n');
  const std::string first = stem + "1.mvl", second = stem + "2.mvl";
  EXPECT_NE(copy_file_name(first), copy_file_name(second));
  for (const std::string& name : {first, second, std::string(255, 'x'), std::string(120, '\xe4') + std::string(135, 'y')})
    for (const int number : {1, 2, 999}) EXPECT_LE(copy_file_name(name, number).size(), std::size_t(NAME_MAX)) << name.size();
  EXPECT_EQ(copy_file_name("folder/gear.mvl"), "folder/gear.mvl.mvbak");
  EXPECT_EQ(copy_file_name("folder/gear.mvl", 2), "folder/gear.mvl.mvbak2");
  EXPECT_EQ(copy_file_name("gear.mvl.mvbak"), "gear.mvl.mvbak.mvbak");
  // A copy of the first lies beside it: the second's copies are not the first's, nor the other way round.
  write_bytes(first, "first");
  write_bytes(second, "second");
  write_bytes(copy_file_name(first), "the first's former content");
  write_bytes(copy_file_name("gear.mvl", 2), "a copy of gear.mvl");
  write_bytes("gear.mvl.mvbak2x", "no copy: its number is followed by more");
  write_bytes("gear.mvl", "gear");
  EXPECT_EQ(copies_beside(first), std::vector<std::string>{copy_file_name(first)});
  EXPECT_TRUE(copies_beside(second).empty());
  EXPECT_EQ(copies_beside("gear.mvl"), std::vector<std::string>{"gear.mvl.mvbak2"});
  EXPECT_TRUE(copies_beside("gear.mvl.mvbak2").empty());
  EXPECT_NE(copies_beside_note("gear.mvl").find("gear.mvl.mvbak2"), std::string::npos);
  EXPECT_TRUE(copies_beside_note(second).empty());
  for (const std::string& f : {first, second, copy_file_name(first), copy_file_name("gear.mvl", 2),
                               std::string("gear.mvl.mvbak2x"), std::string("gear.mvl")})
    std::filesystem::remove(f);
}

// Two copies of the program rewriting one file in place at the same moment (another user's file, each
// saving its own design) take turns: the file ends whole, and every reading of it meanwhile by the
// program's reader finds one whole content, never a mix of two.
TEST(FileWriting, WritersOfOneFileTakeTurnsAndNoReadingFindsAMix) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  const std::string folder = shared_folder(0777);
  const std::string path = folder + "/team.mvl";
  const std::string old_text = numbered('o', 1500), a = numbered('a', 2500), b = numbered('b', 2000);
  write_bytes(path, old_text);
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const auto writer = [&](const std::string& mine) {
    return start_as_user([&] {
      int failures = 0;
      for (int i = 0; i < 20; ++i) failures += !replace_file(path, mine).ok();
      return failures;
    });
  };
  const pid_t children[2] = {writer(a), writer(b)};
  int status[2] = {-1, -1};
  bool done[2] = {false, false};
  int readings = 0, mixed = 0;
  while (!done[0] || !done[1]) {
    ::usleep(500);  // a reading now and then, as the program reads
    std::string bytes;
    if (read_regular_file(path, std::size_t(1) << 24, bytes).ok()) {
      ++readings;
      mixed += bytes != old_text && bytes != a && bytes != b;
    }
    for (int k = 0; k < 2; ++k)
      if (!done[k]) done[k] = ::waitpid(children[k], &status[k], WNOHANG) == children[k];
  }
  for (const int s : status) EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "failed saves: " << WEXITSTATUS(s);
  EXPECT_GT(readings, 0);
  EXPECT_EQ(mixed, 0) << "of " << readings << " readings";
  const std::string last = file_bytes(path);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_TRUE(copies_beside(path).empty());
  std::filesystem::remove_all(folder);
}

// A file that can only be rewritten in place needs a copy of it beside it first: in a folder that takes
// no new file, it is not written, and the message says why. The user's own file in a folder of the
// user's that the user made read-only, checked as an ordinary user (the administrator passes the
// folder's permissions).
TEST(FileWriting, AFileWithNoRoomForACopyBesideItIsNotRewritten) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as another user";
  const std::string folder = shared_folder(0755, kUser, kUserGroup);
  const std::string path = folder + "/design.mvl";
  write_bytes(path, "old");
  ASSERT_EQ(::chown(path.c_str(), kUser, kUserGroup), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  EXPECT_EQ(run_as_user([&] {
              const FileWriteResult r = replace_file(path, "new");
              return !r.ok() && r.message.find("no copy of it could be kept beside it") != std::string::npos ? 0 : 1;
            }),
            0);
  EXPECT_EQ(file_bytes(path), "old");
  std::filesystem::remove_all(folder);
}

// A name the program gives itself is written only as a regular file or a device: a pipe in its place is
// refused with the reason. A pipe the user chose is written while it takes the bytes; one whose reader
// stops reading ends the write after a few seconds with a message, instead of holding the program.
TEST(FileWriting, APipeNeverHoldsAWriter) {
  const std::string path = "fw_pipe_read";
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a reader that never reads
  ASSERT_GE(reader, 0);
  for (const FileWriteResult& r : {replace_file(path, "record", WriteTarget::fixed), append_file(path, "record")})
    EXPECT_EQ(r.message, "Cannot write " + path + ": it is a pipe, not a regular file");
  EXPECT_TRUE(replace_file(path, "small").ok());  // the pipe takes it
  const FileWriteResult stalled = replace_file(path, std::string(1 << 20, 'x'));
  EXPECT_FALSE(stalled.ok());
  EXPECT_NE(stalled.reason.find("took nothing"), std::string::npos) << stalled.message;
  ::close(reader);
  std::filesystem::remove(path);
}

// The history is bounded: an append that would take it beyond its bound passes every record it holds on,
// whole, to the older file and starts it again. Each file holds whole records only, the newest record is
// always in the history, and the two files together hold the newest records in order. Each case a history
// of 300 records of seeded lengths.
TEST(FileWriting, AFullHistoryPassesItsRecordsOnAndStartsAgain) {
  const std::string path = "fw_history.dat", older = "fw_history_old.dat";
  const AppendBound bound{1000, older};
  property::Run run("FileWriting.AFullHistoryPassesItsRecordsOnAndStartsAgain", "MORVELL_HISTORY_BOUND_CASES", 1, 7);
  for (int c = 0; c < run.cases(); ++c) {
    if (!run.wanted(c)) continue;
    SCOPED_TRACE(run.where(c));
    std::filesystem::remove(path);
    std::filesystem::remove(older);
    std::vector<std::string> records;
    auto random = run.rng(c);
    for (int i = 0; i < 300; ++i) {
      records.push_back("-" + std::to_string(i + 1) + " " + std::string(std::uniform_int_distribution<int>(10, 300)(random), 'x') + "\r\n");
      ASSERT_TRUE(append_file(path, records.back(), bound).ok());
      const std::string now = file_bytes(path), before = file_bytes(older);
      ASSERT_LE(now.size(), bound.max_bytes);
      ASSERT_LE(before.size(), bound.max_bytes);
      // The records, newest last, as the two files hold them: a run of the newest records, whole.
      const std::string both = before + now;
      std::string expected;
      for (std::size_t k = records.size(); k-- > 0 && expected.size() < both.size();) expected = records[k] + expected;
      ASSERT_EQ(both, expected) << "after record " << i + 1;
      ASSERT_TRUE(now.size() >= records.back().size() && now.compare(now.size() - records.back().size(), std::string::npos, records.back()) == 0);
    }
    run.checked();
  }
  // An older file that cannot be written: the history does not grow beyond its bound; the append says why.
  std::filesystem::remove(older);
  std::filesystem::create_directory(older);
  std::string refused;
  for (int i = 0; i < 20 && refused.empty(); ++i) refused = append_file(path, std::string(200, 'y') + "\r\n", bound).message;
  EXPECT_NE(refused.find("could not be passed on to " + older), std::string::npos) << refused;
  EXPECT_LE(file_bytes(path).size(), bound.max_bytes);
  std::filesystem::remove_all(older);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace morvell

namespace morvell {
namespace {

// A file another user put under one of the program's own names in a folder that is sticky and writable
// by everyone is not written into, by a replacing, an append or the emptying at the start of a run, as
// the system refuses to open such a file for creating; the message names it. A file of the folder's
// owner, of the user, in a folder not open to everyone or only to a group, or a name the user chose,
// is written. Checked as an ordinary user.
TEST(FileWriting, AFileAnotherUserPutUnderANameOfTheProgramsIsNotWrittenInto) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  struct Case {
    mode_t folder_mode;
    uid_t folder_owner, file_owner;
    WriteTarget target;
    bool refused;
  };
  const Case cases[] = {
      {01777, 0, kOtherUser, WriteTarget::fixed, true},     {01777, kOtherUser, kOtherUser, WriteTarget::fixed, false},
      {01777, 0, kUser, WriteTarget::fixed, false},         {01777, 0, kOtherUser, WriteTarget::chosen, false},
      {0777, 0, kOtherUser, WriteTarget::fixed, false},     {01770, 0, kOtherUser, WriteTarget::fixed, false},
  };
  for (const Case& c : cases) {
    for (const char* writer : {"replace", "append", "emptied for the run"}) {
      if (c.target == WriteTarget::chosen && std::string(writer) != "replace") continue;  // fixed names only
      SCOPED_TRACE(std::string(writer) + ", folder " + std::to_string(c.folder_mode) + " of " +
                   std::to_string(c.folder_owner) + ", file of " + std::to_string(c.file_owner));
      const std::string folder = shared_folder(c.folder_mode, c.folder_owner, kUserGroup);
      const std::string path = folder + "/report.rtf";
      write_bytes(path, "put there");
      ASSERT_EQ(::chown(path.c_str(), c.file_owner, kUserGroup), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      const int status = run_as_user([&] {
        FileWriteResult r;
        if (std::string(writer) == "replace") r = replace_file(path, "written", c.target);
        if (std::string(writer) == "append") r = append_file(path, "written");
        if (std::string(writer) == "emptied for the run") {
          const FileUsedForTheRun used(path);
          return 0;
        }
        if (!c.refused) return r.ok() ? 0 : 1;
        return r.message == "Cannot write " + path +
                                ": it is a file of another user in a folder open to everyone, into which the "
                                "program does not write under a name of its own (another user may have put it "
                                "there to read what is written into it)"
                   ? 0
                   : 2;
      });
      EXPECT_EQ(status, 0) << "1: not written, 2: not refused with a message naming the file";
      const std::string now = file_bytes(path);
      if (c.refused) {
        EXPECT_EQ(now, "put there");
      } else if (std::string(writer) == "replace") {
        EXPECT_EQ(now, "written");
      } else if (std::string(writer) == "append") {
        EXPECT_EQ(now, "put therewritten");
      } else {
        EXPECT_EQ(now, "");
      }
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, c.file_owner);
      EXPECT_TRUE(copies_beside(path).empty());
      std::filesystem::remove_all(folder);
    }
  }
}

// The copy kept beside a file rewritten in place: a write cut off while it writes the copy leaves a
// temporary only the user reads; cut off while it writes the file, it leaves the copy, which the file's
// owner and the group read as they read the file, and no one the file denies: not a stranger where the
// file lets only its group read, not a user its access list denies where it lets everyone else read,
// not a member of the file's group where the file denies its group and lets everyone else read (a group
// the copy names, since it cannot have it: a user's own file of a group not the user's). Checked on a
// disk as an ordinary user.
TEST(FileWriting, TheCopyIsPrivateWhileWrittenAndThenReadOnlyByThoseTheFileLetsRead) {
  if (!can_act_as_other_users()) GTEST_SKIP() << "needs to start as the administrator to act as other users";
  const std::string old_text = numbered('o', 2000), longer = numbered('a', 6000);
  const Person owner{kOtherUser, kOtherGroup, {}, "the file's owner"}, member{4105, kUserGroup, {}, "a member"},
      stranger{4104, 4104, {}, "a stranger"}, denied{4103, 4103, {}, "a user the access list denies"};
  const std::vector<Person> people{owner, member, stranger, denied};
  const std::string probe = shared_folder(01777, 0, 0, true);
  const bool lists = access_lists_work_in(probe);
  std::filesystem::remove_all(probe);
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool denies_one;              // an access list that denies one user, others reading as everyone
    std::vector<bool> reads;      // the file: its owner (or another user of its group), member, stranger, denied
    std::vector<bool> copy_reads;
  };
  const Case cases[] = {
      {"a team's file 0660", kOtherUser, kUserGroup, 0660, false, {true, true, false, false}, {true, true, false, false}},
      {"0664 with an access list denying one user", kOtherUser, kUserGroup, 0664, true, {true, true, true, false},
       {true, true, true, false}},
      {"the user's own file of another group, 0704", kUser, kOtherGroup, 0704, false, {false, true, true, true},
       {false, false, true, true}},
  };
  for (const Case& c : cases) {
    if (c.denies_one && !lists) continue;
    for (const bool in_copy : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (in_copy ? ", cut inside the copy" : ", cut inside the file"));
      const std::string folder = shared_folder(01777, 0, 0, true);
      const std::string path = folder + "/team.mvl";
      write_bytes(path, old_text);
      ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
      if (c.denies_one) ASSERT_TRUE(set_access_list(path, {{1, 6}, {2, 0, 4103}, {4, 6}, {16, 6}, {32, 4}}));
      int status = 0;
      const pid_t cut = start_as_user([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlim_t at = in_copy ? old_text.size() / 2 : old_text.size() + 4096;
        const rlimit limit{at, at};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return replace_file(path, longer).ok() ? 0 : 1;
      });
      ASSERT_EQ(::waitpid(cut, &status, 0), cut);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "not cut off";
      std::vector<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != "team.mvl") left.push_back(e.path().filename().string());
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0].rfind(in_copy ? kTemporaryStem : "team.mvl.mvbak", 0), 0u) << left[0];
      const std::vector<uint64_t> can = readers(people, folder, {"team.mvl", left[0]});
      ASSERT_EQ(can.size(), people.size());
      for (std::size_t p = 0; p < people.size(); ++p) {
        EXPECT_EQ(bool(can[p] & 1), c.reads[p]) << people[p].who << " and the file";
        EXPECT_EQ(bool(can[p] & 2), !in_copy && c.copy_reads[p]) << people[p].who << " and " << left[0];
      }
      if (!in_copy) EXPECT_EQ(file_bytes(folder + "/" + left[0]), old_text);
      std::filesystem::remove_all(folder);
    }
  }
}

}  // namespace
}  // namespace morvell
