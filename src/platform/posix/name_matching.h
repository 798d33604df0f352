#pragma once

#include <string_view>

namespace platform::posix {

// "*" and "?" wildcards, ASCII letters compared without case. "*.*" matches every name,
// as users of file-type patterns expect; the empty pattern matches nothing.
bool matchesFileType(std::string_view pattern, std::string_view name);

// Natural order without case: IMG_2 before IMG_10, "a" beside "A". Names that differ
// only in case or leading zeros fall back to byte order, so the order is total.
bool naturalLess(std::string_view left, std::string_view right);

}  // namespace platform::posix
