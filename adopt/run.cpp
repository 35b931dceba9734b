/*
 * Carries out one adoption from options to exit status. The messages and any failure to deliver
 * the result are gathered into one report, written to standard error after the result itself.
 */
#include "run.h"

#include "adopt.h"
#include "platform.h"
#include "replace.h"

namespace vorlixadopt {

namespace {

bool write(platform::Handle handle, const std::string& text) {
  return !platform::write_all(handle, text.data(), text.size());
}

std::string because(const std::string& what, platform::Error error) {
  std::string text = platform::error_text(error);
  return text.empty() ? what : what + ": " + text;
}

}  // namespace

int run(const Options& options) {
  Request request{options.source, options.header, options.include_directories};
  platform::FileIdentity read_as;
  // Taken before adopt reads the source, so that a change during adoption shows as a different
  // identity. An error here matters only for replacing in place; standard output needs no
  // identity.
  platform::Error identity = platform::file_identity(options.source.c_str(), &read_as);
  Outcome outcome = adopt(request);
  std::string report;
  for (const Message& message : outcome.messages.list()) report += format_message(message) + "\n";
  std::string failure;
  if (outcome.adopted) {
    if (!options.in_place) {
      if (!write(platform::standard_output(), outcome.text))
        failure = "cannot write to standard output";
    } else if (identity) {
      failure = because("cannot replace " + options.source, identity);
    } else {
      std::string problem = replace_file(options.source, outcome.text, read_as);
      if (!problem.empty()) failure = "cannot replace " + options.source + ": " + problem;
    }
  }
  if (!failure.empty()) report += "vorlixadopt: " + failure + "\n";
  // An adoption whose report cannot be written also gives status 1.
  bool reported = write(platform::standard_error(), report);
  return outcome.adopted && failure.empty() && reported ? 0 : 1;
}

}  // namespace vorlixadopt
