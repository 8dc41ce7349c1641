#pragma once

#include <cstddef>

namespace ruvozuri::bench {

// Blocks taken with operator new so far in this program.
std::size_t allocations();

} // namespace ruvozuri::bench
