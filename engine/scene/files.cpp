/*
 * File helpers that report failure through return values and the engine log, using the error_code
 * forms of the file system calls. WriteAllText replaces a file by filling a temporary one beside
 * it, flushing it and renaming it over the target, so a failed write leaves the old content in
 * place. ReadAllLines builds on ReadAllText, and the listing builds its paths with Join.
 */
#include "engine/scene/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

// Read by WriteAllText at its write and rename steps; stays in force until it is set again.
WriteFault gFault = WriteFault::None;
// Together with the process id, gives each write its own temporary name.
unsigned gTempCounter = 0;

fs::path ToPath(std::string_view s) {
  return fs::path(std::string(s));
}

// Call before anything else that may change errno, such as close.
std::string ErrnoText() {
  return std::strerror(errno);
}

void DropByteOrderMark(std::string& text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

// One write call may take only part of the data, so the loop advances by what was accepted and
// retries when a signal interrupts. On false, errno still holds the reason.
bool WriteFully(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool FileExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(ToPath(path), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(ToPath(path), ec);
}

std::optional<std::string> ReadAllText(std::string_view path) {
  std::error_code ec;
  fs::path p = ToPath(path);
  // A missing file is an ordinary answer and is not logged, unlike the failures below.
  if (path.empty() || !fs::exists(p, ec)) return std::nullopt;
  if (!fs::is_regular_file(p, ec)) {
    log::Error("ReadAllText: " + std::string(path) + " is not a file");
    return std::nullopt;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    log::Error("ReadAllText: cannot open " + std::string(path));
    return std::nullopt;
  }
  std::ostringstream buffer;
  // Inserting an empty file sets the fail bit on `buffer`, not on `in`, so an empty file gives an
  // empty string rather than nullopt.
  buffer << in.rdbuf();
  if (in.bad()) {
    log::Error("ReadAllText: cannot read " + std::string(path));
    return std::nullopt;
  }
  std::string text = std::move(buffer).str();
  DropByteOrderMark(text);
  return text;
}

std::optional<std::vector<std::string>> ReadAllLines(std::string_view path) {
  std::optional<std::string> text = ReadAllText(path);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  const std::string& t = *text;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(std::move(line));
      line.clear();
      // Takes "\r\n" as one break: "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // Text ending in a break adds no empty last line, so "a\n" gives just "a".
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool WriteAllText(std::string_view path, std::string_view text) {
  if (path.empty()) {
    log::Error("WriteAllText: empty path");
    return false;
  }
  std::string target(path);
  std::error_code ec;
  if (fs::is_directory(ToPath(target), ec)) {
    log::Error("WriteAllText: " + target + " is a folder");
    return false;
  }
  // Same folder as the target, so the rename cannot cross file systems.
  std::string temp =
      target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++gTempCounter);
  // O_EXCL makes the open fail if the name is already taken, rather than write into a file left by
  // something else.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    log::Error("WriteAllText: cannot create a temporary file for " + target + ": " + ErrnoText());
    return false;
  }
  auto fail = [&](const std::string& what) {
    log::Error("WriteAllText: " + what + " " + target + "; the old file is kept");
    ::unlink(temp.c_str());
    return false;
  };
  bool written;
  if (gFault == WriteFault::FailWrite) {
    WriteFully(fd, text.substr(0, text.size() / 2));  // as a full disk would leave it
    written = false;
    // Set after the partial write, whose own calls could change errno, so that the message below
    // reports a full disk.
    errno = ENOSPC;
  } else {
    written = WriteFully(fd, text);
  }
  if (!written) {
    // Saved before close, which may overwrite errno.
    std::string why = ErrnoText();
    ::close(fd);
    return fail("cannot write (" + why + ")");
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on incomplete content.
  if (::fsync(fd) != 0) {
    std::string why = ErrnoText();
    ::close(fd);
    return fail("cannot flush (" + why + ")");
  }
  if (::close(fd) != 0) return fail("cannot close (" + ErrnoText() + ")");
  // Imitates a process that dies at this point: the temporary file stays behind, the target is
  // untouched and nothing is logged.
  if (gFault == WriteFault::StopBeforeRename) return false;
  int renamed = gFault == WriteFault::FailRename ? (errno = EIO, -1)
                                                 : std::rename(temp.c_str(), target.c_str());
  if (renamed != 0) return fail("cannot replace (" + ErrnoText() + ")");
  // Make the rename itself durable; failing here loses nothing already visible.
  std::string folder = ToPath(target).parent_path().string();
  // A bare file name has no parent path, so the working folder is opened instead.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool DeleteFile(std::string_view path) {
  std::error_code ec;
  fs::path p = ToPath(path);
  // Looks at the link itself rather than its target, so a dangling link can be deleted and a link
  // to a folder is removed as a link.
  if (path.empty() || !fs::exists(fs::symlink_status(p, ec))) return false;
  if (fs::is_directory(fs::symlink_status(p, ec))) {
    log::Error("DeleteFile: " + std::string(path) + " is a folder");
    return false;
  }
  if (!fs::remove(p, ec)) {
    log::Error("DeleteFile: cannot delete " + std::string(path) + ": " + ec.message());
    return false;
  }
  return true;
}

std::optional<std::string> SetAside(std::string_view path, std::string_view suffix) {
  std::error_code ec;
  fs::path from = ToPath(path);
  if (path.empty() || !fs::is_regular_file(fs::symlink_status(from, ec))) return std::nullopt;
  const std::string base = std::string(path) + std::string(suffix) + "-";
  std::string target = base + "1";
  // Searches for a free number because rename would replace an existing file. For "a.json" and
  // suffix ".bad", it tries "a.json.bad-1", then "a.json.bad-2"; a dangling link also counts as
  // taken.
  for (int n = 2; fs::exists(fs::symlink_status(ToPath(target), ec)); ++n)
    target = base + std::to_string(n);
  fs::rename(from, ToPath(target), ec);
  if (ec) {
    log::Error("SetAside: cannot rename " + std::string(path) + ": " + ec.message());
    return std::nullopt;
  }
  return target;
}

bool CreateDirectories(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(ToPath(path), ec);
  // A separate code for the check keeps the reason from the creation for the log. Success means
  // that the folder exists, whoever made it.
  std::error_code probe;
  if (fs::is_directory(ToPath(path), probe)) return true;
  log::Error("CreateDirectories: cannot create " + std::string(path) + ": " + ec.message());
  return false;
}

DirectoryListing ListDirectory(std::string_view folder) {
  DirectoryListing out;
  std::error_code ec;
  fs::path root = ToPath(folder);
  if (folder.empty() || !fs::is_directory(root, ec)) return out;
  std::vector<std::string> files, folders;
  // An error while advancing ends the loop; the names gathered so far are still sorted and
  // returned.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code kindError;
    // Follows links, so a link to a folder is listed as a folder. An entry whose kind cannot be
    // read goes with the files.
    if (it->is_directory(kindError))
      folders.push_back(std::move(name));
    else
      files.push_back(std::move(name));
  }
  if (ec) log::Error("ListDirectory: cannot list " + std::string(folder) + ": " + ec.message());
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (auto& n : files) out.files.push_back(Join(folder, n));
  for (auto& n : folders) out.folders.push_back(Join(folder, n));
  return out;
}

std::string Join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // An empty folder yields the bare name, not a path from the root, and "a/" gets no second slash.
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

void SetWriteFaultForTesting(WriteFault fault) {
  gFault = fault;
}

}  // namespace engine::files
