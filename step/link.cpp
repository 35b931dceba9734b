#include "link.h"

#include <cerrno>

#include "fingerprint.h"
#include "record.h"
#include "report.h"
#include "small_file.h"

namespace vorlixstep {

namespace {

constexpr std::string_view kSourceRole = "source";

std::string refusal(const std::string& shown, const std::string& now) {
  std::string what =
      now.starts_with("l:") ? "is a link to " + now.substr(2) + "," : "exists and is";
  return shown + " " + what + " not one this step made; vorlixstep replaces only what it made";
}

// Without a record the name is made only where it is free, in place.
std::string make_in_place(const std::string& name, const std::string& target) {
  platform::Error linked = platform::make_link(target.c_str(), name.c_str());
  if (!linked) return "";
  if (platform::Error copied = copy_to_new_file(target, name))
    return failure_text("cannot make the link " + name, linked) +
           "; nor a copy: " + platform::error_text(copied);
  return "";
}

// Makes the link, or the copy, under a name of the record directory; gives
// that name and what it is in *made.
std::string make_aside(const std::string& header, const std::string& target, std::string* temporary,
                       std::string* made) {
  platform::Error directory = platform::make_directory(record_directory_path("").c_str());
  if (directory && directory.number != EEXIST)
    return failure_text("cannot make " + record_directory_path(""), directory);
  *temporary = record_directory_path("", record_file_name(header, RecordFileKind::link_temporary));
  // A leftover of a step that was stopped; may be absent.
  (void)platform::remove_file(temporary->c_str());
  platform::Error linked = platform::make_link(target.c_str(), temporary->c_str());
  if (!linked) {
    *made = link_fingerprint(target);
    return "";
  }
  *temporary = record_directory_path("", record_file_name(header, RecordFileKind::copy_temporary));
  (void)platform::remove_file(temporary->c_str());  // a leftover, as above
  FileFingerprint copy;
  if (platform::Error copied = copy_to_new_file(target, *temporary, &copy)) {
    (void)platform::remove_file(temporary->c_str());  // the part copied; nothing else
    return failure_text("cannot make a link to " + target, linked) +
           "; nor a copy: " + platform::error_text(copied);
  }
  *made = copy.text();
  return "";
}

}  // namespace

std::string provide_source(StepRecord& record, const std::string& name, const std::string& target,
                           const std::string& shown_directory) {
  const std::string shown = shown_directory + name;
  std::string now;
  if (platform::Error error = fingerprint_of(name, &now))
    return failure_text("cannot examine " + shown, error);
  if (now == link_fingerprint(target)) return "";
  if (now.starts_with("f:")) {
    bool same = false;
    if (platform::Error error = platform::same_file(name.c_str(), target.c_str(), &same))
      return failure_text("cannot compare " + shown + " with " + target, error);
    if (same) return "";
  }
  if (!now.empty() && record.own(name, now) == nullptr) return refusal(shown, now);
  if (!record.enabled()) return make_in_place(name, target);

  std::string temporary, made;
  std::string problem = make_aside(record.header(), target, &temporary, &made);
  if (!problem.empty()) return problem;
  if (made == now) {
    // The step's own copy, already up to date.
    (void)platform::remove_file(temporary.c_str());  // inside the record directory
    return "";
  }
  std::vector<std::string> fingerprints;
  if (!now.empty()) fingerprints.push_back(now);
  fingerprints.push_back(made);
  problem = record.note(kSourceRole, name, std::move(fingerprints));
  if (problem.empty()) {
    if (platform::Error error = platform::rename_replace(temporary.c_str(), name.c_str()))
      problem = failure_text("cannot put " + shown + " in place", error);
  }
  if (!problem.empty())
    (void)platform::remove_file(temporary.c_str());  // inside the record directory
  return problem;
}

}  // namespace vorlixstep
