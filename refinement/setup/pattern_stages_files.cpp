// Pattern stages of the run set-up that read a file of their own: the
// numerical peak-shape file and the set-up of an integrated-intensity
// pattern with the incident-spectrum histogram file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

using namespace setup_output;

namespace {

// The shape reads, the backspace and the close all use unit 24, so open_run_file must have
// connected that unit first. Unit 78 is opened directly by read_spectrum_histogram.
constexpr int shape_unit = 24, histogram_unit = 78;

// The final stop_program keeps the promise of noreturn even if the warning box comes back. Callers
// rely on it: after a failed check they go on without an else branch, using the value as valid.
[[noreturn]] void stop_with(const std::string& text) {
  stop_warning_box(text, 1);
  rt::stop_program(1);
}

// Records are numbered from 1: the title is 1, the counts with the profile values are 2, and point
// i is 2 + i. A list that runs over several records still counts as one.
[[noreturn]] void shape_read_failure(const std::string& name, int record) {
  stop_with(" => Error reading the numerical profile file: " + name + " (record " + std::to_string(record) + ")");
}

float value(int slot, int p) { return pattern_parameters.value(slot, p); }
float code(int slot, int p) { return pattern_parameters.code(slot, p); }

// Values and codewords of slots first .. first + n - 1, one line each.
void values_and_codes(int p, int first, int n) {
  // Both lists are filled in one loop, so a code stands under the value of its own slot. The
  // formats hold six numbers to a line, which is why callers pass n = 6: first = 17 lists slots 17
  // to 22.
  rt::OutList v, c;
  for (int s = first; s < first + n; ++s) {
    v.add(value(s, p));
    c.add(code(s, p));
  }
  put(out, "(6f12.5)", v);
  put(out, "(6f12.2)", c);
}

// The absorption correction of Laue data is not modelled: an absorption
// model only switches on the geometric factor of the observations, and
// its coefficients (slots first .. last) would be listed and rewritten
// while they take no part in the intensities (and a refined one would make
// the matrix singular). A coefficient or code that is not 0 is refused,
// naming the model and the pattern.
void refuse_absorption_coefficients(int p, int model, int first, int last) {
  for (int s = first; s <= last; ++s) {
    // A slot passes only if its value and its code are both 0. A zero coefficient with a code is
    // refused too, because it would be refined.
    if (value(s, p) == 0.0f && code(s, p) == 0.0f) continue;
    stop_with(rt::fmt("(a,i0,a,i0,a)", " => Abs_Model ", model, " of pattern ", p,
                      ": the absorption correction of Laue data is not modelled, so its coefficients take no part;"
                      " give them as 0, without codes, or Abs_Model 0"));
  }
}

// Copies the shapes read into the profile table of every pattern that
// uses them (the first value of each pair is the profile value).
void fill_profile_tables() {
  const auto& f = numerical_profile_file;
  for (int p = 1; p <= run_dimensions.npatt; ++p) {
    // Patterns with another profile number keep their table untouched.
    if (pattern_control.npr(p) != 8) continue;
    Numerical_Profile& t = numerical_profiles(p);
    t.n_t = f.n_points;
    t.n_pos = f.n_profiles;
    t.t = f.abscissa;
    t.positions = f.profile_values;
    // The table is flat with the points running fastest. With 100 points, point 3 of profile 2
    // lands at index 2 + 100 * 1 = 102. Any reader of values must use the same order and the same
    // n_t.
    t.values.assign(static_cast<std::size_t>(f.n_points) * static_cast<std::size_t>(f.n_profiles), 0.0f);
    for (int b = 1; b <= f.n_profiles; ++b)
      for (int i = 1; i <= f.n_points; ++i)
        t.values[static_cast<std::size_t>(i - 1 + f.n_points * (b - 1))] = f.first(i, b);
  }
}

}  // namespace

// ---- numerical peak shapes ----

