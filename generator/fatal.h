// The fatal diagnostic: one line naming the program, the phase and the
// message; raising it ends the run through the one exit path in run().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output_sink.h"
#include "platform.h"

namespace vorlix {

// The diagnostic of a run that ran out of memory.
inline constexpr std::string_view kOutOfMemory = "insufficient memory for string storage";

// Where a run is when something fails.
enum class Phase { Begin, Lines, End };

// A moment of the run as its diagnostic names it.
struct Position {
  Phase phase = Phase::Begin;
  std::uint64_t line_number = 0;  // shown in the line phase only
};

// Thrown by Diagnostics::fail; carries the complete diagnostic line.
struct RunAborted {
  std::string line;  // without its line end
};

class Diagnostics {
 public:
  // Diagnostics are written to errors (standard error for the program).
  Diagnostics(std::string program, platform::Sink& errors)
      : program_(std::move(program)), errors_(errors) {}

  void set_phase(Phase phase) { phase_ = phase; }
  // The line number shown in the line phase.
  void set_line_number(const std::uint64_t* number) { line_number_ = number; }
  const std::string& program() const { return program_; }
  platform::Sink& errors() const { return errors_; }

  Position position() const;

  // Ends the run; no system_error means the message carries no system text.
  [[noreturn]] void fail(std::string_view message, platform::Error system_error = {}) const;
  // Ends the run naming an earlier moment of it.
  [[noreturn]] void fail_at(Position where, std::string_view message,
                            platform::Error system_error = {}) const;
  // The diagnostic line fail() would raise.
  std::string diagnostic_line(std::string_view message, platform::Error system_error = {}) const;
  std::string diagnostic_line_at(Position where, std::string_view message,
                                 platform::Error system_error = {}) const;

  // The one diagnostic that does not end the run: the source cannot be opened.
  void report_unopenable_source(std::string_view name, platform::Error system_error);
  bool source_failed() const { return source_failed_; }

 private:
  std::string program_;
  platform::Sink& errors_;
  Phase phase_ = Phase::Begin;
  const std::uint64_t* line_number_ = nullptr;
  bool source_failed_ = false;
};

// The system's text for an error, or "error N" when it has none.
std::string system_error_text(platform::Error error);

// Writes text and a CR LF to errors; a failure there cannot be reported.
void write_error_line(platform::Sink& errors, std::string_view text);

}  // namespace vorlix
