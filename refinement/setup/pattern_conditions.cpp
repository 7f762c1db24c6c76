// The conditions of each pattern in the run set-up: the corrections file,
// the job kind and the lines of the three pattern loops, the cycles, the
// background points and excluded regions, and the point count check.
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

using namespace setup_output;

namespace {

// The intensities of a time-of-flight or energy-dispersive pattern take no
// microabsorption: a code of P0, Cp or Tau (from its line or from VARY)
// would be counted among the refined parameters and refine nothing. It is
// refused, naming the parameter, the pattern and the line.
void refuse_microabsorption_codes(int p) {
  const int uni = pattern_control.uni(p);
  if (uni != 1 && uni != 2) return;
  static const char* const names[3] = {"P0", "Cp", "Tau"};
  for (int k = 0; k < 3; ++k) {
    // P0, Cp and Tau lie in the pattern slots 10, 11 and 12, in the order of the names above.
    const float c = pattern_parameters.code(10 + k, p);
    if (c == 0.0f) continue;
    stop_warning_box(" => Microabsorption is not applied to a" +
                         std::string(uni == 1 ? " time-of-flight" : "n energy-dispersive") + " pattern: the code of " +
                         names[k] + " of pattern" + rt::fmt("(i3)", p) + " must be 0, not " +
                         std::string(rt::trim(rt::adjustl(rt::fmt("(g13.6)", c)))) +
                         " (control file, line " + std::to_string(pattern_blocks.microabsorption_line(p)) + ")",
                     1);
    // Ends the run even if the warning box returns, so a refused code never gets as far as the
    // refinement.
    rt::stop_program(1);
  }
}

// The unit on which read_intensity_corrections reads the corrections file, and which it closes at
// the end.
constexpr int cor_unit = 25;

bool integrated(int p) { return control_file_head.int_flag(p); }

// Stops on a record of the corrections file that cannot be read.
[[noreturn]] void corrections_read_failure(int p, const std::string& name, int record) {
  // Records are counted from 1 with the heading record included, so the first record after the
  // heading is number 2.
  stop_warning_box(" Error reading the intensity-corrections file: " + name + " (pattern " + std::to_string(p) +
                       ", record " + std::to_string(record) + ")",
                   1);
  rt::stop_program(1);
}

// Writes the line and also keeps it in the set-up state. A later call replaces the kept line, so
// the last and most specific one remains.
void job_kind(int, std::string_view text) {
  both(text);
  rt::assign(setup_state.job_kind_line, text);
}

// Lists the kind of data by the job code and sets the X-ray flag. Job -1 in a powder run writes
// two lines, the neutron powder line and then the time-of-flight line, and the second is the one
// kept. Codes outside 0, 1 and 4 in size write nothing here.
void list_job_kind(int p) {
  const int job = pattern_control.job(p);
  const bool single = run_control.cry != 0 || integrated(p);
  if (job == 0) {
    setup_state.xray_flag(p) = true;
    if (single) job_kind(p, " => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)");
    else
      job_kind(p, " => Global Refinement of X-ray powder diffraction data");
    if (pattern_control.uni(p) == 2) job_kind(p, " => Energy Dispersive X-ray data");
  } else if (std::abs(job) == 1) {
    if (single)
      job_kind(p,
               " => Refinement/Calculation of Neutron integrated intensity(Laue or monochromatic) data or Flipping "
               "Ratios");
    else
      job_kind(p, " => Global Refinement of neutron powder data ");
    if (job == -1) job_kind(p, " => Neutron Time-Of-Flight data");
  } else if (std::abs(job) == 4) {
    if (run_control.cry != 0)
      job_kind(p, " => Refinement/Calculation of Electron Diffraction integrated intensity data");
    else
      job_kind(p, " => Global Refinement of Electron diffraction data ");
    if (job == -4) job_kind(p, " => Calculation of Electron Diffraction structure factors");
  }
  // A calculated X-ray pattern has no job-kind line, but it needs the flag as well.
  if (job == 2) setup_state.xray_flag(p) = true;
}

void list_abscissa(int p) {
  switch (pattern_control.uni(p)) {
    case 1: both(" => Abcisa variable is T.O.F. in microsecs"); break;
    case 2: both(" => Abcisa variable is Energy in Kev"); break;
    case 3: both(" => Abcisa variable is Q in recipr. Angstr"); break;
    case 4: both(" => Abcisa variable is S in recipr. Angstr"); break;
    // For other codes, such as 0, no line is written.
    default: break;
  }
}

// An unknown code gives an empty text, which list_pattern_data_options takes as the sign of an
// invalid format.
std::string data_format_text(int ins) {
  switch (ins) {
    case 0: return " => Data supplied in free format for pattern:";
    case 1: return " => Data in two-axis format with counting monitors for pattern:";
    case 2: return " => Data in multidetector format for pattern:";
    case 3: return " => Data in two-axis format with header for pattern:";
    case 4:
    case -4: return " => Data from synchrotron scan for pattern:";
    case 5: return " => Data in GENERAL FORMAT for TWO AXIS instrument for pattern:";
    case 6: return " => Data in multicounter format for pattern:";
    case 7: return " => Data in multicounter format with header for pattern:";
    case 8: return " => Data in multicounter format, one file per scan, for pattern:";
    case 9: return " => UXD data from Socabim Eva-2 Software for pattern:";
    case 10: return " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:";
    case 11:
    case -11: return " => Variable time data collection (format as LHPM) for pattern:";
    case 12: return " => Data read from GSAS file for pattern:";
    default: return {};
  }
}

// Background points of pattern p: |Nba| when the background is given as
// points, else 0.
int background_point_count(int p) {
  // Numbers from -5 to 1 stand for other kinds of background. So 4 gives 4 points, -8 gives 8, and
  // -3 or 1 gives 0.
  const int nba = signed_nba(p);
  if (nba >= 2 || nba <= -6) return std::abs(nba);
  return 0;
}

}  // namespace

