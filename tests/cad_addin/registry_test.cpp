// The registry stand-in's values written by copies of the plug-in at the same moment.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "nfs_locks.h"
#include "registry.h"
#include "temporary_files.h"

namespace tandrel {
namespace {

// Two copies of the plug-in saving the same setting at once, each its own value, while a third reads
// it: no save fails, and every reading finds one of the values written, whole. Afterwards the key holds
// the value and nothing else.
TEST(Registry, CopiesSavingAtOnceNeverFailAndAReaderFindsOnlyWrittenValues) {
  const std::filesystem::path root = std::filesystem::current_path() / "registry_copies";
  std::filesystem::remove_all(root);
  registry::SetRegistryRoot(root);
  const std::u16string subkey = u"SOFTWARE\\SolidWorks\\Applications\\RI Redezere Viva";
  registry::Key key;
  ASSERT_EQ(registry::CreateKey(registry::Hive::LocalMachine, subkey, key), registry::kSuccess);
  const std::u16string written[] = {u"0.001000", u"0.3333333333333333"};
  ASSERT_EQ(registry::SetValue(key, u"tol", registry::REG_SZ, written[0].data(), uint32_t(written[0].size() * 2)),
            registry::kSuccess);
  std::vector<pid_t> copies;
  for (const std::u16string& mine : written) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      for (int i = 0; i < 300; ++i)
        failures += registry::SetValue(key, u"tol", registry::REG_SZ, mine.data(), uint32_t(mine.size() * 2)) !=
                    registry::kSuccess;
      ::_exit(failures > 100 ? 100 : failures);
    }
    copies.push_back(child);
  }
  int readings = 0, foreign = 0;
  std::vector<int> status(copies.size(), -1);
  for (std::size_t done = 0; done < copies.size();) {
    char16_t text[64] = {};
    uint32_t type = 0, size = sizeof text;
    ++readings;
    if (registry::QueryValue(key, u"tol", &type, text, &size) != registry::kSuccess) {
      ++foreign;
    } else {
      const std::u16string read(text, size / 2);
      foreign += read != written[0] && read != written[1];
    }
    done = 0;
    for (std::size_t k = 0; k < copies.size(); ++k)
      done += status[k] != -1 || ::waitpid(copies[k], &status[k], WNOHANG) == copies[k];
  }
  for (const int s : status) EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "failed saves: " << WEXITSTATUS(s);
  EXPECT_EQ(foreign, 0) << "readings that found no value or one nobody wrote, of " << readings;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(key.folder)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"tol.value"});
  registry::SetRegistryRoot({});
  std::filesystem::remove_all(root);
}

// A value file a writer that was killed left behind holds no lock: the next save in that key removes it,
// with the system's lock calls and with NFS's (where an exclusive lock on a file open only for reading
// is refused). A live writer's value file stays. Where no lock can be had, no value is saved.
TEST(Registry, AKilledWritersValueFileIsRemovedAndNothingIsSavedWithoutALock) {
  using morvell::testing::LockCalls;
  const std::filesystem::path root = std::filesystem::current_path() / "registry_killed";
  registry::SetRegistryRoot(root);
  registry::Key key;
  ASSERT_EQ(registry::CreateKey(registry::Hive::LocalMachine, u"SOFTWARE\\Tandrel test", key), registry::kSuccess);
  const std::u16string value = u"24";
  const auto save = [&] { return registry::SetValue(key, u"z", registry::REG_SZ, value.data(), uint32_t(value.size() * 2)); };
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(key.folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const LockCalls calls : {LockCalls::system, LockCalls::nfs}) {
    SCOPED_TRACE(morvell::testing::lock_calls_name(calls));
    const morvell::testing::LockCallsUsed used(calls);
    const pid_t killed = ::fork();
    if (killed == 0) {
      std::string name;
      const int fd = safe_files::create_temporary(key.folder.string() + "/", ".new-", name, 0666);
      ::_exit(fd >= 0 && ::write(fd, "half", 4) == 4 ? 0 : 1);  // gone before it puts its value in place
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(files().size(), calls == LockCalls::system ? 1u : 2u);  // its file (and the value saved before)
    std::string live_name;
    const int live = safe_files::create_temporary(key.folder.string() + "/", ".new-", live_name, 0666);
    ASSERT_GE(live, 0);
    EXPECT_EQ(save(), registry::kSuccess);
    EXPECT_EQ(files(), (std::vector<std::string>{live_name.substr(live_name.rfind('/') + 1), "z.value"}));
    ::unlink(live_name.c_str());
    ::close(live);
  }
  {
    const morvell::testing::LockCallsUsed none(LockCalls::none);
    const std::u16string other = u"99";
    EXPECT_EQ(registry::SetValue(key, u"z", registry::REG_SZ, other.data(), uint32_t(other.size() * 2)),
              registry::kAccessDenied);
  }
  char16_t text[8] = {};
  uint32_t type = 0, size = sizeof text;
  ASSERT_EQ(registry::QueryValue(key, u"z", &type, text, &size), registry::kSuccess);
  EXPECT_EQ(std::u16string(text, size / 2), value);
  EXPECT_EQ(files(), std::vector<std::string>{"z.value"});
  registry::SetRegistryRoot({});
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tandrel
