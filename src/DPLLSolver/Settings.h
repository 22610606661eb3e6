// The solver's two process-wide settings. The driver writes them while it
// handles the arguments, before any clause set is read or drawn; the search
// and the printout read them.
#pragma once

#include <bit>
#include <cstdint>

namespace tolvane {

/// When true, the search reads one character after each printed state.
inline bool isInteractive = false;

/// Weight of the MOMs-like score in the mixed score: the single-precision 0.7.
inline float alpha = std::bit_cast<float>(std::uint32_t{0x3F333333});

}  // namespace tolvane
