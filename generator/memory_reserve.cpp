#include "memory_reserve.h"

#include <cstdlib>

namespace vorlix {
namespace {

constexpr std::size_t kReserveBytes = 16 * 1024;
// One reserve at a time: the new handler is a plain function.
void* reserve = nullptr;

void release_reserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);  // a retry that fails again throws
}

}  // namespace

MemoryReserve::MemoryReserve() : held_(false), previous_(nullptr) {
  reserve = std::malloc(kReserveBytes);
  held_ = reserve != nullptr;
  if (held_) previous_ = std::set_new_handler(release_reserve);
}

MemoryReserve::~MemoryReserve() {
  if (!held_) return;
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(previous_);
}

}  // namespace vorlix
