// Hard copy of a picture to a graphics file or the printer: a hard copy is
// opened with its format and file (hardcopy_begin), the program draws the
// picture on the bitmap it gives, and hardcopy_end writes that picture:
// PostScript, SVG, BMP, PCX, JPEG or PNG (the raster kind chosen by the
// file's extension), DXF, CGM, EMF, PDF (a page of the picture's size), or the printer
// chosen in the print dialog (the picture fitted to the page). A picture
// or the faces of a projected model that the program hands in go in too.
// Every file is written under a temporary name and renamed over the target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/plain/hardcopy_record.h"

namespace gui {

enum class HardcopyFormat { postscript, svg, raster, dxf, cgm, pdf, printer, emf };

// The file a hard copy writes: the name given, with the format's
// extension (".ps", ".svg", ".png", ".dxf", ".cgm", ".emf", ".pdf") added when the
// name has none and put in place of another graphics format's (a PostScript
// copy named "plot.pdf" is written to "plot.ps"; ".eps" is PostScript's,
// ".bmp", ".pcx", ".jpg" and ".jpeg" the raster's, ".wmf" the
// metafile's) or of a graphics format none writes (".gif", ".tif",
// ".tiff", ".webp": a raster copy named "plot.gif" is written as PNG to
// "plot.png"); the printer's is empty.
std::string hardcopy_file_name(HardcopyFormat format, std::string_view path);

// Opens a hard copy of width x height pixels (one at a time) and returns
// the bitmap to draw the picture on, white and selected for drawing; 0
// when one is open already or the size is empty. The title goes into the
// files that carry one (PostScript, CGM) and names the print job.
int hardcopy_begin(HardcopyFormat format, std::string_view path, int width, int height,
                   std::string_view title = "Plot");
bool hardcopy_open();
// Writes the picture and closes the hard copy. False with a message that
// names the file when it could not be written; false with an empty
// message when the print dialog was cancelled. True with a message for the
// user when the file written is not the one named (its extension gave
// way: the message names the format and the file written), else with an
// empty one.
bool hardcopy_end(std::string& message);
// Closes it without writing anything.
void hardcopy_abort();

// A picture the program hands in (a rendered one), put on the open hard
// copy with its top-left pixel at (left, top): onto its bitmap and into its
// record as an image, so that the vector files hold it as an image under
// what is drawn after it. False when no hard copy is open.
bool hardcopy_put_picture(const Image& picture, int left = 0, int top = 0);

// A face of a projected 3-D model: its corners in pixels of the picture
// (x right, y down from the top-left corner), three or more for a polygon,
// two for an edge; its colour 0xRRGGBB.
struct HardcopyFace {
  std::vector<DrawPoint> corners;
  std::uint32_t colour = 0;
};
// Faces put into the open hard copy's record in their order (the farthest
// first): polygons as faces (DXF 3DFACE entities, filled polygons in the
// other vector files), edges as lines one pixel wide. The bitmap's pixels
// are left as they are. False when no hard copy is open.
bool hardcopy_put_faces(const std::vector<HardcopyFace>& faces);

}  // namespace gui
