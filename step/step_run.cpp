#include "step_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "depfile.h"
#include "generate.h"
#include "platform.h"
#include "stream_text.h"

namespace vorlixstep {

namespace {

using platform::Error;
using platform::error_text;

// A path given on the command line, as seen from the directory the step
// started in, so that changing into the header directory keeps its meaning.
std::string from_start(const std::string& start, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return start + "/" + path;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Ends the step: what the programs wrote, then the reason, on standard error.
int fail(const std::string& output, const std::string& reason) {
  // Standard error is the last place left to report to: its failures can
  // only change nothing.
  (void)write_text(platform::standard_error(), output);
  (void)write_text(platform::standard_error(), "vorlixstep: " + reason + "\n");
  return 1;
}

// What a name is, without following a link. A name that cannot be examined
// counts as missing: making it, or finding the header, then fails.
enum class EntryKind { missing, link, other };
EntryKind entry_kind(const std::string& path) {
  bool link = false;
  if (platform::query_link(path.c_str(), &link)) return EntryKind::missing;
  return link ? EntryKind::link : EntryKind::other;
}

// Creates or truncates path, writes text and makes its modification time now.
Error write_file(const std::string& path, std::string_view text) {
  platform::Handle handle;
  if (Error error = platform::create_for_writing(path.c_str(), &handle)) return error;
  Error error = write_text(handle, text);
  // Truncating an empty file need not change its time: a stamp must.
  if (!error) error = platform::set_modified_now(handle);
  Error closed = platform::close_handle(handle);
  return error ? error : closed;
}

// Makes sure a link named like the source, in the current directory, leads
// to it. Only a link of the form this step writes (an absolute path ending
// in the same name) is ever replaced; any other file of that name is left
// alone and refused.
std::string link_to(const std::string& source) {
  const std::string name = base_name(source);
  switch (entry_kind(name)) {
    case EntryKind::missing:
      break;
    case EntryKind::other: {
      bool same = false;
      if (Error error = platform::same_file(name.c_str(), source.c_str(), &same))
        return "cannot compare " + name + " with " + source + ": " + error_text(error);
      if (same) return "";
      return name + " exists and is not a link to " + source +
             "; vorlixstep replaces only the links it makes";
    }
    case EntryKind::link: {
      std::string text;
      if (Error error = platform::read_link(name.c_str(), &text))
        return "cannot read the link " + name + ": " + error_text(error);
      if (text == source) return "";
      if (text.empty() || text.front() != '/' || base_name(text) != name)
        return name + " is a link to " + text + ", not to " + source +
               "; vorlixstep replaces only the links it makes";
      // A link this step made for a source that has moved: replaced at once,
      // so that no build ever sees the name missing.
      const std::string temporary = name + ".vorlixstep-link";
      // A leftover of a step that was stopped; may be absent.
      (void)platform::remove_file(temporary.c_str());
      if (Error error = platform::make_link(source.c_str(), temporary.c_str()))
        return "cannot make the link " + temporary + ": " + error_text(error);
      if (Error error = platform::rename_replace(temporary.c_str(), name.c_str()))
        return "cannot replace the link " + name + ": " + error_text(error);
      return "";
    }
  }
  if (Error error = platform::make_link(source.c_str(), name.c_str()))
    return "cannot make the link " + name + ": " + error_text(error);
  return "";
}

}  // namespace

int run_step(const StepOptions& options) {
  std::string start;
  if (Error error = platform::current_directory(&start))
    return fail("", "cannot read the current directory: " + error_text(error));
  const std::string directory = from_start(start, options.directory);
  // A generator the caller chose runs as a program; without one, the step
  // runs the generator's and the update tool's cores itself.
  const bool external = !options.vorlix.empty();
  const std::string vorlix = options.vorlix.find('/') == std::string::npos
                                 ? options.vorlix
                                 : from_start(start, options.vorlix);
  const std::string stamp = from_start(start, options.stamp);
  const std::string depfile = from_start(start, options.depfile);
  const std::string where = options.directory.empty() ? "" : options.directory + "/";

  if (!directory.empty()) {
    if (Error error = platform::change_directory(directory.c_str()))
      return fail("", "cannot enter " + options.directory + ": " + error_text(error));
  }
  // In process the source is read under its argument's name without a link.
  if (external && !options.link_source.empty()) {
    std::string problem = link_to(from_start(start, options.link_source));
    if (!problem.empty()) return fail("", where + problem);
  }

  GenerateRequest request;
  request.source_argument = options.source_argument;
  if (!external && !options.link_source.empty())
    request.source_file = from_start(start, options.link_source);
  request.line_directives = options.line_directives;
  request.header = options.header;
  request.vorlix = vorlix;
  if (!options.sync_directory.empty())
    request.sync_directory = from_start(start, options.sync_directory);
  GenerateResult generated = generate_header(request);
  if (!generated.failure.empty())
    return fail(generated.output, where + options.source_argument + ": " + generated.failure);

  if (!depfile.empty()) {
    std::string text = depfile_text(options.stamp, where + options.header);
    if (Error error = write_file(depfile, text))
      return fail("", "cannot write " + options.depfile + ": " + error_text(error));
  }
  if (!stamp.empty()) {
    if (Error error = write_file(stamp, ""))
      return fail("", "cannot write " + options.stamp + ": " + error_text(error));
  }
  if (generated.changed) {
    if (Error error = write_text(platform::standard_output(), options.header + " updated.\n"))
      return fail("", "cannot write to standard output: " + error_text(error));
  }
  return 0;
}

}  // namespace vorlixstep
