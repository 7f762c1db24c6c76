// The space-group information: the library's full report and reflection
// conditions written to the scratch listing sg.out, for the group of the
// last control file read or for each group typed in the dialogue window;
// and the reader of a control file's cell, wavelength and space group.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "curvane/model/tools/molecular_weight.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace curvane {

// The space group of the last control file read (or typed here); its
// number stays 0 until one has been built.
inline klvr_crystallographic_symmetry::Spg_Type pcr_spacegroup;
// The wavelength the last control file gave (its first Lambda1).
inline float pcr_wavelength = 0.0f;

// Reads one item of the control file, "CELL", "WAVE" or "SPACE_GROUP",
// into the program's current cell, pcr_wavelength (and the reflection
// generation's) or pcr_spacegroup (and the reflection generation's group);
// false when the file cannot be read or holds no such item.
bool read_pcr_file(std::string_view file, std::string_view keyword);

// The listing windows the commands open and close; each does nothing
// while empty.
struct Sg_Windows {
  // Opens the listing window on the file under the title, closing the one
  // before it; interactive tells the dialogue's placement from the
  // control file's.
  std::function<void(std::string_view title, std::string_view file, bool interactive)> show_listing;
  std::function<void()> close_listing;
  // A box with the library's message for a rejected symbol.
  std::function<void(std::string_view message)> error_box;
};

inline const std::string sg_out_name = "sg.out";
// The full report and the reflection conditions of the group into the
// file (replaced); false when it cannot be created.
bool write_sg_out(const klvr_crystallographic_symmetry::Spg_Type& spg, std::string_view file);

// mode "PCR": the listing of pcr_spacegroup (nothing while none was read);
// any other mode: the dialogue, one listing per symbol typed, until an
// empty answer (both windows closed) or the window closed by hand; sg.out
// removed at its end. The listing goes to sg.out in the directory.
void get_spg_info(std::string_view mode, const Line_Dialogue& dialogue, const Sg_Windows& windows,
                  std::string_view directory);

}  // namespace curvane
