// When a module's own compile can check its header: the compile takes the
// header's check copy first (-include), which ends with "#define EXPORT",
// so that the module skips its export blocks, which the copy holds. That
// compiles the header alone before anything of the module, at the source's
// lines, and a definition the header would copy (a function body, an
// initialised variable) meets the module's own as a redefinition. It gives
// the object the module's compile gives without it, byte for byte, only for
// a module whose text the copy does not reorder or repeat, and for options
// that record nothing of the included file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlixstep {

// Why the module's own compile cannot take its check copy first, or "": a
// module with code before its export blocks (the copy would come before it),
// a block after "#undef EXPORT" (the two-block shapes: compiled twice), any
// other directive naming EXPORT, an export the copy copies whole (a
// declaration keyword or a directive: compiled twice), an export's line
// holding a brace, or in C++ a default argument in an exported head (given
// twice).
std::string unfusable_shape(std::string_view source, bool cplusplus);

// Why the compile command cannot take the copy first and give the same
// object, or "": an -include of its own (a precompiled header), and for
// GCC (compiler_id "GNU") macro debug information (-g3) or LTO objects,
// which name the included file; for Clang, DWARF 5 debug information,
// whose file table drops its checksums for a file named by #line.
std::string unfusable_command(const std::vector<std::string>& command,
                              std::string_view compiler_id);

// The command that compiles the copy on its own, as language ("C" or
// "CXX"), into check_object: the module's compile command with the source
// and its object replaced, the depfile options and any -include left out,
// and options added.
std::vector<std::string> separate_check_command(const std::vector<std::string>& command,
                                                const std::string& source,
                                                const std::string& object, const std::string& copy,
                                                const std::string& check_object,
                                                std::string_view language,
                                                const std::vector<std::string>& options);

}  // namespace vorlixstep