// Reads the corrections file of pattern p. The first record is skipped as a heading. With cor = 1,
// pairs of values follow, one pair per record; with cor = 2, a record with kind, mode and count
// comes first and then the coefficients. Both forms end up in corr_x_at and corr_y_at, which
// apply_correction_function later reads as coefficients and deviations for kind 2.
void read_intensity_corrections(int p) {
  const int cor = pattern_control.cor(p);
  open_run_file(21, p, 0);
  if (io_error) stop_warning_box(io_error_message, 1);
  const std::string name = rt::unit_file_name(cor_unit);
  std::string record;
  int n = 0;
  // An empty file fails this first read and leaves the count at 0.
  if (rt::read_record(cor_unit, record) == 0) {
    if (cor == 1) {
      // Stops at the end of the file or when the table is full; records beyond nprc are not read.
      while (n < limits::nprc) {
        if (rt::read_record(cor_unit, record) != 0) break;
        float a = 0.0f, b = 0.0f;
        // Before the increment n is the number of pairs already stored, so the failing record is n
        // + 2: the heading is 1 and the first pair 2.
        if (rt::list_read(record, rt::InList(&a, &b)) > 0) corrections_read_failure(p, name, n + 2);
        ++n;
        pattern_control.corr_x_at(n, p) = a;
        pattern_control.corr_y_at(n, p) = b;
      }
    } else if (cor == 2) {
      std::int32_t kind = 0, sub = 0, count = 0;
      if (rt::list_read(cor_unit, rt::InList(&kind, &sub, &count)) != 0) corrections_read_failure(p, name, 2);
      // The count must be checked before it is used, since the read below writes directly into
      // arrays of nprc places.
      if (count < 0 || count > limits::nprc) corrections_read_failure(p, name, 2);
      pattern_control.corr_kind(p) = kind;
      pattern_control.corr_mode(p) = sub;
      if (kind == 1 || kind == 2) {
        // Cleared over the full length, so that places beyond count hold zero and not the values
        // of an earlier reading.
        for (int i = 1; i <= limits::nprc; ++i)
          pattern_control.corr_x_at(i, p) = pattern_control.corr_y_at(i, p) = 0.0f;
        rt::InList items;
        for (int i = 1; i <= count; ++i) {
          items.add(&pattern_control.corr_x_at(i, p));
          // Kind 2 alternates coefficient and deviation: count = 2 reads c1, s1, c2, s2. Kind 1
          // has coefficients alone and leaves the deviations at zero.
          if (kind == 2) items.add(&pattern_control.corr_y_at(i, p));
        }
        // With a count of 0 there is nothing to read, so a missing coefficient record is no error
        // then.
        if (count > 0 && rt::list_read(cor_unit, items) != 0) corrections_read_failure(p, name, 3);
        n = count;
      }
    }
  }
  setup_state.corrections_count(p) = n;
  setup_state.corrections_file(p) = name;
  rt::close_unit(cor_unit);
}

