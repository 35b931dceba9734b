/*
 * Keeps the record of a header step: the names it made, each with a role and fingerprints, stored
 * as a small text file in the record directory. record_text and parse_record are inverses and must
 * change together, as must the escapes in append_field and split_fields. read_record and
 * write_record add the file handling and treat a missing record directory as an ordinary case.
 */
#include "record.h"

#include <cerrno>

#include "paths.h"
#include "small_file.h"

namespace vorlixstep {

namespace {

constexpr std::string_view kFirstLine = "vorlixstep record 1";

struct Suffix {
  std::string_view text;
  RecordFileKind kind;
};
// No suffix here is the ending of another, so the order of the rows does not matter to
// record_file_of.
constexpr Suffix kSuffixes[] = {
    {".record", RecordFileKind::record},
    {".record-new", RecordFileKind::record_temporary},
    {".link-new", RecordFileKind::link_temporary},
    {".copy-new", RecordFileKind::copy_temporary},
};

// Tab and line end separate fields and lines, so they must not appear raw inside a field. The
// backslash is escaped as well, or a name holding a backslash and a "t" would be read back with a
// tab.
void append_field(std::string_view field, std::string* out) {
  for (char c : field) {
    switch (c) {
      case '\\':
        *out += "\\\\";
        break;
      case '\t':
        *out += "\\t";
        break;
      case '\n':
        *out += "\\n";
        break;
      case '\r':
        *out += "\\r";
        break;
      default:
        *out += c;
    }
  }
}

// The fields of one line, unescaped; false for an escape it does not know.
bool split_fields(std::string_view line, std::vector<std::string>* fields) {
  // There is a field from the start, so an empty line gives one empty field, and a tab at the end
  // of a line gives an empty last one.
  fields->assign(1, "");
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields->emplace_back();
      continue;
    }
    if (c == '\\') {
      // A backslash at the end of the line has nothing to escape, so the line is refused.
      if (++i == line.size()) return false;
      switch (line[i]) {
        case '\\':
          c = '\\';
          break;
        case 't':
          c = '\t';
          break;
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        default:
          return false;
      }
    }
    fields->back() += c;
  }
  return true;
}

}  // namespace

// The pointer leads into the names vector and is good only until an entry is added or removed.
RecordedName* Record::find(std::string_view name) {
  for (RecordedName& entry : names)
    if (entry.name == name) return &entry;
  return nullptr;
}

void Record::set(std::string_view role, std::string_view name,
                 std::vector<std::string> fingerprints) {
  RecordedName* entry = find(name);
  // An entry is added only when the name is new, so repeated calls keep one entry for each name
  // and replace its role and fingerprints.
  if (entry == nullptr) entry = &names.emplace_back(RecordedName{{}, std::string(name), {}});
  entry->role = role;
  entry->fingerprints = std::move(fingerprints);
}

std::string record_file_name(std::string_view header, RecordFileKind kind) {
  for (const Suffix& suffix : kSuffixes)
    if (suffix.kind == kind) return std::string(header) + std::string(suffix.text);
  return std::string(header);
}

// Undoes record_file_name: "a.h.record-new" gives "a.h" and record_temporary. A file named by a
// suffix alone has no header part and is not taken.
std::optional<RecordFile> record_file_of(std::string_view file_name) {
  for (const Suffix& suffix : kSuffixes)
    if (file_name.size() > suffix.text.size() && file_name.ends_with(suffix.text))
      return RecordFile{std::string(file_name.substr(0, file_name.size() - suffix.text.size())),
                        suffix.kind};
  return std::nullopt;
}

std::string record_text(const Record& record) {
  std::string text(kFirstLine);
  text += '\n';
  for (const RecordedName& entry : record.names) {
    append_field(entry.role, &text);
    text += '\t';
    append_field(entry.name, &text);
    for (const std::string& fingerprint : entry.fingerprints) {
      text += '\t';
      append_field(fingerprint, &text);
    }
    text += '\n';
  }
  return text;
}

// On false the record may hold the lines read before the bad one; read_record clears it for that
// reason.
bool parse_record(std::string_view text, Record* record) {
  record->names.clear();
  // The size test comes before the index, which would otherwise read past the end. The first line
  // alone, with its line end, is a valid record without names.
  if (!text.starts_with(kFirstLine) || text.size() == kFirstLine.size() ||
      text[kFirstLine.size()] != '\n' || !text.ends_with('\n'))
    return false;
  text.remove_prefix(kFirstLine.size() + 1);
  std::vector<std::string> fields;
  while (!text.empty()) {
    // A line end is always found, because the text was checked to end with one and whole lines are
    // removed from the front.
    std::size_t end = text.find('\n');
    if (!split_fields(text.substr(0, end), &fields) || fields.size() < 2 || fields[1].empty())
      return false;
    record->names.push_back(RecordedName{
        fields[0], fields[1], std::vector<std::string>(fields.begin() + 2, fields.end())});
    text.remove_prefix(end + 1);
  }
  return true;
}

std::string record_directory_path(const std::string& directory, std::string_view file_name) {
  std::string path = join_path(directory, kRecordDirectory);
  return file_name.empty() ? path : join_path(path, file_name);
}

platform::Error read_record(const std::string& directory, std::string_view header, Record* record,
                            bool* unreadable) {
  *unreadable = false;
  record->names.clear();
  std::string text;
  platform::Error error = read_small_file(
      record_directory_path(directory, record_file_name(header, RecordFileKind::record)), &text);
  // No file, or no directory for it, means nothing is recorded yet: the caller gets an empty
  // record, no error, and unreadable false.
  if (error.number == ENOENT || error.number == ENOTDIR) return {};
  if (error) return error;
  // Text that cannot be parsed is reported through unreadable and not as an error, so a caller has
  // to look at both.
  if (!parse_record(text, record)) {
    record->names.clear();
    *unreadable = true;
  }
  return {};
}

platform::Error write_record(const std::string& directory, std::string_view header,
                             const Record& record) {
  const std::string path =
      record_directory_path(directory, record_file_name(header, RecordFileKind::record));
  const std::string temporary =
      record_directory_path(directory, record_file_name(header, RecordFileKind::record_temporary));
  const std::string text = record_text(record);
  platform::Error error = replace_small_file(path, temporary, text);
  // A missing record directory is made (again, if a clean-up removed it
  // meanwhile); the temporary name is then free as well.
  for (int attempt = 0; attempt < 2 && (error.number == ENOENT || error.number == ENOTDIR);
       ++attempt) {
    platform::Error made = platform::make_directory(record_directory_path(directory).c_str());
    // EEXIST is no failure: another process may have made the directory in the meantime. Including
    // the attempt before the loop, the file is tried at most three times.
    if (made && made.number != EEXIST) return made;
    error = replace_small_file(path, temporary, text);
  }
  return error;
}

}  // namespace vorlixstep
