// Exports of the map viewer: the names proposed for a file and the
// extension forced on the name chosen, the size of a hard copy in the
// window's proportions, and the ASCII table of the current layer.
#pragma once

#include <string>

#include "programs/gdensel/model/gdensel_state.h"
#include "programs/gdensel/model/map_view.h"

namespace gdensel {

// extension "wmf", "ps" or "asc": code_file + "." + extension, or
// "gdensel." + extension for a blank code.
std::string export_proposal(const std::string& code_file, const std::string& extension);
// The name chosen with its extension forced: up to its first "." and the
// extension, or the name and "." + extension when it holds none.
std::string forced_extension(const std::string& name, const std::string& extension);

// Width and height of a hard copy of a d1 x d2 window on a W x H device
// (printing: on the square of the device's smaller side), to the nearest
// pixel.
std::array<int, 2> hardcopy_size(int d1, int d2, int W, int H, bool printer);
// Hard-copy option 6 for a dark background (packed 0 .. 4013372).
bool dark_background(int32_t packed_rgb);

// The lines of the ASCII section: title, cell, then the current layer of
// rho_region, v fastest.
std::vector<std::string> section_ascii_lines(const Fourier_Map_Type& map, Map_View_Type& view);
// Written to path beside and renamed: "" or "Opening the Ascii File" and
// the name.
std::string write_section_ascii(const Fourier_Map_Type& map, Map_View_Type& view, const std::string& path);

}  // namespace gdensel
