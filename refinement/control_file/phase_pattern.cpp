// The phase-per-pattern blocks of a phase: the frame (which patterns have a
// block, of which kind, and the order of its lines) and the three profile
// lines of a profile block, read and written side by side.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_pattern_support.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;
using namespace phase_pattern_support;

// Returns a reference, so callers can assign through it as well as read. Both i and component
// count from 1: axis 1 is kept in phase_state.pr and later ones in pref_hkl, so i = 3, component =
// 2 reaches pref_hkl(p)(n)[2][1]. Element 0 of pref_hkl is never reached from here.
float& pref_axis(int p, int n, int i, int component) {
  if (i == 1) return phase_state.pr(p)(n)[static_cast<std::size_t>(component - 1)];
  return phase_pattern_state.pref_hkl(p)(n)[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(component - 1)];
}

namespace phase_pattern_support {

bool value_listable(int p, int n, int slot, std::string_view name, int line) {
  // The field of each slot in the profile listing of the run set-up.
  struct Field {
    int slot, w, d;
  };
  // Each entry is slot, width, decimals. Slot 17 with {8, 4} has 8 - 4 - 1 = 3 places left before
  // the point, and a minus sign takes one of them.
  static constexpr Field fields[] = {{2, 12, 5},  {3, 12, 5},  {4, 12, 5},  {5, 12, 5},  {12, 8, 4},
                                     {13, 8, 4},  {14, 12, 5}, {15, 12, 4}, {16, 12, 4}, {17, 8, 4},
                                     {18, 12, 5}, {19, 12, 5}, {20, 12, 5}, {34, 12, 5}, {35, 12, 5},
                                     {36, 12, 5}, {37, 12, 5}, {41, 10, 5}, {42, 10, 5}, {51, 12, 5}};
  for (const Field& f : fields)
    if (f.slot == slot)
      return listed_real_fits(val(p, slot, n), f.w, f.d,
                              std::string(name) + " of phase" + rt::fmt("(i3)", p) + " in pattern" + rt::fmt("(i3)", n),
                              line);
  // A slot without an entry, such as the scale in slot 1 or the third-line slots 46 to 50, passes
  // unchecked.
  return true;
}

}  // namespace phase_pattern_support

namespace {

// Scale line, half-width line and (Npr 11 or time of flight) the third
// profile line of phase p in pattern n.
void read_profile_lines(int p, int n) {
  auto& pps = phase_pattern_state;
  const int npr = phase_npr(p, n);
  const int uni = pattern_control.uni(n);
  int strain_model = 0;
  // Slots in the order of the columns, which is not numeric: the second column goes to slot 17 and
  // the third to slot 2. The code line that follows has the same order.
  static constexpr int scale_slots[6] = {1, 17, 2, 18, 19, 20};
  // The line is parsed into locals first, so one that cannot be read leaves the stored slots as
  // they were.
  std::array<float, 6> v{};
  if (!read_fields("ffffffi", rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &strain_model))) return;
  // Kept now because read_codes moves on to another line before the values are checked, and a
  // message about them has to point at this one.
  const int scale_line = su::findfmt_line_count;
  for (int k = 0; k < 6; ++k) val(p, scale_slots[k], n) = v[static_cast<std::size_t>(k)];
  // Held per phase, not per pattern: with several profile blocks, the one read last sets the
  // number.
  pps.strain_model(p) = strain_model;
  pps.strain_model_line(p) = su::findfmt_line_count;
  // Whatever the file gives for Shape1 is dropped for Npr 0 to 3 and 7. For Npr 7 only the value
  // is cleared here; its code stays as read.
  if (npr < 4 || npr == 7) val(p, 17, n) = 0.0f;
  // Keeps Shape1 strictly positive for Npr 5: a 0 in the file is stored as 1.0e-5.
  if (npr == 5) val(p, 17, n) = std::max(val(p, 17, n), 1.0e-5f);
  if (!read_codes(p, n, "ffffff", scale_slots)) return;
  // The Gaussian and Lorentzian shapes (Npr 0 .. 3) have no Shape1; the
  // strain terms Str1 .. Str3 widen them as they widen every shape, and keep
  // their codes.
  if (npr < 4) cod(p, 17, n) = 0.0f;
  // Has to follow read_codes, which would otherwise put the code of slot 17 back.
  if (std::abs(phase_control.jbt(p)) == 2 && uni == 1) {
    val(p, 17, n) = 0.0f;
    cod(p, 17, n) = 0.0f;
  }
  static constexpr int listed_scale_slots[5] = {17, 2, 18, 19, 20};
  static constexpr const char* scale_names[5] = {"Shape1 (Extinc)", "Bov", "Str1", "Str2", "Str3"};
  // Checked only after the resets above, so a Shape1 that has been cleared cannot get the line
  // refused for its size.
  if (!values_listable(p, n, listed_scale_slots, scale_names, scale_line)) return;

