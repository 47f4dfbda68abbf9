#pragma once
#include <cstdint>

// Key base of the top-level directory being listed: 1000 x its index in the chain. Every
// entry's key is sectionBase + its sort key. Plain state shared by all reads, set to 0 when a
// read starts, so reads must not overlap.
extern std::uint32_t sectionBase;
