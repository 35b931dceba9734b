// Following #include lines from file to file: whether a module's other
// includes lead back to its own header.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vorlixadopt {

class IncludeSearch {
 public:
  IncludeSearch(std::vector<std::string> directories, const std::string& source_directory,
                const std::string& header_directory);

  // Whether the file named by an include in includer_directory, or any file
  // it includes in turn, includes a file named one of targets (by its last
  // path component). *chain gets the files in between.
  bool leads_to(const std::string& includer_directory, const std::string& name, bool quoted,
                const std::vector<std::string>& targets, std::vector<std::string>* chain);

 private:
  std::string resolve(const std::string& includer_directory, const std::string& name,
                      bool quoted) const;
  bool search(const std::string& path, const std::vector<std::string>& targets,
              std::vector<std::string>* chain, int depth);

  std::vector<std::string> directories_;
  std::set<std::string> visited_;
};

}  // namespace vorlixadopt
