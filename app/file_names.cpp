#include "file_names.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "startup.h"

namespace morvell {

namespace {

bool text_holds(const std::string& bytes) { return QFile::encodeName(QFile::decodeName(QByteArray::fromStdString(bytes))).toStdString() == bytes; }

QString decoded(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// The names in a folder, without "." and "..".
std::vector<std::string> entries_of(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

// Whether a file dialog cannot show the start folder as it is: its name is no UTF-8 text, or it holds a
// file whose name is none (Qt leaves such names out of every listing).
bool needs_stand_in(const std::string& start) {
  if (start.empty()) return false;
  if (!text_holds(start)) return true;
  for (const std::string& name : entries_of(start))
    if (!text_holds(name)) return true;
  return false;
}

// The stand-in of the start folder for the file dialogs: a private folder (in the user's runtime folder,
// else /tmp) named as the start folder reads, holding for each of its files a symbolic link to it under
// its name, or, for a name that is no UTF-8 text, under the name as the user reads it (each such byte
// as \xHH). Made again when the start folder changed; removed at the end of the run.
class StandIn {
 public:
  ~StandIn() { clear(); if (!base_.empty()) ::rmdir(base_.c_str()); }

  // The stand-in folder of `start`, up to date; empty when none can be made.
  const std::string& folder_for(const std::string& start) {
    struct stat st {};
    if (::stat(start.c_str(), &st) != 0) return empty_;
    if (!folder_.empty() && start == start_ && st.st_ino == made_.st_ino && st.st_dev == made_.st_dev &&
        st.st_mtim.tv_sec == made_.st_mtim.tv_sec && st.st_mtim.tv_nsec == made_.st_mtim.tv_nsec)
      return folder_;
    clear();
    if (base_.empty() && !make_base()) return empty_;
    std::string name = shown_text(start.substr(start.rfind('/') + 1)).toStdString();
    if (name.empty() || name.size() > NAME_MAX) name = "start folder";
    folder_ = base_ + "/" + name;
    if (::mkdir(folder_.c_str(), 0700) != 0) {
      folder_.clear();
      return empty_;
    }
    start_ = start;
    made_ = st;
    const std::vector<std::string> names = entries_of(start);
    std::set<std::string> taken(names.begin(), names.end());  // a shown name never stands for another file
    for (const std::string& name_there : names) {
      std::string shown = text_holds(name_there) ? name_there : shown_text(name_there).toStdString();
      if (shown != name_there) {
        if (shown.size() > NAME_MAX - 8) shown.resize(NAME_MAX - 8);
        for (int n = 2; taken.count(shown); ++n) shown = shown.substr(0, NAME_MAX - 8) + " (" + std::to_string(n) + ")";
        taken.insert(shown);
      }
      const std::string link = folder_ + "/" + shown;
      if (::symlink((start + "/" + name_there).c_str(), link.c_str()) == 0) {
        links_.push_back(link);
        shown_[name_there] = shown;
      }
    }
    return folder_;
  }

  const std::string& folder() const { return folder_; }
  const std::string& start() const { return start_; }
  // The name a file of the start folder has in the stand-in; empty when it has none.
  std::string shown(const std::string& name_there) const {
    const auto it = shown_.find(name_there);
    return it == shown_.end() ? std::string() : it->second;
  }

 private:
  bool make_base() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string pattern = std::string(runtime && *runtime && ::access(runtime, W_OK) == 0 ? runtime : "/tmp") +
                          "/morvell-folder-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    base_ = pattern;
    return true;
  }
  void clear() {
    for (const std::string& link : links_) ::unlink(link.c_str());
    links_.clear();
    shown_.clear();
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    folder_.clear();
  }

  std::string base_, folder_, start_;
  struct stat made_ {};
  std::vector<std::string> links_;
  std::map<std::string, std::string> shown_;
  const std::string empty_;
};

StandIn& stand_in() {
  static StandIn s;
  return s;
}

}  // namespace

QString dialog_folder() {
  const std::string& start = start_directory_path();
  if (!needs_stand_in(start)) return decoded(start);
  const std::string& folder = stand_in().folder_for(start);
  return decoded(folder.empty() ? start : folder);
}

std::string local_path(const QString& name) {
  const std::string bytes = QFile::encodeName(name).toStdString();
  const StandIn& s = stand_in();
  const std::string& folder = s.folder();
  if (folder.empty() || bytes.compare(0, folder.size(), folder) != 0) return bytes;
  if (bytes.size() == folder.size()) return s.start();
  if (bytes[folder.size()] != '/') return bytes;
  // A file shown there is the file its link names; a new name typed there names a file of the start folder.
  const std::string rest = bytes.substr(folder.size() + 1);
  const std::size_t slash = rest.find('/');
  const std::string first = rest.substr(0, slash);
  std::string named(PATH_MAX, '\0');
  const ssize_t n = ::readlink((folder + "/" + first).c_str(), named.data(), named.size());
  if (n > 0 && std::size_t(n) < named.size())
    return named.substr(0, std::size_t(n)) + (slash == std::string::npos ? std::string() : rest.substr(slash));
  return s.start() + "/" + rest;
}

QString dialog_path(const std::string& bytes) {
  const std::string& start = start_directory_path();
  if (!start.empty() && bytes.size() > start.size() && bytes[start.size()] == '/' &&
      bytes.compare(0, start.size(), start) == 0 && needs_stand_in(start)) {
    const std::string& folder = stand_in().folder_for(start);
    const std::string rest = bytes.substr(start.size() + 1);
    const std::size_t slash = rest.find('/');
    const std::string shown = stand_in().shown(rest.substr(0, slash));
    if (!folder.empty())
      return decoded(folder + "/" + (shown.empty() ? rest.substr(0, slash) : shown) +
                     (slash == std::string::npos ? std::string() : rest.substr(slash)));
  }
  return decoded(bytes);
}

QString shown_text(const std::string& bytes) {
  QString shown;
  static const char* const kHex = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size();) {
    // The length of a well-formed UTF-8 character at i, 0 for none.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char c = b(i);
    std::size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (n > 1 && i + n > bytes.size()) n = 0;
    for (std::size_t k = 1; k < n; ++k)
      if ((b(i + k) & 0xC0) != 0x80) n = 0;
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) n = 0;  // overlong, surrogate
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) n = 0;  // overlong, beyond U+10FFFF
    if (n == 0) {
      shown += QString("\\x") + QChar(kHex[c >> 4]) + QChar(kHex[c & 15]);
      ++i;
    } else {
      shown += QString::fromUtf8(bytes.data() + i, qsizetype(n));
      i += n;
    }
  }
  return shown;
}

std::string current_folder() {
  std::string current(PATH_MAX, '\0');
  while (!::getcwd(current.data(), current.size()) && errno == ERANGE) current.resize(current.size() * 2);
  current.resize(std::strlen(current.c_str()));
  return current;
}

}  // namespace morvell
