/*
 * Reads whole files through the platform layer and takes paths, file names and #include lines
 * apart as text. Only read_file touches the disk; the other functions work on the strings they are
 * given and do not check that a path exists. directory_of and in_directory share the convention
 * that an empty directory is the current one, so the result of the first can be passed to the
 * second.
 */
#include "files.h"

namespace vorlixadopt {

platform::Error read_file(const std::string& path, std::string* bytes) {
  platform::Handle handle;
  // When the file cannot be opened, *bytes is left as it was; a read that fails later leaves the
  // part read so far in it.
  if (platform::Error error = platform::open_for_reading(path.c_str(), &handle)) return error;
  bytes->clear();
  char buffer[64 * 1024];
  platform::Error error;
  for (;;) {
    std::size_t count = 0;
    error = platform::read_some(handle, buffer, sizeof buffer, &count);
    // A read of zero bytes without an error is the end of the file.
    if (error || count == 0) break;
    bytes->append(buffer, count);
  }
  // Everything wanted was read, or the read failed: a close changes neither.
  (void)platform::close_handle(handle);
  return error;
}

namespace {

std::size_t last_separator(std::string_view path) {
  // k runs one ahead of the index it tests, so the unsigned counter can stop at 0 without
  // wrapping.
  for (std::size_t k = path.size(); k > 0; --k)
    if (platform::is_path_separator(path[k - 1])) return k - 1;
  return std::string_view::npos;
}

}  // namespace

std::string directory_of(std::string_view path) {
  std::size_t cut = last_separator(path);
  if (cut == std::string_view::npos) return "";
  // A separator in first place is the root and is kept: "/x.c" gives "/" and not the empty string.
  return std::string(path.substr(0, cut == 0 ? 1 : cut));
}

std::string file_name_of(std::string_view path) {
  std::size_t cut = last_separator(path);
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string in_directory(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (platform::is_path_separator(directory.back())) return directory + std::string(name);
  return directory + "/" + std::string(name);
}

std::string generated_header_name(std::string_view name) {
  // Cuts at the first dot, so "a.b.c" becomes "a.h"; a name without a dot is returned unchanged.
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot)) + ".h";
}

std::string generated_guard(std::string_view name) {
  std::size_t dot = name.rfind('.');
  std::string guard(name.substr(0, dot));
  guard += "_H";
  for (char& c : guard) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z'))) c = '_';
  }
  return guard;
}

bool is_module_name(std::string_view name) {
  std::size_t dot = name.rfind('.');
  // A name such as ".c" has nothing before its dot and is no module. The suffixes are compared
  // with case.
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view suffix = name.substr(dot);
  return suffix == ".c" || suffix == ".cpp" || suffix == ".cxx";
}

bool include_name(std::string_view line, std::string* name, bool* quoted) {
  std::size_t at = 0;
  auto blanks = [&] {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  };
  blanks();
  if (at >= line.size() || line[at] != '#') return false;
  ++at;
  blanks();
  if (line.substr(at, 7) != "include") return false;
  at += 7;
  blanks();
  // Blanks are optional around "#" and after include. A macro in place of the name, or a longer
  // word such as include_next, ends here with false.
  if (at >= line.size() || (line[at] != '"' && line[at] != '<')) return false;
  char close = line[at] == '"' ? '"' : '>';
  *quoted = close == '"';
  std::size_t end = line.find(close, at + 1);
  if (end == std::string_view::npos) return false;
  *name = std::string(line.substr(at + 1, end - at - 1));
  return true;
}

}  // namespace vorlixadopt
