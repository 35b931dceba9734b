// vorlixadopt: writes the version of a module marked with EXPORT whose
// generated header declares what its hand-written header declares.
#include <string>
#include <vector>

#include "options.h"
#include "platform.h"
#include "run.h"

namespace {

constexpr const char kHelp[] =
    "Writes SOURCE marked with EXPORT so that the header vorlix generates from it\n"
    "declares what HEADER declares; notes and refusals go to standard error.\n"
    "  -i      replace SOURCE instead of writing to standard output\n"
    "  -I DIR  look for included files in DIR too\n";

bool write(platform::Handle handle, std::string_view text) {
  return !platform::write_all(handle, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream must not become a file.
  platform::start_up();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorlixadopt::Options options;
  std::string problem = vorlixadopt::parse_options(arguments, &options);
  if (!problem.empty()) {
    (void)write(platform::standard_error(),
                "vorlixadopt: " + problem + "\n" + std::string(vorlixadopt::kUsage));
    return 2;
  }
  if (options.help)
    return write(platform::standard_output(), std::string(vorlixadopt::kUsage) + kHelp) ? 0 : 1;
  return vorlixadopt::run(options);
}
