/*
 * Takes paths apart as plain text and finds or deletes files through engine::files. The path
 * functions never touch the disk; FindFile and DeleteFile do.
 */
#include "framework/util/nq_io_helpers.h"

#include "engine/scene/files.h"

std::string NQIOHelpers::AppendDirSeparatorIfNeeded(std::string_view s) {
  if (s.empty()) return "/";
  if (s.back() == '/') return std::string(s);
  return std::string(s) + "/";
}

bool NQIOHelpers::DoesPathContainDir(std::string_view path, std::string_view dir) {
  const std::string inner = "/" + std::string(dir) + "/";
  // The leading form covers a path with no slash before its first folder. A path that merely ends
  // in the name, such as "a/dir", matches neither form.
  const std::string leading = std::string(dir) + "/";
  return path.find(inner) != std::string_view::npos || path.starts_with(leading);
}

std::string NQIOHelpers::GetRelativePath(std::string_view srcPath, std::string_view relativeTo) {
  // Searching from the end picks the last match: "a/b/a/c" relative to "a" gives "c", not "b/a/c".
  size_t at = srcPath.rfind(std::string(relativeTo) + "/");
  if (at == std::string_view::npos) at = srcPath.rfind(std::string(relativeTo) + "\\");
  if (at == std::string_view::npos) return std::string(srcPath);
  return std::string(srcPath.substr(at + relativeTo.size() + 1));
}

std::string NQIOHelpers::RemoveExtension(std::string_view srcPath) {
  const size_t dot = srcPath.rfind('.');
  const size_t slash = srcPath.rfind('/');
  // Only the last dot counts, so "a.tar.gz" becomes "a.tar".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(srcPath);
  return std::string(srcPath.substr(0, dot));
}

std::optional<std::string> NQIOHelpers::FindFile(std::string_view rootPath,
                                                 std::string_view fileName, bool recursive) {
  const engine::files::DirectoryListing listing = engine::files::ListDirectory(rootPath);
  for (const std::string& file : listing.files) {
    const size_t slash = file.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(file) : std::string_view(file).substr(slash + 1);
    if (name == fileName) return file;
  }
  // Subfolders are entered only after this folder's own files have failed to match, so a nearer
  // file wins along each branch.
  if (!recursive) return std::nullopt;
  for (const std::string& folder : listing.folders)
    if (auto found = FindFile(folder, fileName, true)) return found;
  return std::nullopt;
}

void NQIOHelpers::DeleteFile(std::string_view filePath) {
  if (engine::files::FileExists(filePath)) engine::files::DeleteFile(filePath);
}
