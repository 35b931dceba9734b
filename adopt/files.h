// Files and paths as adoption reads them, through the platform layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace vorlixadopt {

// The whole file.
platform::Error read_file(const std::string& path, std::string* bytes);

// "dir/x.c" -> "dir", "x.c" -> "" (the current directory).
std::string directory_of(std::string_view path);
// "dir/x.c" -> "x.c".
std::string file_name_of(std::string_view path);
// A name in a directory; "" is the current one.
std::string in_directory(const std::string& directory, std::string_view name);

// What vorlix makes of a source's bare file name: the header name (the first
// "." and what follows become ".h") and the guard symbol.
std::string generated_header_name(std::string_view source_file_name);
std::string generated_guard(std::string_view source_file_name);
// A C or C++ source by its name: .c, .cpp, .cxx (the kinds vorlix reads).
bool is_module_name(std::string_view file_name);

// The name in an #include line ("x.h" for #include "x.h" or <x.h>), and
// whether it was quoted; false when the line is no such include.
bool include_name(std::string_view line, std::string* name, bool* quoted);

}  // namespace vorlixadopt
