// crv_2d_detector: the UB matrix typed in dialog 181, the orientation and
// detector geometry set up for the numor on show, and the folder of a
// numor found by the search.
#include <algorithm>

#include "curvix/model/detector2d/frame_viewer.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace crv {

namespace sa = klvr_sxtal_angles;

// The nine elements are stored column after column, so row r is gathered from r, r + 3 and r + 6:
// row 0 prints elements 0, 3 and 6. The break goes between rows and not after the last, which is
// the form read_ub_text splits again.
std::string ub_text(const std::array<float, 9>& ub, std::string_view line_break) {
  std::string t;
  for (int r = 0; r < 3; ++r) {
    if (r > 0) t += line_break;
    t += rt::fmt("(3f10.6)", ub[static_cast<std::size_t>(r)], ub[static_cast<std::size_t>(r + 3)],
                 ub[static_cast<std::size_t>(r + 6)]);
  }
  return t;
}

// Splits the text at the first and the last line break and stores each row that reads as three
// finite numbers. A blank or unreadable row leaves its elements of typed_ub as they were, and the
// result tells whether the third row was read.
bool read_ub_text(std::string_view text, std::string_view line_break) {
  Frame_Viewer& v = frame_viewer;
  const std::string_view t = text.substr(0, std::min<std::size_t>(text.size(), 256));
  // A break made of blanks alone would trim to nothing, so it is then searched for untrimmed.
  const std::string_view lb = rt::trim(line_break).empty() ? line_break : rt::trim(line_break);
  const std::size_t first = t.find(lb), last = t.rfind(lb);
  std::array<std::string_view, 3> rows;
  if (first == std::string_view::npos) {
    rows = {t, std::string_view(), std::string_view()};
  } else {
    rows[0] = t.substr(0, first);
    // With a single break there is no middle part: the text before it is row 0 and the text after
    // it is row 2.
    rows[1] = first == last ? std::string_view() : t.substr(first + lb.size(), last - first - lb.size());
    rows[2] = t.substr(last + lb.size());
  }
  bool third = false;
  for (int r = 0; r < 3; ++r) {
    std::array<float, 3> x{};
    // A carriage return left by a pasted text ends the row as a blank does.
    std::string row(rows[static_cast<std::size_t>(r)]);
    std::replace(row.begin(), row.end(), '\r', ' ');
    std::replace(row.begin(), row.end(), '\n', ' ');
    if (rt::trim(row).empty()) continue;
    const rt::InList items(&x[0], &x[1], &x[2]);
    if (rt::list_read(row, items) != 0 || !rt::all_finite(items)) continue;
    // Same column order as in ub_text: the second number of row 0 goes to element 3.
    for (int c = 0; c < 3; ++c) v.typed_ub[static_cast<std::size_t>(r + 3 * c)] = x[static_cast<std::size_t>(c)];
    if (r == 2) third = true;
  }
  if (third) v.ub_typed = true;
  else viewer_info(" Error reading the UB-Matrix");
  return third;
}

// Hands the orientation matrix to the diffractometer state first and then the detector geometry.
// Nothing is changed while no instrument is chosen or no record is shown.
void set_up_orientation() {
  const Frame_Viewer& v = frame_viewer;
  if (!v.instrument_chosen) return;
  const nd::Numor_Sxtal_Type* r = shown_record();
  if (r == nullptr) return;
  // A matrix typed by the user takes precedence over the one stored with the numor.
  const std::array<float, 9>& u = v.ub_typed ? v.typed_ub : r->ub;
  rt::Mat3<float> ub;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) ub(i, j) = u[static_cast<std::size_t>((i - 1) + 3 * (j - 1))];
  // The wavelength comes from the record even when the matrix was typed.
  nd::set_orientation_ub(r->wavelength, ub);
  if (v.load_instrument_settings) {
    const nd::Instrument_Setup_Type& in = nd::current_instrument;
    sa::Instrument_Values inst;
    inst.dist_det = in.dist_sdetr;
    // The file gives the detector's sizes; the geometry takes pixel pitches.
    inst.gaps_det = {in.vert_pxel > 0 ? in.vert_size / static_cast<float>(in.vert_pxel) : 0.0f,
                     in.horiz_pxel > 0 ? in.horiz_size / static_cast<float>(in.horiz_pxel) : 0.0f};
    // The pixel counts go in horizontal first, whereas the pitches above go in vertical first. A
    // size of 320 over 256 pixels gives a pitch of 1.25; a zero pixel count gives pitch 0 instead
    // of a division by zero.
    inst.dim_xy = {0, 0, in.horiz_pxel, in.vert_pxel};
    inst.det_type = in.ipsd;
    inst.det_off = in.det_offsets;
    sa::set_detector_geometry(inst);
    return;
  }
  // Without loaded settings the geometry is picked by instrument code, from an exact list of
  // spellings. A code that is not listed gets the same numbers as the first branch.
  const sa::Instrument_Values none;
  const std::string code = rt::ftext(12, v.instrument_code);
  const auto is = [&code](std::initializer_list<std::string_view> codes) {
    return std::any_of(codes.begin(), codes.end(), [&code](std::string_view c) { return rt::eq_padded(code, c); });
  };
  if (is({"J2", "j2", "ZP4", "zp4"})) sa::set_detector_geometry(none, 488.0f, 2.0f, 2.0f, 32, 32, 2);
  else if (is({"xl9", "XL9", "Xl9"})) sa::set_detector_geometry(none, 488.0f, 1.0f, 1.0f, 128, 128, 2);
  else if (is({"YN2", "yn2"})) sa::set_detector_geometry(none, 760.0f, 2.5f, 1.56f, 640, 256, 3);
  else sa::set_detector_geometry(none, 488.0f, 2.0f, 2.0f, 32, 32, 2);
}

// The separator stays at the end, so a file name can be appended directly: with '/',
// "data/041/1234" gives "data/041/". A path without a separator gives an empty string.
std::string numor_folder_of(std::string_view path) {
  const std::size_t k = path.find_last_of(nd::folder_separator);
  return k == std::string_view::npos ? std::string() : std::string(path.substr(0, k + 1));
}

}  // namespace crv
