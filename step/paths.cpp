/*
 * Works on paths purely as text, asking the platform layer only what counts as a separator and as
 * absolute. The other functions build on join_path and file_name where they can.
 */
#include "paths.h"

#include <algorithm>
#include <vector>

#include "platform.h"

namespace vorlixstep {

namespace {

// The length of the part of an absolute path that the components follow:
// its leading separators, after a drive where the system has them.
std::size_t root_length(std::string_view path) {
  std::size_t length = 0;
  // The drive is skipped only in an absolute path: "C:/a" has a root of length 3 where drives
  // exist.
  if (path.size() >= 2 && path[1] == ':' && platform::is_absolute_path(path)) length = 2;
  while (length < path.size() && platform::is_path_separator(path[length])) ++length;
  return length;
}

}  // namespace

std::string join_path(std::string_view directory, std::string_view name) {
  if (directory.empty() || platform::is_absolute_path(name)) return std::string(name);
  std::string joined(directory);
  if (!platform::is_path_separator(joined.back())) joined += '/';
  joined += name;
  return joined;
}

std::string_view file_name(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (platform::is_path_separator(path[i - 1])) return path.substr(i);
  return path;
}

// A trailing separator counts too: file_name gives "" for "a/", and 0 differs from 2.
bool has_separator(std::string_view path) { return file_name(path).size() != path.size(); }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

std::string absolute_path(std::string_view start, std::string_view path) {
  std::string joined = join_path(start, path);
  std::string_view rest(joined);
  std::size_t root = root_length(rest);
  // These views point into joined, which must stay unchanged until result is built.
  std::vector<std::string_view> components;
  for (std::size_t at = root; at < rest.size();) {
    std::size_t end = at;
    while (end < rest.size() && !platform::is_path_separator(rest[end])) ++end;
    std::string_view component = rest.substr(at, end - at);
    if (component == "..") {
      // A ".." at the root is dropped. From "/a/b", "../c" pops b and gives "/a/c"; "../../../c"
      // gives "/c".
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    at = end + 1;
  }
  std::string result(rest.substr(0, root));
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result += '/';
    result += components[i];
  }
  return result;
}

std::string name_from(std::string_view directory, std::string_view path) {
  // The directory must not be empty, as back() is read below. A shared prefix alone is not enough:
  // for "/a/b" and "/a/bc/x" the rest is "c/x", which starts with no separator, so the whole path
  // is returned.
  if (path.size() > directory.size() && path.substr(0, directory.size()) == directory) {
    std::string_view rest = path.substr(directory.size());
    if (platform::is_path_separator(directory.back())) return std::string(rest);
    if (platform::is_path_separator(rest.front())) return std::string(rest.substr(1));
  }
  return std::string(path);
}

}  // namespace vorlixstep
