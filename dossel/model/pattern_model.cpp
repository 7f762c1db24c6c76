// The Patterns dialog and its data-file and geometry dialogs, on the model
// side: the walk and the count changes, the name-and-extension split of the
// data file, the anodes, and what each dialog shows and stores.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "dossel/model/model_file.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/ftext.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// Cuts blanks only, not tabs, from the end. A text of blanks alone comes back empty, which the
// name test in store_pattern_geometry relies on.
std::string trim_right(std::string_view s) {
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string code_text() { return trim_right(rt::adjustl(run_identity.file_code)); }

// The error_code form reports failure without throwing, so a path that cannot be examined counts
// as absent, and so does a directory of that name.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Splits at the last dot, and the extension keeps its dot: "lab.run2.xrdml" gives "lab.run2" and
// ".xrdml", which just fills the 6 characters allowed. A name typed without a dot takes
// old_extension.
Data_File_Name split_data_file_name(std::string_view text, std::string_view old_extension) {
  const std::string t = trim_right(text.substr(0, 255));
  const auto dot = t.rfind('.');
  if (dot == std::string::npos) return {t, std::string(old_extension)};
  return {t.substr(0, dot), t.substr(dot, 6)};
}

// The first match wins, so with both a .dat and a .csv file present the answer is .dat. With none
// present the text is empty and open_pattern_data shows the bare code.
std::string found_data_extension(std::string_view code) {
  for (const char* ext : {".dat", ".csv", ".xrdml"})
    if (exists(std::string(code) + ext)) return ext;
  return {};
}

// List entry for a wavelength: table row r is entry r + 1, so a match on row 3 gives 4. Entry 1
// means that no row lies within 0.0001 of lambda1.
int anode_entry(float lambda1) {
  const auto& table = klvr_scattering_tables::xray_wavelength_table;
  auto near = [&](int row) { return std::fabs(table(row).kalpha[0] - lambda1) < 0.0001f; };
  if (near(7)) return 8;  // Ni first
  int entry = 1;
  for (int row = 1; row <= 6; ++row)
    if (near(row)) entry = row + 1;
  return entry;
}

// Inverse of anode_entry: entry 4 reads row 3. The clamp keeps the row within 1 to 7, so entry 1,
// which stands for no match, also reads row 1.
std::array<float, 2> anode_wavelengths(int entry) {
  return klvr_scattering_tables::xray_wavelength_table(std::clamp(entry, 2, 8) - 1).kalpha;
}

// ---- count changes

Pattern_Walk pattern_walk(int c, bool opening) {
  Pattern_Walk w;
  const int n = run_dimensions.npatt;
  w.count = n;
  w.label = "Pattern: " + std::to_string(c) + "/" + std::to_string(n);
  // Position 0 means no pattern is shown; weights are counted from 1, so none is read for it.
  w.has_weight = c > 0;
  if (c > 0) w.weight = control_file_head.w_pat(c);
  w.back = c > 1;
  w.forward = c >= 1 && c < n;
  w.remove = c >= 1;
  w.sub_dialogs = n > 0;
  // With cry nonzero the background opens only for a single pattern, and not while the dialog is
  // opening.
  w.background = n > 0 && !(run_control.cry != 0 && (opening || n > 1));
  w.weight_open = n > 0 && !(n == 1 && control_file_head.single_pattern_layout);
  return w;
}

// Weights are held to 0 to 1, so 1.5 is stored as 1; position 0 stores nothing.
void store_pattern_weight(int c, float weight) {
  if (c > 0) control_file_head.w_pat(c) = std::clamp(weight, 0.0f, 1.0f);
}

void close_patterns() {
  if (run_dimensions.npatt != 1) control_file_head.single_pattern_layout = false;
}

// An empty return means success, and only then does c move to the new pattern. The count rises
// after increase_patterns has agreed, so a refusal leaves both count and c as they were.
std::string add_pattern(int& c) {
  if (run_dimensions.npatt >= limits::npatt) return std::string(too_many_patterns);
  if (!increase_patterns()) return std::string(too_many_patterns);
  run_dimensions.npatt += 1;
  c = run_dimensions.npatt;
  set_pattern_in_use(c);
  return {};
}

// Removing the last pattern only lowers the count: with three patterns and c at 3, both become 2,
// and removing the sole pattern leaves c at 0. A position outside 1 to n changes nothing and
// returns no message.
std::string delete_pattern_at(int& c) {
  const int n = run_dimensions.npatt;
  if (n <= 0 || c < 1 || c > n) return {};
  if (c == n) {
    // The removed pattern's values stay in its slot.
    run_dimensions.npatt = n - 1;
    c = n - 1;
    return {};
  }
  // delete_pattern runs while npatt still holds the old count; the count drops only once it has
  // succeeded.
  if (!delete_pattern(c)) return "Pattern " + std::to_string(c) + " could not be removed";
  run_dimensions.npatt = n - 1;
  return {};
}

// ---- data file and peak shape

Pattern_Data open_pattern_data(int c) {
  const Pattern_Control& pc = pattern_control;
  Pattern_Data d;
  d.pattern = c;
  const std::string found = found_data_extension(code_text());
  // The single-pattern layout names its data file after the job code, with the extension found on
  // disk; otherwise the pattern's own stored name and extension are joined.
  d.file = control_file_head.single_pattern_layout
               ? code_text() + found
               : trim_right(run_identity.data_file_name(c)) + trim_right(run_identity.data_file_ext(c));
  d.format = show_choice(data_formats, control_file_head.ins(c), data_format_default);
  d.job = show_choice(pattern_jobs, pc.job(c), 1);
  d.wavelengths_enabled = run_control.cry == 0 && pc.uni(c) == 0;
  d.lambda1 = pc.lambda1(c);
  d.lambda2 = pc.lambda2(c);
  d.ratio = std::fabs(pc.ratio_pair(c)[1]);
  d.anode = d.wavelengths_enabled ? anode_entry(d.lambda1) : 1;
  d.variable = show_choice(scattering_variables, pc.uni(c), 1);
  static constexpr std::array<std::array<std::string_view, 2>, 3> labels{
      {{"Theta_min:", "Theta_max:"}, {"TOF_min:", "TOF_max:"}, {"E_min:", "E_max:"}}};
  // Positions 1, 2 and 3 pick rows 0, 1 and 2; the max turns position 0 into the theta labels
  // instead of a negative index.
  d.range_labels = labels[static_cast<std::size_t>(std::max(d.variable.position, 1) - 1)];
  d.thmin = pc.thmin(c);
  d.thmax = pc.thmax(c);
  d.step = pc.step(c);
  d.wdt = pc.wdt(c);
  d.psd = control_file_head.psd(c);
  d.peak_shape = show_choice(pattern_peak_shapes, pc.npr(c), 1);
  d.powder = run_control.cry == 0;
  return d;
}

void store_pattern_data(const Pattern_Data& d) {
  Pattern_Control& pc = pattern_control;
  const int c = d.pattern;
  // The old extension must be read before the lines below overwrite it, since a name without a dot
  // falls back on it.
  const Data_File_Name n = split_data_file_name(d.file, trim_right(run_identity.data_file_ext(c)));
  run_identity.data_file_name(c) = rt::ftext(512, n.name);
  run_identity.data_file_ext(c) = rt::ftext(6, n.extension);
  control_file_head.ins(c) = chosen_code(data_formats, d.format);
  pc.job(c) = chosen_code(pattern_jobs, d.job);
  // The wavelengths only for a powder job stored as 2theta.
  if (run_control.cry == 0 && pc.uni(c) == 0) {
    pc.lambda1(c) = d.lambda1;
    pc.lambda2(c) = d.lambda2;
    pc.ratio_pair(c)[1] = std::fabs(d.ratio);
  }
  // Written after the wavelength test above, which needs the old variable: the wavelength fields
  // were enabled by the value found on opening. The psd test below uses the new one.
  pc.uni(c) = chosen_code(scattering_variables, d.variable);
  if (pc.uni(c) == 0) control_file_head.psd(c) = d.psd;
  pc.thmin(c) = d.thmin;
  pc.thmax(c) = d.thmax;
  pc.step(c) = d.step;
  pc.wdt(c) = d.wdt;
  pc.npr(c) = chosen_code(pattern_peak_shapes, d.peak_shape);
}

// ---- geometry, resolution function and corrections

Pattern_Geometry open_pattern_geometry(int c) {
  const Pattern_Control& pc = pattern_control;
  Pattern_Geometry g;
  g.pattern = c;
  g.geometry = show_choice(geometries, pc.ilo(c), control_file_head.ins(c) == 10 ? 5 : 1);
  g.resolution = show_choice(resolution_functions, pc.res(c), 1);
  if (pc.res(c) != 0) g.irf_name = trim_right(run_identity.resolution_file_name(c));
  g.correction = show_choice(intensity_corrections, pc.cor(c), 1);
  g.orientation = show_choice(orientation_functions, pc.nor(c), 1);
  g.sent0 = pc.sent0(c);
  g.cthm = pc.cthm(c);
  g.mur = pc.mur(c);
  g.asylim = pc.asylim(c);
  if (run_control.cry == 0 && (pc.ilo(c) == 2 || pc.ilo(c) == 3)) g.rpolarz = pc.rpolarz(c);
  g.absorption = show_choice(absorption_corrections, pc.iabscor(c), 1);
  g.powder = run_control.cry == 0;
  g.angle_dispersive = pc.uni(c) == 0;
  // Outside uni 0, shape 9 leaves only resolution 7 open, shape 10 only resolution 8, and other
  // shapes leave both.
  g.resolution_7 = pc.uni(c) != 0 && pc.npr(c) != 10;
  g.resolution_8 = pc.uni(c) != 0 && pc.npr(c) != 9;
  g.synchrotron = pc.ilo(c) == 3;
  return g;
}

std::string store_pattern_geometry(const Pattern_Geometry& g, bool new_model) {
  Pattern_Control& pc = pattern_control;
  const int c = g.pattern;
  pc.ilo(c) = chosen_code(geometries, g.geometry);
  pc.res(c) = chosen_code(resolution_functions, g.resolution);
  const std::string name = trim_right(rt::adjustl(g.irf_name));
  if (pc.res(c) != 0) {
    run_identity.resolution_file_name(c) = rt::ftext(512, name);
    // An empty name ends the store here, before the correction fields below are written.
    if (name.empty()) return std::string(irf_name_missing);
    if (new_model) {
      read_resolution_file_editor(c);
      // The profile values the resolution file now gives are cleared in
      // every phase; their codewords stay.
      for (int ph = 1; ph <= limits::npht; ++ph)
        for (const auto& [from, to] : {std::pair{3, 5}, {14, 16}, {33, 37}, {43, 49}, {60, 63}})
          for (int s = from; s <= to; ++s) phase_pattern_parameters.value(ph, s, c) = 0.0f;
    }
  }
  pc.cor(c) = chosen_code(intensity_corrections, g.correction);
  pc.nor(c) = chosen_code(orientation_functions, g.orientation);
  // The stored uni decides which fields are taken: sent0 for 0, the absorption choice for the
  // rest. A change of variable must therefore be stored by store_pattern_data first.
  if (pc.uni(c) == 0) pc.sent0(c) = g.sent0;
  if (run_control.cry == 0) {
    // A field left unfilled (a geometry without the value) keeps it.
    if (g.rpolarz) pc.rpolarz(c) = *g.rpolarz;
    pc.cthm(c) = g.cthm;
    pc.mur(c) = g.mur;
    pc.asylim(c) = g.asylim;
  }
  if (pc.uni(c) != 0) pc.iabscor(c) = chosen_code(absorption_corrections, g.absorption);
  return {};
}

}  // namespace dossel
