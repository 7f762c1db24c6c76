// The wavelength change of the pattern on screen (each 2theta through
// Bragg's law to the new wavelength, the points without a Bragg angle
// dropped) into a new loaded pattern and a ".NWL" text file beside the
// source; and the normalisation of the displayed patterns to a rate.
#pragma once

#include <string>

namespace curvane {

// The ".NWL" file's name for a source file name: everything before the
// last dot of its file-name part, or "new_wave_length" in its folder when
// that part has none.
std::string nwl_file_name(const std::string& source);
void change_wave_length();
void data_normalization();

}  // namespace curvane