// Writes the conditions of one pattern and sets its flags on the way. Later lines depend on
// earlier ones: the X-ray flag is cleared first, set by list_job_kind or by the calculation line,
// and then tested for the geometry lines.
void list_pattern_conditions(int p) {
  const int nba = signed_nba(p);
  const int abs_nba = std::abs(nba);
  const int marker = control_file_head.nba_sign(p);
  // True for |nba| = 1 with marker 1 and for |nba| = 2 or 3 with marker -1.
  // list_background_points_and_regions then leaves out its table of points.
  setup_state.background_from_file(p) =
      (abs_nba == 1 && marker == 1) || ((abs_nba == 2 || abs_nba == 3) && marker == -1);
  setup_state.xray_flag(p) = false;
  put(out, "(/a,i3/)", rt::OutList(" ==> CONDITIONS OF THIS RUN FOR PATTERN No.:", p));
  put(sum, "(/a,i3/)", rt::OutList(" ==> CONDITIONS OF THIS RUN FOR PATTERN No.:", p));
  list_job_kind(p);
  if (pattern_control.cor(p) != 0) list_corrections_file_line(p);
  // In a run on integrated intensities the remaining lines, which describe powder patterns, do not
  // apply.
  if (run_control.cry != 0) return;
  const int job = pattern_control.job(p);
  if (job == 2) list_xray_calculation_line(p);
  if (setup_state.xray_flag(p)) list_geometry_lines(p);
  list_abscissa(p);
  if (std::abs(job) == 3) list_neutron_calculation_line(p);
  if (std::abs(job) >= 5) stop_warning_box(" Invalid JOBTYP ", 1);
  list_pattern_title_and_counts(p);
  // A pattern of integrated intensities within a powder run gets its title and weights, but has no
  // asymmetry, background or profile function to describe.
  if (integrated(p)) return;
  list_asymmetry_line(p);
  list_background_kind(p);
  describe_profile_function(p);
}

void list_pattern_data_options(int p) {
  const int ins = control_file_head.ins(p);
  const std::string text = data_format_text(ins);
  if (text.empty()) {
    put(sum, "(/a,i3)", rt::OutList(" => Invalid instr parameter for pattern:", p));
  } else {
    put(out, "(/a,i3)", rt::OutList(text, p));
    put(sum, "(/a,i3)", rt::OutList(text, p));
  }
  // A merged list needs several phases. With one phase the option is cleared in the state itself,
  // so later stages do not see it either.
  if (run_control.nph == 1) pattern_control.ls3(p) = 0;
  if (pattern_control.ls3(p) != 0) line(out, " => Print merged reflection list");
  if (pattern_control.ls2(p) == 1) line(out, " => Print corrected data");
  if (std::abs(pattern_control.ls2(p)) == 4) line(out, " => Plot pattern at each cycle");
  if (control_file_head.ana(p) == 1) line(sum, " => Analysis of refinement at the end");
  // Codes below 1 have wavelengths to list; all others get the type of absorption correction
  // instead.
  if (pattern_control.uni(p) < 1) {
    list_radiation_lines(p);
  } else {
    put(out, "(a,i2)", rt::OutList(" => Absorption correction type:", pattern_control.iabscor(p)));
    put(sum, "(a,i2)", rt::OutList(" => Absorption correction type:", pattern_control.iabscor(p)));
  }
  put(out, "(a,f8.2)", rt::OutList(" => Base of peaks: 2.0*HW*", pattern_control.wdt(p)));
  put(sum, "(a,f8.2)", rt::OutList(" => Base of peaks: 2.0*HW*", pattern_control.wdt(p)));
}

// Lists the cycles and relaxation factors, and first sets the cycles to 1 where repeating makes no
// sense. A single calculated pattern is enough: with jobs 0 and 2 in one run, the whole run gets
// one cycle.
void list_cycles() {
  bool force = false;
  for (int p = 1; p <= run_dimensions.npatt; ++p) {
    const int job = std::abs(pattern_control.job(p));
    if (job != 0 && job != 1 && job != 4) force = true;
  }
  // The random and annealing searches do their own iterations, so they too run with one refinement
  // cycle.
  if (run_control.cry >= 2 && run_dimensions.npatt >= 1) force = true;
  if (force) run_control.ncy = 1;
  put(out, "(/a,i4)", rt::OutList(" => Number of cycles: ", run_control.ncy));
  put(out, "(a,a,f5.2)", rt::OutList(" => Relaxation factors ==>", "    for coordinates: ", run_control.r_at));
  put(out, "(a,f5.2)", rt::OutList(" => for anisotropic temperature factors: ", run_control.r_an));
  if (run_control.cry == 0) {
    put(out, "(a,f5.2)", rt::OutList(" => for halfwidth/strain/size parameters: ", run_control.r_pr));
    put(out, "(a,f5.2)", rt::OutList(" => for lattice constants and propagation vectors: ", run_control.r_gl));
  }
  // The searches do not converge by shifts, so the convergence value is not listed for them.
  if (std::abs(run_control.cry) < 2)
    put(out, "(a,f6.1)", rt::OutList(" => EPS-value for convergence: ", run_control.eps));
}