  static constexpr int hw_slots[7] = {3, 4, 5, 15, 16, 34, 51};
  std::array<float, 7> h{};
  int size_model = 0;
  if (!read_fields("fffffffi", rt::InList(&h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &h[6], &size_model))) return;
  for (int k = 0; k < 7; ++k) val(p, hw_slots[k], n) = h[static_cast<std::size_t>(k)];
  static constexpr const char* cw_names[7] = {"U", "V", "W", "X", "Y", "GauSiz", "LorSiz"};
  static constexpr const char* tof_names[7] = {"Sig-2", "Sig-1", "Sig-0", "Xt", "Yt", "Z1", "Z0"};
  if (!values_listable(p, n, hw_slots, uni == 1 ? tof_names : cw_names, su::findfmt_line_count)) return;
  pps.size_model(p) = size_model;
  pps.size_model_line(p) = su::findfmt_line_count;
  // Magnitudes are summed so that opposite signs do not cancel: U = 0.02 with V = -0.02 gives 0.04
  // and passes, where a plain sum would give 0 and look like an empty line. The size terms GauSiz
  // and LorSiz count too, so either one alone is enough.
  float sum = 0.0f;
  for (float x : h) sum += std::fabs(x);
  if (sum < 1.0e-6f && pattern_control.res(n) == 0) {
    set_reader_message(
        100, {" Zero half-width parameters for phase" + rt::fmt("(i2)", p) + " and NO resolution-file provided! ",
              " Please provide a resolution file (Res/=0) or give appropriate values for U,V,W,X,Y ..",
              line_text(su::findfmt_line_count)});
    return;
  }
  if (!read_codes(p, n, "fffffff", hw_slots)) return;

  // The same condition decides in write_profile_lines whether a third pair of lines is written. If
  // only one side changes, the reader takes the next section's lines for this one, or the reverse.
  if (npr == 11 || uni == 1) {
    static constexpr int third_slots[5] = {46, 47, 48, 49, 50};
    if (!read_values(p, n, "fffff", third_slots)) return;
    // The result can be ignored because nothing follows; the caller tests failed().
    read_codes(p, n, "fffff", third_slots);
  }
}

