// Compare mode's last step: the header is kept or replaced by the temporary
// header, which is complete and closed when the step runs.
#pragma once

#include "fatal.h"
#include "settings.h"

namespace vorlix {

// How the step is done; a program that holds the update tool's core can do
// it in its own process.
class UpdateStep {
 public:
  virtual ~UpdateStep() = default;
  // Fails the run through diagnostics when the header is not up to date.
  virtual void update(const Settings& settings, const Diagnostics& diagnostics) = 0;
};

// The generator's own: "vorlixsync header temporary" through the command
// shell, then the check below.
class ToolUpdateStep final : public UpdateStep {
 public:
  void update(const Settings& settings, const Diagnostics& diagnostics) override;
};

// Fails the run unless the temporary header is gone: the update tool leaves
// it behind only when it could not act.
void check_temporary_taken(const Settings& settings, const Diagnostics& diagnostics);

}  // namespace vorlix