void list_low_angle_scale(int p) {
  if (integrated(p) || !setup_state.xray_flag(p)) return;
  const float t0 = pattern_control.sent0(p);
  const int ilo = pattern_control.ilo(p);
  if (t0 > 0.0f && (ilo == 0 || ilo == 3 || ilo == -1))
    put(out, "(a,f8.2)", rt::OutList(" => Low angle scale factor multiplied by sin(theta)/sin(t0), where t0=", t0));
}

void list_background_points_and_regions(int p) {
  const int npoints = background_point_count(p);
  // Points that come from a file are not in the parameter table, hence no table for them.
  if (npoints > 0 && !setup_state.background_from_file(p)) {
    line(out, " => Background ==> ");
    line(out, "    Position   Intensity");
    // Point i has its height and code in pattern slot 13 + i, and its position in bkg_pos.
    for (int i = 1; i <= npoints; ++i)
      put(out, "(3f12.2)",
          rt::OutList(control_file_head.bkg_pos(i, p), pattern_parameters.value(13 + i, p),
                      pattern_parameters.code(13 + i, p)));
    line(out, " ");
  }
  const int nex = pattern_control.nex(p);
  if (nex < 1) return;
  // A background point inside an excluded region has no data around it to determine its height, so
  // its refinement is switched off below.
  if (control_file_head.background_refined(p) && npoints > 0) {
    for (int i = 1; i <= npoints; ++i) {
      const float pos = control_file_head.bkg_pos(i, p);
      for (int r = 1; r <= nex; ++r) {
        // Both ends count as inside: with a region from 20 to 30, points at 20, 25 and 30 are all
        // fixed.
        if (pos >= control_file_head.exc_low(r, p) && pos <= control_file_head.exc_high(r, p)) {
          // Code 0 means not refined; the height itself is kept and still used as a fixed value.
          pattern_parameters.code(13 + i, p) = 0.0f;
          put(out, "(a,f12.2,a,f12.2)",
              rt::OutList(" => Background height fixed to", pattern_parameters.value(13 + i, p),
                          " at point (in excluded region): ", pos));
        }
      }
    }
  }
  put(out, "(/a,i3)", rt::OutList(" => Excluded regions for Pattern#", p));
  line(out, "    From     to");
  for (int r = 1; r <= nex; ++r)
    put(out, "(2f12.4)", rt::OutList(control_file_head.exc_low(r, p), control_file_head.exc_high(r, p)));
}

void list_varied_count() {
  put(out, "(a,i5)", rt::OutList(" => Number of Least-Squares parameters varied: ", run_control.nref_par));
}

// Makes the abscissa of a pattern that is calculated without data, from the first angle, the step
// and the last angle.
void generate_calculation_points(int p) {
  const float thmin = pattern_control.thmin(p), step = pattern_control.step(p), thmax = pattern_control.thmax(p);
  // The number of steps is rounded to the nearest whole number and one is added for the first
  // point: 10 to 20 in steps of 0.5 gives floor(21.5) = 21 points. A step of 0 would divide by
  // zero and gives one point.
  const double count = step != 0.0f ? std::floor((thmax - thmin) / step + 1.5f) : 1.0;
  // A count beyond the arrays is reported by the point check.
  const int npts = count < 1.0 ? 1 : (count > 2.0e9 ? 2000000000 : static_cast<int>(count));
  pattern_input.npts(p) = npts;
  pattern_input.const_step(p) = 1;
  // The full count stays in npts for check_point_count, while the filling stops at the rows there
  // are. If the array is not allocated, nothing is written.
  const int stored = std::min(npts, txv.allocated() ? txv.rows() : 0);
  // Each point is computed from its index and not by adding the step repeatedly, so rounding
  // errors do not pile up along the pattern.
  for (int i = 1; i <= stored; ++i) txv(i, p) = static_cast<float>(i - 1) * step + thmin;
}

void check_point_count(int p) {
  const int npts = pattern_input.npts(p);
  const int maxpoint = run_dimensions.maxpoint;
  if (npts <= maxpoint) return;
  line(out, " => Program can handle only" + int_field(5, maxpoint) + " points");
  line(out, "     " + int_field(5, npts) + " points were input");
  window_message_writer(" Too many data points NPTS>MaxPOINT!");
  stop_warning_box(" Too many data points ", 1);
}

