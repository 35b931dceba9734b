// Line filters for the scan tests: the rules' own, and filters of one,
// three and four words such as further rules could make.
#pragma once

#include <string_view>

#include "line_filter.h"
#include "rules.h"

namespace vorlix::testing_support {

inline constexpr std::string_view kOneWord[] = {"EXPORT"};
inline constexpr std::string_view kThreeWords[] = {"#ifndef", "EXPORT", "#pragma"};
inline constexpr std::string_view kFourWords[] = {"#define", "#ifndef", "EXPORT", "#pragma"};
inline const LineFilter kFilters[] = {kTriggerFilter, LineFilter(kOneWord), LineFilter(kThreeWords),
                                      LineFilter(kFourWords)};

}  // namespace vorlix::testing_support
