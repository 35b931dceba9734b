/*
 * Walks the include graph depth first to learn whether a file reaches a header with one of the
 * wanted names. leads_to finds the first file on disk; search reads it, compares its include names
 * with the targets, then descends into the files it can find. The set of visited paths belongs to
 * the object and lasts from call to call, so a file is entered once in the object's lifetime, and
 * one object suits one set of targets.
 */
#include "includes.h"

#include <algorithm>

#include "files.h"
#include "platform.h"
#include "text.h"

namespace vorlixadopt {

namespace {

constexpr int kDeepest = 64;
constexpr std::size_t kMostFiles = 4000;

}  // namespace

IncludeSearch::IncludeSearch(std::vector<std::string> directories,
                             const std::string& source_directory,
                             const std::string& header_directory)
    : directories_(std::move(directories)) {
  for (const std::string& d : {source_directory, header_directory})
    if (std::find(directories_.begin(), directories_.end(), d) == directories_.end())
      directories_.push_back(d);
}

std::string IncludeSearch::resolve(const std::string& includer_directory, const std::string& name,
                                   bool quoted) const {
  // A quoted name tries the includer's directory first; the first existing path wins, so the order
  // of this list matters.
  std::vector<std::string> candidates;
  if (quoted) candidates.push_back(in_directory(includer_directory, name));
  for (const std::string& d : directories_) candidates.push_back(in_directory(d, name));
  for (const std::string& path : candidates)
    if (!platform::query_attributes(path.c_str())) return path;
  return "";
}

bool IncludeSearch::leads_to(const std::string& includer_directory, const std::string& name,
                             bool quoted, const std::vector<std::string>& targets,
                             std::vector<std::string>* chain) {
  std::string path = resolve(includer_directory, name, quoted);
  return !path.empty() && search(path, targets, chain, 0);
}

bool IncludeSearch::search(const std::string& path, const std::vector<std::string>& targets,
                           std::vector<std::string>* chain, int depth) {
  // The insert breaks cycles: two headers that include each other end here on the second visit.
  // Depth starts at 0, so level 64 is still read.
  if (depth > kDeepest || visited_.size() > kMostFiles || !visited_.insert(path).second)
    return false;
  std::string bytes;
  if (read_file(path, &bytes)) return false;  // unreadable: it leads nowhere known
  std::string directory = directory_of(path);
  std::vector<std::pair<std::string, bool>> includes;
  for (const std::string& line : split_lines(bytes)) {
    std::string name;
    bool quoted = false;
    if (!include_name(line, &name, &quoted)) continue;
    // Direct names are compared before any descent, so a file that names a target itself adds
    // nothing to the chain.
    if (std::find(targets.begin(), targets.end(), file_name_of(name)) != targets.end()) return true;
    includes.emplace_back(name, quoted);
  }
  for (const auto& [name, quoted] : includes) {
    std::string next = resolve(directory, name, quoted);
    if (next.empty()) continue;
    // Pushed before the descent and popped when it fails, so on success the chain holds just the
    // path taken.
    chain->push_back(name);
    if (search(next, targets, chain, depth + 1)) return true;
    chain->pop_back();
  }
  return false;
}

}  // namespace vorlixadopt