void write_profile_lines(int unit, int p, int n) {
  const auto& pps = phase_pattern_state;
  const int npr = phase_npr(p, n);
  const int uni = pattern_control.uni(n);
  const int res = pattern_control.res(n);
  const int str = phase_control.str(p);
  const int strain_model = pps.strain_model(p);
  const int size_model = pps.size_model(p);

  // Str1 .. Str3 stand in slots the strain models use for their own
  // parameters; LorSiz likewise for the size models.
  const bool strain_slots = str == 0 || str == 3 || (str == 1 && strain_model == 0);
  // These zeros are what gets written when a strain model owns slots 18 to 20, so its parameters
  // do not show up as Str1 to Str3.
  float sv[3] = {0, 0, 0}, sc[3] = {0, 0, 0};
  if (strain_slots)
    for (int k = 0; k < 3; ++k) {
      sv[k] = val(p, 18 + k, n);
      sc[k] = cod(p, 18 + k, n);
    }
  // True when the size model occupies slot 51, the opposite sense to strain_slots. Model -2 or 15
  // writes LorSiz as 0, while -1 or 14 writes the stored value.
  const bool size_slot = size_model >= 15 || (size_model >= -9 && size_model <= -2);
  const float lor_v = size_slot ? 0.0f : val(p, 51, n);
  const float lor_c = size_slot ? 0.0f : cod(p, 51, n);

  write_pcr_record(unit, rt::format_text("(A,I3)", rt::OutList("!-------> Profile Parameters for Pattern #", n)));
  const int dv = uni == 1 ? 4 : 5;  // decimals of the scale line's values
  const int w = uni == 1 ? 9 : 10;
  if (uni == 1)
    write_pcr_record(unit,
                     "!  Scale       Extinc      Bov     Str1"
                     "     Str2     Str3    Strain-Model");
  else
    write_pcr_record(unit,
                     "!  Scale        Shape1      Bov      Str1"
                     "      Str2      Str3   Strain-Model");
  {
    // The scale is written in G format, as its magnitude can vary widely; the other columns have
    // fixed decimals. The slot order 1, 17, 2, 18 to 20 is that of scale_slots in the reader.
    Pcr_Line l;
    l.g(12, 5, val(p, 1, n)).f(w, dv, val(p, 17, n)).f(w, dv, val(p, 2, n));
    for (float x : sv) l.f(w, dv, x);
    // The model number ends the value line only; the code line has six fields and no integer.
    l.i(8, strain_model);
    Pcr_Line c;
    c.f(12, 5, cod(p, 1, n)).f(w, uni == 1 ? 2 : 3, cod(p, 17, n)).f(w, uni == 1 ? 2 : 3, cod(p, 2, n));
    for (float x : sc) c.f(w, uni == 1 ? 2 : 3, x);
    write_pcr_record(unit, l.str());
    write_pcr_record(unit, c.str());
  }

  const int hw_slots[7] = {3, 4, 5, 15, 16, 34, 51};
  auto hw_value = [&](int s) { return s == 51 ? lor_v : val(p, s, n); };
  auto hw_code = [&](int s) { return s == 51 ? lor_c : cod(p, s, n); };
  if (uni != 1) {
    if (npr == 11)
      write_pcr_record(unit,
                       "!       Ul        Vl         Wl          Xl  "
                       "       Y        GauSiz    LorSiz Size-Model");
    else
      write_pcr_record(unit,
                       "!       U         V          W           X   "
                       "       Y        GauSiz   LorSiz Size-Model");
    Pcr_Line l, c;
    for (int s : hw_slots) l.f(11, 6, hw_value(s));
    l.i(5, size_model);
    for (int s : hw_slots) c.f(11, 3, hw_code(s));
    write_pcr_record(unit, l.str());
    write_pcr_record(unit, c.str());
    if (npr == 11) {
      write_pcr_record(unit, "!       Ur        Vr         Wr        Etar0       Xr   ");
      Pcr_Line a, b;
      for (int s = 46; s <= 50; ++s) a.f(11, 6, val(p, s, n));
      for (int s = 46; s <= 50; ++s) b.f(11, 2, cod(p, s, n));
      write_pcr_record(unit, a.str());
      write_pcr_record(unit, b.str());
    }
    return;
  }

  const auto& pp = phase_pattern_state;
  write_pcr_record(unit,
                   "!     Sig-2      Sig-1      Sig-0        Xt  "
                   "       Yt         Z1      Z0      Size-Model");
  // With a resolution file the slots hold shifts from the instrument's values. The sums are shown
  // on a line starting with "!", while the value line below carries the shifts alone: 2.0 from the
  // file and a shift of 0.5 show as 2.5 here and 0.5 there.
  if (res != 0) {
    if (pp.irf_sig_gam_list(n)) {
      write_pcr_record(
          unit, "!  Instrumental Sigma interpolated from list in IRF file (Only sample contribution is refined)");
    } else {
      const auto& s = pp.irf_sigma(n);
      write_pcr_record(unit,
                       rt::format_text("(A,F10.3,2F11.3,A)",
                                       rt::OutList("!", s[0] + val(p, 3, n), s[1] + val(p, 4, n), s[2] + val(p, 5, n),
                                                   " <- Instr. par. + shifts. Only shifts are refined")));
    }
  }
  {
    Pcr_Line l, c;
    for (int s : hw_slots) l.f(11, 3, hw_value(s));
    l.i(4, size_model);
    for (int s : hw_slots) c.f(11, 2, hw_code(s));
    write_pcr_record(unit, l.str());
    write_pcr_record(unit, c.str());
  }
  write_pcr_record(unit,
                   "!    Gam-2     Gam-1     Gam-0     LStr"
                   "       LSiz  ");
  // Same scheme as for sigma, with irf_gamma entries 0 to 2 added to slots 46 to 48.
  if (res != 0) {
    if (pp.irf_sig_gam_list(n)) {
      write_pcr_record(
          unit, "!  Instrumental Gamma interpolated from list in IRF file (Only sample contribution is refined)");
    } else {
      const auto& g = pp.irf_gamma(n);
      write_pcr_record(
          unit, rt::format_text("(A,F9.3,2F10.3,A)",
                                rt::OutList("!", g[0] + val(p, 46, n), g[1] + val(p, 47, n), g[2] + val(p, 48, n),
                                            " <- Instr. par. + shifts. Only shifts are refined")));
    }
  }
  Pcr_Line a, b;
  for (int s = 46; s <= 50; ++s) a.f(10, 3, val(p, s, n));
  for (int s = 46; s <= 50; ++s) b.f(10, 2, cod(p, s, n));
  write_pcr_record(unit, a.str());
  write_pcr_record(unit, b.str());
}

}  // namespace

