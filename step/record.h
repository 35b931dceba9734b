// The record of what a header's step made: one file per header name in the
// directory's .vorlixstep/, written only by that header's step and replaced
// in one rename, so that steps running at once never write one file.
//
//   vorlixstep record 1
//   ROLE<TAB>NAME<TAB>FINGERPRINT[<TAB>FINGERPRINT...]
//
// one line per name the step made (ROLE: header, temporary, stamp, depfile
// or source); NAME is relative to the directory, or absolute for a file
// outside it; the name is the step's while it is one of the fingerprints
// (fingerprint.h). Tabs, line ends and backslashes in a field are written
// \t, \n, \r and \\.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace vorlixstep {

// The record directory's name, in the directory whose files it records.
inline constexpr std::string_view kRecordDirectory = ".vorlixstep";

struct RecordedName {
  std::string role;
  std::string name;
  std::vector<std::string> fingerprints;
  bool operator==(const RecordedName&) const = default;
};

struct Record {
  std::vector<RecordedName> names;
  bool operator==(const Record&) const = default;

  // The entry of name, or nullptr.
  RecordedName* find(std::string_view name);
  // Sets name's role and fingerprints, adding the entry at the end if new.
  void set(std::string_view role, std::string_view name, std::vector<std::string> fingerprints);
};

// The files of the record directory, each belonging to one header.
enum class RecordFileKind { record, record_temporary, link_temporary, copy_temporary };
std::string record_file_name(std::string_view header, RecordFileKind kind);

// Which header a name in the record directory belongs to and what it is;
// nothing for a name that is not one of these files.
struct RecordFile {
  std::string header;
  RecordFileKind kind;
};
std::optional<RecordFile> record_file_of(std::string_view file_name);

// The record as text, and back; false for text that is not a record.
std::string record_text(const Record& record);
bool parse_record(std::string_view text, Record* record);

// Reads the record of header in directory ("" for the current one); a
// missing record is an empty one. A file that is no record gives an empty
// record and *unreadable true.
platform::Error read_record(const std::string& directory, std::string_view header, Record* record,
                            bool* unreadable);

// Writes the record of header in directory in one rename, making the record
// directory when it is missing.
platform::Error write_record(const std::string& directory, std::string_view header,
                             const Record& record);

// The path of a file in directory's record directory.
std::string record_directory_path(const std::string& directory, std::string_view file_name = {});

}  // namespace vorlixstep
