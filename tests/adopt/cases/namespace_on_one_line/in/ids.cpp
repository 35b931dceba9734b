// ids.cpp

#include "ids.h"

namespace ids { static int n;
// Increments before returning, so the first call gives 1.
int next() { return ++n; }
}

namespace ids {
int last() { return 0; }
}
