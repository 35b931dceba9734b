// One run of the tool: file1 is kept when file2 holds the same text,
// otherwise file2 takes its name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "output_sink.h"

namespace vorlixsync {

// The size of the blocks each file is read in for the comparison.
inline constexpr std::size_t kCompareBlockSize = 64 * 1024;

// One comparison as a program that holds the tool's core asks for it.
struct SyncRequest {
  std::string program_name;  // the name the messages give the tool
  std::string file1;
  std::string file2;
  platform::Sink* messages = nullptr;  // nullptr: standard output
};

// Keeps or replaces file1; returns the exit status the tool would: 0 when
// file1 now holds file2's contents, 1 when it is unchanged or on error.
int sync(const SyncRequest& request);

// The tool's run. arguments: the program as invoked, file1, file2.
int run(const std::vector<std::string>& arguments);

}  // namespace vorlixsync
