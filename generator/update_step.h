// Compare mode's last step: the update tool keeps or replaces the header.
#pragma once

#include "fatal.h"
#include "settings.h"

namespace vorlix {

// Runs "vorlixsync header temporary" through the command shell and checks
// that the temporary header is gone afterwards.
void run_update_step(const Settings& settings, const Diagnostics& diagnostics);

}  // namespace vorlix