void read_numerical_profile_file() {
  // One file serves all patterns, so once it has been read, later calls return without touching
  // the unit or the tables.
  if (setup_state.numerical_profile_read) return;
  open_run_file(20, 0, 0);
  if (io_error) stop_with(std::string(rt::trim(io_error_message)));
  // The name is asked for while the unit is still connected, and is kept for the failure messages
  // that follow.
  const std::string name = rt::unit_file_name(shape_unit);
  Numerical_Profile_File f;
  std::string record;
  // The content of the first record is not used, but the record must be there for the counts to be
  // found in the second.
  if (rt::read_record(shape_unit, record) != 0) shape_read_failure(name, 1);
  if (rt::read_record(shape_unit, record) != 0) shape_read_failure(name, 2);
  std::int32_t n = 0, np = 0;
  // Both counts start at 0, so one that the read leaves unset is refused by the range checks
  // below.
  if (rt::list_read(record, rt::InList(&n, &np)) != 0) shape_read_failure(name, 2);
  if (n > limits::npr) stop_with(" => Too many points in numerical profile!");
  if (n < 1) shape_read_failure(name, 2);
  // Both counts must be in range before the arrays are sized: a negative count cast to size_t
  // would ask for an enormous block.
  if (np < 1 || np > limits::inpr)
    stop_with(" => Number of profiles in numerical profile file not in 1 .. 25: " + std::to_string(np));
  f.n_points = n;
  f.n_profiles = np;
  f.profile_values.assign(static_cast<std::size_t>(np), 0.0f);
  f.abscissa.assign(static_cast<std::size_t>(n), 0.0f);
  // Two numbers are kept for each point of each profile, so 100 points and 5 profiles need 1000.
  // The product is formed in int before the cast, from counts already limited above.
  f.pairs.assign(static_cast<std::size_t>(2 * n * np), 0.0f);
  {
    // The counts and the profile values, read again as one list that may
    // go on over further records.
    rt::backspace_unit(shape_unit);
    // The second read meets the two counts again ahead of the profile values. They go into
    // throwaway variables, so the checked n and np that sized the arrays stay in force.
    std::int32_t n2 = 0, np2 = 0;
    rt::InList items(&n2, &np2);
    // The list holds pointers into the vector, which must therefore not be resized until the read
    // is done.
    for (float& v : f.profile_values) items.add(&v);
    if (rt::list_read(shape_unit, items) != 0) shape_read_failure(name, 2);
  }
  for (int i = 1; i <= n; ++i) {
    // Each point supplies its abscissa and then one pair per profile, 1 + 2 * np numbers in all:
    // with 3 profiles, 7 numbers.
    rt::InList items(&f.abscissa[i - 1]);
    for (int b = 1; b <= np; ++b) items.add(&f.pair(1, i, b)).add(&f.pair(2, i, b));
    if (rt::list_read(shape_unit, items) != 0) shape_read_failure(name, 2 + i);
  }
  rt::close_unit(shape_unit);
  f.read = true;
  // The shapes are gathered in a local object and handed over only when the whole file has been
  // read, so a failed read never leaves a partial set in the shared state. f must not be used
  // after this move.
  numerical_profile_file = std::move(f);
  setup_state.numerical_profile_read = true;
  // Has to follow the move, since the tables are copied from the shared object and not from f.
  fill_profile_tables();
}

// ---- integrated-intensity patterns ----

