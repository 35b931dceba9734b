// The real platform layer with the calls that can fail renamed to real_NAME
// (CMakeLists.txt defines the names from fallible_calls.h), so that
// fault_injection.cpp can put a failing version of each in front of it.
// The product build compiles platform_posix.cpp unchanged.
#include "platform_posix.cpp"
