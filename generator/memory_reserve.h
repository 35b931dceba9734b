// Memory held back so that running out of it can still be reported. The
// runtime keeps memory for throwing std::bad_alloc, made before main; under
// a tight address-space limit that can fail, and a throw then ends the
// program in std::terminate. The block, given back at the first failed
// allocation, leaves room for the throw and for the diagnostic.
#pragma once

#include <new>

namespace vorlix {

class MemoryReserve {
 public:
  // Takes the block and makes the first failed allocation give it back.
  MemoryReserve();
  // Gives back what is still held; allocations fail as before.
  ~MemoryReserve();
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

  // False when even the block could not be had.
  bool held() const { return held_; }

 private:
  bool held_;
  std::new_handler previous_;
};

}  // namespace vorlix
