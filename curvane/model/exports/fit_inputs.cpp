// The input files of the peak fits, written from the parameters of the
// previous fit when a fit is restarted on its own results:
// old_pekra_CWL.pik (constant wavelength) and old_pekra_TOF.pik (time of
// flight), in the working folder.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "curvane/model/exports/export_texts.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

using namespace exports_text;

int tsx_format_of_last() {
  // The tests run in this order so that the bounds are asked only of an allocated array; 0 stands
  // for no format known.
  return Npat >= 1 && TSX_format.allocated() && Npat <= TSX_format.ubound() ? TSX_format(Npat) : 0;
}

// The peaks whose four parameters the constant-wavelength vector holds.
int cwl_peaks() {
  // The first 11 values are global and each peak takes four more: a vector of 411 values has room
  // for 100 peaks.
  const int room = (vs.size() - 11) / 4;
  return std::clamp(npeak, 0, room);
}

}  // namespace

// Peak positions are in degrees and halved to get theta. A peak at 90 has tan(theta) = 1, so u =
// 0.04, v = -0.02, w = 0.02 give h2 = 0.04 and a width of 0.2, to which z / cos(theta) and the
// peak's own shift are added.
float pekra_mean_width(int peaks) {
  if (peaks <= 0) return 0.0f;
  const float u = vs.pv(4), v = vs.pv(5), w = vs.pv(6), z = vs.pv(7);
  const float to_radians = std::numbers::pi_v<float> / 180.0f;
  float sum = 0.0f;
  for (int j = 1; j <= peaks; ++j) {
    const int k = 12 + 4 * (j - 1);
    const float theta = vs.pv(k) / 2.0f * to_radians, t = std::tan(theta);
    const float h2 = (u * t + v) * t + w;
    // A negative h2 counts as zero, since its square root would turn the whole mean into NaN.
    sum += std::sqrt(std::max(h2, 0.0f)) + z / std::cos(theta) + vs.pv(k + 2);
  }
  return sum / static_cast<float>(peaks);
}

void save_as_pekra_cwl_file() {
  const int peaks = cwl_peaks();
  std::vector<std::string> lines{"TITLE: " + tr(fichier_reduit)};
  // The limited count is written, not npeak, so that it matches the number of peak lines below.
  lines.push_back(rt::fmt("(2F10.4,8I6)", ain, afin, peaks, cwl_cycles.icyc, 1, inter, tsx_format_of_last(), jobtyp,
                          icont, 0));
  lines.push_back(rt::fmt("(8F12.6)", rla1, rla2, vs.pv(10), vs.pv(11), vs.pv(2), vs.pv(3), pekra_mean_width(peaks),
                          vs.pv(8)));
  // The codes follow the order of the values above from the third on; the mean width is computed
  // and has no code of its own, so a constant 1 fills its place.
  lines.push_back(rt::fmt("(24X,2I10,4I8)", vs.code(10), vs.code(11), vs.code(2), vs.code(3), 1, vs.code(8)));
  for (int j = 1; j <= peaks; ++j) {
    const int q = 12 + 4 * (j - 1);
    lines.push_back(rt::fmt("(F14.6,F14.2,2F14.6,4I3)", vs.pv(q), vs.pv(q + 1), vs.pv(q + 2), vs.pv(q + 3),
                            vs.code(q), vs.code(q + 1), vs.code(q + 2), vs.code(q + 3)));
  }
  write_export_file("old_pekra_CWL.pik", lines);
}

std::vector<std::string> pekra_tof_lines(const std::string& title, const tof_fit_t& f, int npeaks, int inst,
                                         int cont) {
  const int size = static_cast<int>(f.pv_values.size());
  const int nbac = std::clamp(f.nbac, 0, std::min(size - 6, static_cast<int>(f.bac_pos.size())));
  // The vector holds six globals, then nbac background values, then six values per peak. With 1500
  // values and 10 background points, 247 peaks fit: the first starts at 17 and the last ends at
  // 1498.
  const int peaks = std::clamp(npeaks, 0, (size - nbac - 6) / 6);
  std::vector<std::string> lines{
      "TITLE: " + title,
      "!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent "};
  lines.push_back(rt::fmt("(2F15.4,10I6)", f.tof_init, f.tof_fin, nbac, peaks, f.ncyc, inst, f.jobt, cont, f.weight,
                          f.corr, f.constr, static_cast<int>(std::lround(f.percent))));
  lines.push_back(rt::fmt("(F14.6)", f.dtt) + "  <=  d to T.O.F. coefficient");
  lines.push_back("!  Global Profile Parameters:");
  static constexpr const char* labels[] = {
      " <= Global-Alpha &  Flag  ", " <= Global-Beta  &   ''   ", " <= Sig-2        &   ''   ",
      " <= Sig-1        &   ''   ", " <= Sig-0        &   ''   ", " <= Global-Eta   &   ''   "};
  for (int k = 1; k <= 6; ++k) lines.push_back(rt::fmt("(F14.4,4X,I2,5X,A)", f.pv(k), f.code(k), labels[k - 1]));
  lines.push_back("!  Background Parameters:");
  lines.push_back("!       TOF        Background   Flag ");
  // Positions come from bac_pos, counted from 0, while heights and codes follow the six globals,
  // counted from 1: point 1 pairs bac_pos[0] with pv(7).
  for (int k = 1; k <= nbac; ++k)
    lines.push_back(rt::fmt("(2F14.4,I6)", f.bac_pos[static_cast<std::size_t>(k - 1)], f.pv(6 + k), f.code(6 + k)));
  lines.push_back("!  Reflection Parameters:");
  lines.push_back(
      "!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta     Shift-Eta   Flags");
  for (int j = 1; j <= peaks; ++j) {
    const int q = nbac + 7 + 6 * (j - 1);
    lines.push_back(rt::fmt("(6F14.4,2X,6I2)", f.pv(q), f.pv(q + 1), f.pv(q + 2), f.pv(q + 3), f.pv(q + 4),
                            f.pv(q + 5), f.code(q), f.code(q + 1), f.code(q + 2), f.code(q + 3), f.code(q + 4),
                            f.code(q + 5)));
  }
  return lines;
}

void save_as_pekra_tof_file() {
  // The result is not checked because a failed write has already shown its box.
  write_export_file("old_pekra_TOF.pik", pekra_tof_lines(tr(fichier_reduit), tof_fit, npeak, tsx_format_of_last(), 0));
}

}  // namespace curvane