int read_spectrum_histogram(int p) {
  auto& pb = pattern_blocks;
  const std::string name(rt::trim(pb.histogram_file(p).view()));
  // An empty name is refused without trying to open anything.
  if (name.empty() || rt::open_old_readonly(histogram_unit, name) != 0)
    stop_with(" => The histogram file of the incident spectrum cannot be opened: " + name);
  std::string record;
  std::size_t lines = 0;
  while (rt::read_record(histogram_unit, record) == 0) ++lines;
  // The first pass only counted records; without the rewind the second would start at the end of
  // the file and find no data.
  rt::rewind_unit(histogram_unit);
  auto& wl = pb.spectrum_wavelengths(p);
  auto& flux = laue_histogram_flux(p);
  // The values are appended below, so points left from an earlier call for this pattern must go
  // first.
  wl.clear();
  flux.clear();
  // The count includes comment and title records, so it is an upper bound on the points. Reserving
  // it here means running out of memory is met in one place and reported with the file name, and
  // the appends below need no further growth.
  try {
    wl.reserve(lines);
    flux.reserve(lines);
  } catch (const std::bad_alloc&) {
    rt::close_unit(histogram_unit);
    stop_with(" => No memory for the histogram of file: " + name);
  }
  while (rt::read_record(histogram_unit, record) == 0) {
    // The length is capped by the record itself, so an empty or very short record gives a shorter
    // prefix instead of an error.
    const std::string_view r = std::string_view(record).substr(0, std::min<std::size_t>(3, record.size()));
    if (r.substr(0, 1) == "!" || r.substr(0, 2) == "XY" || r == "TIT") continue;
    // Starting from NaN marks a number the read did not set, so an incomplete record is skipped
    // and not stored with a flux of 0.
    float w = std::nanf(""), v = std::nanf("");
    if (rt::list_read(record, rt::InList(&w, &v)) != 0 || !std::isfinite(w) || !std::isfinite(v)) continue;
    // Wavelength and flux are appended together or not at all, which keeps both vectors equally
    // long and index k the same point in each.
    wl.push_back(w);
    flux.push_back(v);
  }
  rt::close_unit(histogram_unit);
  const int n = static_cast<int>(wl.size());
  // Must come before front() and back(), which need at least one element.
  if (n < 1) stop_with(" => No wavelength in the histogram file of the incident spectrum: " + name);
  // The fluxes also go to the pattern's background column where it is held.
  if (bk.allocated() && p <= bk.cols())
    for (int i = 1; i <= std::min(n, bk.rows()); ++i) bk(i, p) = flux[i - 1];
  // The limits are the first and last wavelengths in file order, not a searched minimum and
  // maximum, so they span the data when the file runs in ascending order. A file from 1.0 to 3.0
  // gets the norm 2.0.
  pb.lambda_min(p) = wl.front();
  pb.lambda_max(p) = wl.back();
  pb.lambda_norm(p) = 0.5f * (wl.front() + wl.back());
  return n;
}

