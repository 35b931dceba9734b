// What adoption does with each part of the header: which declarations
// become EXPORT marks at their definitions in the source, which stay in
// the "#ifndef EXPORT" block and why, and what the source needs for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "declaration.h"
#include "messages.h"
#include "parsed_file.h"

namespace vorlixadopt {

inline constexpr std::size_t kNowhere = ~static_cast<std::size_t>(0);

// A header declaration of a function or variable.
struct Entry {
  std::size_t item = kNowhere;  // in the header
  Declaration declared;
  bool function = false;
  std::string key;  // namespaces and name
  bool marked = false;
  std::size_t definition = kNowhere;  // the source item that defines it
  Declaration defined;
  bool also_in_block = false;   // marked, and its declaration stays in the block too
  bool needs_extern = false;    // "EXPORT extern ...": its first word would start a copy
  bool needs_extern_c = false;  // "EXPORT extern "C" ...": a linkage the definition lacks
  bool c_linkage = false;       // under extern "C" in the header
  std::int32_t wrapper = -1;    // the header's scope_open item of that extern "C"
  std::vector<std::size_t> moved_comments;  // header comment items put above the definition
};

struct Plan {
  const ParsedFile* header = nullptr;
  const ParsedFile* source = nullptr;
  std::vector<Entry> entries;
  // Header items left out of the block: guard lines, marked declarations,
  // moved comments, extern "C" and namespace blocks left empty.
  std::vector<bool> left_out;
  // The guard's lines, #pragma once, and a leading comment that the one
  // copied from the source repeats.
  std::vector<std::size_t> dropped_items;
  // The source's include of the header, whose place the block takes.
  std::size_t include_item = kNowhere;
  std::vector<std::size_t> more_includes;  // further includes of it, removed
  // The first other include that leads back to the header: without an
  // include of the header itself, the block follows it.
  std::size_t leading_include = kNowhere;
  // Where the block goes without either: before this source line.
  std::size_t block_line = 0;
  // The guard symbol of the generated header, and whether the block is
  // skipped where it is defined (the module's other includes lead back).
  std::string guard;
  bool guard_skip = false;
};

struct AdoptionSettings {
  std::vector<std::string> include_directories;
};

// Decides every entry; refusals go to messages (then the plan is not used).
Plan make_plan(const ParsedFile& header, const ParsedFile& source, const AdoptionSettings& settings,
               Messages& messages);

// Puts a marked entry back into the block: the export rules cannot express
// its definition (found when the header is checked).
void keep_in_block(Plan& plan, std::size_t entry, Messages& messages);

// The note that counts the marks.
void summarize(const Plan& plan, Messages& messages);

// After the entries changed: what the block leaves out.
void settle_block(Plan& plan);

}  // namespace vorlixadopt
