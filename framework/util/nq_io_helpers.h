#pragma once
// Path and file functions. Paths use "/" unless said otherwise.

#include <optional>
#include <string>
#include <string_view>

class NQIOHelpers {
 public:
  // "/" for "", s + "/" when s does not end with "/", else s.
  static std::string AppendDirSeparatorIfNeeded(std::string_view s);
  // Whether `path` holds "/dir/" or starts with "dir/".
  static bool DoesPathContainDir(std::string_view path, std::string_view dir);
  // What follows the last "relativeTo/" (or, when there is none, the last "relativeTo\") in
  // `srcPath`; `srcPath` unchanged when neither occurs.
  static std::string GetRelativePath(std::string_view srcPath, std::string_view relativeTo);
  // `srcPath` without the extension of its last component ("a/b.txt" -> "a/b"); a dot in a
  // folder name is not an extension ("my.dir/file" stays).
  static std::string RemoveExtension(std::string_view srcPath);
  // The full path of the first file named exactly `fileName` directly in `rootPath` (files in
  // name order); when none and `recursive`, the same search in each subfolder in name order,
  // depth first. Nothing when not found.
  static std::optional<std::string> FindFile(std::string_view rootPath, std::string_view fileName,
                                             bool recursive);
  // Deletes the file when it exists.
  static void DeleteFile(std::string_view filePath);
};
