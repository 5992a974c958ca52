#pragma once
// Files and folders. Paths and texts are UTF-8 byte strings; "/" separates folders.
//
// - Reads of a missing file return nothing without a message; other failures (a folder where a
//   file was expected, no permission) return nothing and log an engine error. A leading UTF-8
//   byte-order mark is dropped from texts read.
// - `WriteAllText` is atomic: the text goes to a temporary file in the same folder, which is
//   flushed to disk and then renamed over the target. A failure at any step leaves the old file
//   as it was, removes the temporary file and returns false (engine error). A crash before the
//   rename can leave a temporary file ("<name>.tmp-…") beside the target; it is never read.
// - Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

std::optional<std::string> ReadAllText(std::string_view path);
// Lines split at "\n", "\r\n" or "\r", without the breaks; a final break ends the last line
// rather than starting an empty one.
std::optional<std::vector<std::string>> ReadAllLines(std::string_view path);

// The folder must exist. Writes no byte-order mark.
bool WriteAllText(std::string_view path, std::string_view text);

// True when a file was removed. A missing file is not an error (false, no message); a folder
// is not removed (false, engine error).
bool DeleteFile(std::string_view path);
// Renames a file that could not be read (corrupt data) to "<path><suffix>-<n>", the first free
// n from 1, so that it is kept and never overwritten.
// The new path, or nothing when there was no file or the rename failed (engine error).
std::optional<std::string> SetAside(std::string_view path, std::string_view suffix = ".corrupt");
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateDirectories(std::string_view path);

// The entries directly inside a folder, as "<folder>/<name>", each list sorted by name (byte
// order). A missing folder gives empty lists.
struct DirectoryListing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};
DirectoryListing ListDirectory(std::string_view folder);

// "<folder>/<name>", without doubling a trailing "/" of the folder.
std::string Join(std::string_view folder, std::string_view name);

// Test seam: makes every later `WriteAllText` fail at one step until reset to None.
// FailWrite and FailRename fail as a real error would (temporary file removed); StopBeforeRename
// returns false leaving the temporary file behind, as a crash before the rename would.
enum class WriteFault { None, FailWrite, FailRename, StopBeforeRename };
void SetWriteFaultForTesting(WriteFault fault);

}  // namespace engine::files
