// Compares the texts of two open files: every CR is dropped and the first
// byte 26 ends a text, so line-end style never makes two files differ.
#pragma once

#include <span>

#include "platform.h"

namespace vorlixsync {

enum class TextComparison { equal, different, first_unreadable, second_unreadable };

// Reads both files from where they stand, each through its own fixed block
// (any sizes of at least one byte), and stops at the first difference.
TextComparison compare_texts(platform::Handle first, std::span<char> first_block,
                             platform::Handle second, std::span<char> second_block);

}  // namespace vorlixsync
