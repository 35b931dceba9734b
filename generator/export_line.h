// What an EXPORT line's second word makes of it, for the generator and for
// the build's header check, which must know which exports the header holds
// as they stand in the source.
#pragma once

#include <string_view>

namespace vorlix {

// True when the generator copies the export whole (a declaration keyword
// such as "struct" or "inline" leads it, or the marker stands alone and the
// next line, a directive, is copied) instead of writing it as an extern
// declaration.
bool copies_export_whole(std::string_view word2);

}  // namespace vorlix
