// One run of the tool: file1 is kept when file2 holds the same text,
// otherwise file2 takes its name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlixsync {

// The size of the blocks each file is read in for the comparison.
inline constexpr std::size_t kCompareBlockSize = 64 * 1024;

// arguments: the program as invoked, file1, file2. Returns the exit status:
// 0 when file1 now holds file2's contents, 1 when it is unchanged or on error.
int run(const std::vector<std::string>& arguments);

}  // namespace vorlixsync
