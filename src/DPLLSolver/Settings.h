// The solver's two process-wide settings. The driver writes them while it
// handles the arguments, before any clause set is read or drawn; the search
// and the printout read them.
#pragma once

namespace tolvane {

/// When true, the search reads one character after each printed state.
inline bool isInteractive = false;

/// Weight of the MOMs-like score in the mixed score: by default the float
/// nearest 0.7 (bits 0x3F333333).
inline float alpha = 0.7F;

}  // namespace tolvane