// The reader, the writer and the cell line functions all ask this one test, which keeps the block
// kind consistent between them. A run with cry 4 makes every block integrated, whatever irf says.
bool integrated_block(int p, int n) { return std::abs(phase_control.irf(p)(n)) == 4 || run_control.cry == 4; }

void read_phase_pattern_blocks(int& p) {
  for (int n = 1; n <= run_dimensions.npatt; ++n) {
    // The writer skips the same patterns, so a pattern without a contribution has no lines at all
    // in the file.
    if (phase_control.ph_contr(p)(n) == 0) continue;
    const bool integrated = integrated_block(p, n);
    if (integrated) read_integrated_scale_lines(p, n);
    else
      read_profile_lines(p, n);
    // The section readers return nothing, so failed() is tested after each; going on would read
    // later sections from the wrong line.
    if (failed()) return;
    // The cell line; in an integrated-intensity block it ends with the
    // x-Lambda/2 line.
    read_phase_cell_line(p, n);
    if (failed()) return;
    if (!integrated) {
      read_orientation_asymmetry_line(p, n);
      if (failed()) return;
      read_tof_alpha_beta_and_phase_zero_lines(p, n);
      if (failed()) return;
      read_multiaxial_orientation(p, n);
      if (failed()) return;
    }
    read_lambda2_and_shape_lines(p, n);
    if (failed()) return;
    read_shift_strain_size_lines(p, n);
    if (failed()) return;
    // Turns slots 6 to 11 from edges and angles into metric terms, then uses them for the squared
    // lengths of the strain, size and shift axes and of pr. It therefore comes after the lines
    // above, and nothing later may take those slots for a cell. It can also refuse the cell, hence
    // the test after it.
    phase_pattern_cell_step(p, n);
    if (failed()) return;
    read_special_reflection_lines(p, n);
    if (failed()) return;
  }
  // Belongs to the phase as a whole, so it is read once, after the last pattern block.
  read_phase_propagation_vectors(p);
  if (!failed()) set_symbol_operator_phases(p);
}

// Follows the section order of read_phase_pattern_blocks line for line; a section added or moved
// in one has to be added or moved in the other. The cell step has no counterpart, because it reads
// no lines.
void write_phase_pattern_blocks(int unit, int p) {
  for (int n = 1; n <= run_dimensions.npatt; ++n) {
    if (phase_control.ph_contr(p)(n) == 0) continue;
    const bool integrated = integrated_block(p, n);
    if (integrated) write_integrated_scale_lines(unit, p, n);
    else
      write_profile_lines(unit, p, n);
    // Prints the cell from cell_parameters, since slots 6 to 11 hold metric terms once the block
    // has been read; the codes still come from those slots.
    write_phase_cell_line(unit, p, n);
    if (!integrated) {
      write_orientation_asymmetry_line(unit, p, n);
      write_tof_alpha_beta_and_phase_zero_lines(unit, p, n);
      write_multiaxial_orientation(unit, p, n);
    }
    write_lambda2_and_shape_lines(unit, p, n);
    write_shift_strain_size_lines(unit, p, n);
    write_special_reflection_lines(unit, p, n);
  }
  write_phase_propagation_vectors(unit, p);
}

}  // namespace tessaro