// Takes one pattern from its global parameters to its points: it lists the parameters, generates
// or reads the points, finds their range and checks their number. list_pattern_conditions has to
// run first, as the flags it sets are used on the way.
void set_up_pattern_points(int p) {
  line(out, " ");
  line(out, " =>--------------------------->");
  put(out, "(a,i3)", rt::OutList(" =>------->  PATTERN number:", p));
  line(out, " =>--------------------------->");
  // Code 10 marks integrated intensities, which have a set-up of their own and no profile points.
  if (pattern_control.uni(p) == 10) {
    list_integrated_intensity_setup(p);
    return;
  }
  line(out, " => Global parameters and codes ==>");
  put(out, "(a,2f10.4)",
      rt::OutList(" => Zero-point: ", pattern_parameters.value(1, p), pattern_parameters.code(1, p)));
  const float lambda = pattern_parameters.value(9, p), lambda_code = pattern_parameters.code(9, p);
  // The refined wavelength replaces the stored one when it has a code, is not practically zero,
  // and the abscissa code is 0.
  if (lambda_code > 0.5f && lambda > 0.01f && pattern_control.uni(p) == 0) {
    // the doublet moves as a whole: Lambda2 keeps its ratio to Lambda1
    float& l1 = pattern_control.lambda1(p);
    float& l2 = pattern_control.lambda2(p);
    // Must come before l1 is overwritten, since it needs the old ratio. With l1 = 1.5, l2 = 1.53
    // and a refined 1.6, l2 becomes 1.6 * 1.02 = 1.632. Without an old l1 both lines get the same
    // wavelength.
    l2 = l1 > 0.0f ? lambda * (l2 / l1) : lambda;
    l1 = lambda;
    line(sum, " => Wavelength is refined");
    put(out, "(a,f9.6,f8.2)", rt::OutList(" => Refined Wavelength: ", lambda, lambda_code));
  }
  const int more = pattern_blocks.more(p);
  if (more == 1 || more == 3) {
    // Called before the listing, so that a refused code stops the run and is not shown as
    // accepted.
    refuse_microabsorption_codes(p);
    list_microabsorption(p);
  }
  list_background_coefficients(p);
  const int uni = pattern_control.uni(p);
  if (uni == 1 || uni == 2) {
    list_tof_constants(p);
  } else {
    // Slots 2 and 3 hold different quantities depending on this flag: the two components of the
    // displacement, or displacement and transparency. The flag changes the texts, not the values.
    if (setup_state.displacement_components(p)) {
      put(out, "(a,2f8.2)",
          rt::OutList(" => Perpendicular Displacement parameter and code: ", pattern_parameters.value(2, p),
                      pattern_parameters.code(2, p)));
      put(out, "(a,2f8.2)",
          rt::OutList(" => Parallel      Displacement parameter and code: ", pattern_parameters.value(3, p),
                      pattern_parameters.code(3, p)));
    } else {
      put(out, "(a,2f8.2)",
          rt::OutList(" => Displacement peak-shift parameter and code: ", pattern_parameters.value(2, p),
                      pattern_parameters.code(2, p)));
      put(out, "(a,2f8.2)",
          rt::OutList(" => Transparency peak-shift parameter and code: ", pattern_parameters.value(3, p),
                      pattern_parameters.code(3, p)));
    }
  }
  const int job = std::abs(pattern_control.job(p));
  // Jobs of size 2, 3 and from 5 up are calculated on generated points; 0, 1 and 4 need measured
  // data.
  if (job >= 2 && job != 4) {
    generate_calculation_points(p);
  } else {
    read_and_correct_pattern_data(p);
    // Comes after the reading because the intensity correction changes the variances too; the
    // variances adjusted here are already the corrected ones.
    adjust_variances(p);
    list_point_reduction_and_ranges(p);
  }
  // The abscissa limits of the points held (the range stage may narrow them).
  const int held = std::min(pattern_input.npts(p), txv.allocated() ? txv.rows() : 0);
  if (held >= 1) {
    float lo = txv(1, p), hi = txv(1, p);
    // All points are compared instead of taking the first and the last, so the range is right in
    // whatever order they are stored.
    for (int i = 2; i <= held; ++i) {
      lo = std::min(lo, txv(i, p));
      hi = std::max(hi, txv(i, p));
    }
    setup_state.x_min(p) = lo;
    setup_state.x_max(p) = hi;
  }
  // The stage itself knows whether the run was given a temperature file.
  read_sample_temperature(p);
  check_point_count(p);
  // The background number -2 calls for the Fourier filter, whose size is checked once the final
  // number of points is known.
  if (signed_nba(p) == -2) check_fourier_filter_size(p);
}

}  // namespace tessaro