// Besides listing, this stage does work: it reads the histogram file when inc is 2, sets the
// wavelength limits when inc is 2 or more, and stops the run on absorption coefficients that are
// not 0.
void list_integrated_intensity_setup(int p) {
  auto& pb = pattern_blocks;
  const auto i = static_cast<std::size_t>(p - 1);
  const auto& files = pb.laue_intensity_files(i + 1);
  const int nfiles = pb.laue_sets(i + 1);
  line(out, "");
  // The declared count is printed, but the loop below also ends with the names held: 5 declared
  // and 3 names give 3 lines.
  put(out, "(a,i4)", rt::OutList(" => Number of Integrated intensity files to be read: ", nfiles));
  for (int k = 1; k <= std::min<int>(nfiles, static_cast<int>(files.size())); ++k)
    put(out, "(a,i4,a,a)", rt::OutList("      -> File #", k, ":", rt::trim(files[k - 1].view())));
  line(out, "");
  put(out, "(a,2f9.5,a)",
      rt::OutList(" => Calculated intensities to be generated in the sinTheta/Lambda range: ", pb.sinthl_min(i + 1),
                  pb.sinthl_max(i + 1), " reciprocal angstroms"));
  put(out, "(a,f9.5,a)",
      rt::OutList(" => The width for indexing is Delta(sinTheta/Lambda): ", pb.sinthl_step(i + 1),
                  " reciprocal angstroms"));

  // Values 0, 1 and 2 choose a model, while from 3 upwards the number is itself the count of
  // histogram points. A negative value lists nothing.
  const int inc = pb.inc_spect(i + 1);
  if (inc == 0) {
    line(out, "");
    line(out, " => Incident spectrum assumed to be constant and equal to 1.0 for all wavelegths");
  } else if (inc == 1) {
    line(out, "");
    line(out, " => Modelling of incident spectrum with exponential of Chebychev polynomials");
    line(out, "           Lambda_min          Lambda_max         Lambda_norm  (in angstroms)");
    put(out, "(3f20.5)", rt::OutList(pb.lambda_min(i + 1), pb.lambda_max(i + 1), pb.lambda_norm(i + 1)));
    line(out, " -> Chebychev coefficients and refinement codes:  ");
    // Ten lines of six cover slots 41 to 100: k = 0 gives 41 to 46 and k = 9 gives 95 to 100.
    for (int k = 0; k < 10; ++k) values_and_codes(p, 41 + 6 * k, 6);
  } else if (inc == 2) {
    // Has to run before the lines below, as it sets the Lambda_min and Lambda_max they print.
    const int n = read_spectrum_histogram(p);
    line(out, "");
    line(out, " => Modelling of incident spectrum with FIXED Histogram");
    line(out, "    The histogram is stored in file: " + std::string(rt::trim(pb.histogram_file(i + 1).view())));
    put(out, "(a,i5,a,f10.5,a,f10.5,a)",
        rt::OutList("    It contains ", n, " points between Lambda_min =", pb.lambda_min(i + 1),
                    " and lambda_max =", pb.lambda_max(i + 1), " angstroms"));
  } else if (inc >= 3) {
    const auto& wl = pb.spectrum_wavelengths(i + 1);
    const int n = std::min<int>(inc, static_cast<int>(wl.size()));
    line(out, "");
    line(out, "=> Histogram coefficients for interpolating the incident spectrum ");
    line(out, "    Wavelength       Flux             Code ");
    // Point k has its flux and code in slot 40 + k, so point 1 is slot 41. The polynomial model
    // uses the same slots for its coefficients, and inc tells which of the two they hold.
    for (int k = 1; k <= n; ++k) put(out, "(2f15.5,f15.2)", rt::OutList(wl[k - 1], value(40 + k, p), code(40 + k, p)));
    if (n >= 1) {
      pb.lambda_min(i + 1) = wl.front();
      // Taken at n - 1 and not at the end of the vector, which may hold more wavelengths than are
      // in use. With no points the earlier limits stay.
      pb.lambda_max(i + 1) = wl[n - 1];
      pb.lambda_norm(i + 1) = 0.5f * (pb.lambda_min(i + 1) + pb.lambda_max(i + 1));
    }
  }

  switch (pb.abs_model(i + 1)) {
    case 0:
      line(out, "");
      line(out, " => No absorption correction (Transmission factor A=1)");
      break;
    case 1: {
      line(out, "!");
      line(out, " => Coefficients for modelling the absorption correction");
      line(out, " -> A, B, C, D coefficients (exponential) and codes");
      put(out, "(4f12.5)", rt::OutList(value(13, p), value(14, p), value(15, p), value(16, p)));
      put(out, "(4f12.2)", rt::OutList(code(13, p), code(14, p), code(15, p), code(16, p)));
      line(out, " -> Absorption Chebychev coefficients for horizontal variable ");
      values_and_codes(p, 17, 6);
      values_and_codes(p, 23, 6);
      line(out, " -> Absorption Chebychev coefficients for vertical variable ");
      values_and_codes(p, 29, 6);
      values_and_codes(p, 35, 6);
      line(out, " ");
      // The range spans everything listed above, four exponential coefficients (13 to 16) and four
      // groups of six (17 to 40). It is checked after the listing, so the offending numbers are
      // already written when the run stops.
      refuse_absorption_coefficients(p, 1, 13, 40);
      break;
    }
    case 2:
      line(out, "");
      line(out, " =>  Absorption Coefficients for pseudo-spherical correction ");
      values_and_codes(p, 13, 6);
      // This model has six coefficients, starting at slot 13 like model 1, so the check ends at 18
      // and ignores later slots.
      refuse_absorption_coefficients(p, 2, 13, 18);
      break;
    default: break;
  }

  switch (pb.det_eff(i + 1)) {
    case 0:
      line(out, "");
      line(out, " => No Efficiency correction (just use 1/cos(Nu))");
      break;
    case 1: {
      line(out, "");
      line(out, " => Detector Efficiency correction coefficients and codes");
      const int job = pattern_control.job(i + 1);
      if (job == 0 || job == 2) line(out, " -> The First coefficient is the synchrotron polarisation: rho ");
      // The efficiency coefficients fill slots 1 to 12, just below the absorption slots that begin
      // at 13. For job 0 or 2 the first number on this line is the polarisation announced above.
      values_and_codes(p, 1, 6);
      values_and_codes(p, 7, 6);
      break;
    }
    default: break;
  }
}

}  // namespace tessaro
