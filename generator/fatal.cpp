/*
 * Formats one-line diagnostics and either throws or writes them. A failure takes its position from
 * the current phase and line counter unless the caller passes an earlier one, then leaves as a
 * RunAborted exception holding the finished line. An unopenable source is instead written at once
 * and remembered in a flag.
 */
#include "fatal.h"

#include "platform.h"
#include "text_line.h"

namespace vorlix {

std::string system_error_text(platform::Error error) {
  std::string text = platform::error_text(error);
  return !text.empty() ? text : "error " + std::to_string(error.system);
}

void write_error_line(platform::Sink& errors, std::string_view text) {
  // Written as text: a line end inside a name becomes CR LF as well.
  std::string line;
  platform::append_text_line(text, &line);
  // Errors are the last channel; if it fails there is nowhere to say so.
  (void)errors.write(line.data(), line.size());
}

// Reads the counter through its pointer at each call, so the counter must stay alive; with none
// set the number is 0.
Position Diagnostics::position() const {
  return {phase_, line_number_ != nullptr ? *line_number_ : 0};
}

void Diagnostics::fail(std::string_view message, platform::Error system_error) const {
  fail_at(position(), message, system_error);
}

void Diagnostics::fail_at(Position where, std::string_view message,
                          platform::Error system_error) const {
  throw RunAborted{diagnostic_line_at(where, message, system_error)};
}

std::string Diagnostics::diagnostic_line(std::string_view message,
                                         platform::Error system_error) const {
  return diagnostic_line_at(position(), message, system_error);
}

std::string Diagnostics::diagnostic_line_at(Position where, std::string_view message,
                                            platform::Error system_error) const {
  std::string line = program_ + ": line 0 (";
  switch (where.phase) {
    case Phase::Begin:
      line += "BEGIN";
      break;
    case Phase::End:
      line += "END";
      break;
    case Phase::Lines:
      line += "NR=" + std::to_string(where.line_number);
      break;
  }
  line += "): ";
  line += message;
  if (system_error) line += ": " + system_error_text(system_error);
  return line;
}

void Diagnostics::report_unopenable_source(std::string_view name, platform::Error system_error) {
  write_error_line(errors_, program_ + ": input file \"" + std::string(name) +
                                "\": " + system_error_text(system_error));
  source_failed_ = true;
}

}  // namespace vorlix
