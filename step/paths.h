// Paths as the step program handles them: joined, made absolute by name
// (no file is looked at), and named from a directory.
#pragma once

#include <string>
#include <string_view>

namespace vorlixstep {

// name in directory ("" is the current one); an absolute name stays as it is.
std::string join_path(std::string_view directory, std::string_view name);

// The last component of path (after its last separator).
std::string_view file_name(std::string_view path);

// path as seen from start (an absolute path), with "." and ".." components
// and repeated separators resolved by name.
std::string absolute_path(std::string_view start, std::string_view path);

// An absolute path named from the absolute directory: the rest after the
// directory when the path lies below it, else the path itself.
std::string name_from(std::string_view directory, std::string_view path);

// True when path holds a separator of this system's paths.
bool has_separator(std::string_view path);

// True when the names differ at most in the case of ASCII letters: one file
// where the file system ignores case.
bool same_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vorlixstep
