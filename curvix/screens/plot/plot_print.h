// crv_graphics, printing and graphics export of the main plot: the current
// graph mode drawn again, the program line added at the lower right, and
// the picture handed to the layer's hard copy. Print (menu 40122) writes a
// PostScript file (or PDF, by its name) on Linux and macOS and goes to the
// printer on Windows; Save Graphic (menu 40044) asks for the format in
// dialog 122, then for the file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/plain/hardcopy.h"

namespace crv {

namespace print_ids {
inline constexpr int postscript = 1020, svg = 1021, raster = 1022, dxf = 1023, cgm = 1024, metafile = 1285;
}

namespace detail {
using gui::ControlDecl;
using gui::ControlKind;
inline constexpr ControlDecl graphic_format_controls[] = {
    {12201, ControlKind::group, "Graphic format"},
    {print_ids::postscript, ControlKind::radio, "PostScript (PS)", 1},
    {print_ids::svg, ControlKind::radio, "Scalable Vector Graphics (SVG)"},
    {print_ids::raster, ControlKind::radio, "BMP, PCX or PNG"},
    {print_ids::dxf, ControlKind::radio, "Autocad (DXF)"},
    {print_ids::cgm, ControlKind::radio, "Computer Graphics Metafile (CGM)"},
    {print_ids::metafile, ControlKind::radio, "Windows Metafile (XMF, EMF)"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace detail

inline constexpr gui::DialogDecl graphic_format_decl{122, "Select Graphic Format File",
                                                     detail::graphic_format_controls};

// The kit's device codes of the formats, by the position of the radio
// button chosen in dialog 122 (from 1): 2 PostScript, 3 SVG, 6 BMP/PCX/PNG,
// 8 DXF, 9 CGM, 11 Windows metafile; printing uses 10 on Windows.
int graphic_device_code(int position);

void plot_print();
void plot_savegraphic();

// A picture to print or save: its size in pixels, the title of the hard
// copy, and the routine that draws it while the hard copy is open and
// returns its pixels (copied onto the hard copy before the program line).
// A picture only (a rendered one, whose drawing the hard copy cannot
// record) is put into the hard copy as a picture: an image in the vector
// files, under the program line's text. For DXF, faces (when given) stand
// for the picture there: the rendered model's faces, projected, the
// farthest first.
struct Hardcopy_Source {
  int width = 0, height = 0;
  std::string title;
  std::function<gui::Image()> draw;
  bool picture_only = false;
  std::function<std::vector<gui::HardcopyFace>()> faces = {};
};
// Print and Save Graphic of any picture, as those of the main plot.
void print_picture(const Hardcopy_Source& source);
void savegraphic_picture(const Hardcopy_Source& source);

}  // namespace crv
