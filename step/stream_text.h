// Text written to a handle of the platform layer, all of it.
#pragma once

#include <string_view>

#include "platform.h"

namespace vorlixstep {

inline platform::Error write_text(platform::Handle handle, std::string_view text) {
  return platform::write_all(handle, text.data(), text.size());
}

}  // namespace vorlixstep
