// One generator run: start phase, line phase, end phase.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output_sink.h"
#include "trapped_line.h"
#include "update_step.h"

namespace vorlix {

// A run as a program that holds the generator's core asks for it; every
// field but the arguments may be left as it is for the run vorlix makes.
struct RunRequest {
  std::vector<std::string> arguments;           // split; the first is the program name
  std::string source_file;                      // the file read; "" opens the source argument
  std::optional<std::string> guard_symbol;      // replaces the one the source argument gives
  platform::Sink* report = nullptr;             // report lines; nullptr: standard output
  platform::Sink* errors = nullptr;             // diagnostics; nullptr: standard error
  UpdateStep* update = nullptr;                 // compare mode; nullptr: the update tool
  std::vector<TrappedLine>* trapped = nullptr;  // the lines the comment copy traps
  bool head_only = false;  // ends after the leading comment; no header is written
};

// Runs the generator and returns its exit status. Only one run at a time:
// its buffers live in static storage.
int run(const RunRequest& request);

// The run of vorlix itself, on split arguments (the first is the program
// name as invoked).
int run(const std::vector<std::string>& arguments);

}  // namespace vorlix
