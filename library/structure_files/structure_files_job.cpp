// The job description of a keyword file: title, phases, patterns with their
// kinds, wavelengths and ranges, and command lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/quotient.h"

namespace klvr_structure_files {

namespace su = klvr_string_utilities;

namespace {

constexpr float four_pi = 12.566370614359172f;
constexpr double degrees_to_radians = 0.017453292519943295;

float sind(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle) * degrees_to_radians)); }

// substr stops at the end of a short text, so a line shorter than the head compares unequal and
// nothing throws.
bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The text after the first word of the line (columns 1 to 120), left
// adjusted, in its own letter case.
std::string after_first_word(std::string_view line) {
  std::string copy(rt::sub(rt::ftext(132, line), 1, 120));
  su::cutst(copy);
  return copy;
}

// d-spacing of a time of flight t with t = c1 d + c2 d^2 (the root that
// gives t / c1 for c2 = 0, written so that a small c2 loses no digits).
float tof_to_d(float t, float c1, float c2) {
  // Worked in double, because the squares and the sum under the root would lose digits in float.
  // With c1 = 1000, c2 = 0 and t = 2000 the root is 1000, the denominator 2000 and d = 2.
  const double dt = t;
  const double d1 = c1;
  const double d2 = c2;
  // A negative c2 can make the discriminant negative for a large t; it is held at 0 so that the
  // root stays real.
  const double disc = std::max(d1 * d1 + 4.0 * d2 * dt, 0.0);
  const double denom = d1 + std::sqrt(disc);
  if (denom <= 0.0) return 0.0f;
  return static_cast<float>(2.0 * dt / denom);
}

}  // namespace

// Works in two passes: the first sorts the line numbers by keyword, the second sizes the arrays
// from those counts and fills them. A pattern line that cannot be read ends the routine with
// su::findfmt_status non-zero, before phase names and commands are filled.
void read_job_description(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                          Job_Description_Type& job) {
  job = Job_Description_Type{};
  su::init_findfmt(first_line);
  job.title = " General Job: Kelvra";
  job.n_patterns = 1;

  // Line numbers are kept in file order, so the k-th PATT_ line fills entry k of each pattern
  // array.
  std::vector<int> phase_lines;
  std::vector<int> command_lines;
  std::vector<int> pattern_lines;
  const int last = std::min(last_line, lines.size());
  for (int i = std::max(first_line, 1); i <= last; ++i) {
    const std::string line = su::u_case(rt::adjustl(rt::ftext(132, lines(i))));
    if (starts_with(line, "TITLE")) {
      job.title = rt::sub(line, 7, 120);
    } else if (starts_with(line, "NPATT")) {
      int32_t n = 1;
      if (rt::list_read(rt::sub(line, 7, 132), rt::InList(&n)) != 0) n = 1;
      job.n_patterns = n;
    } else if (starts_with(line, "PHASE_")) {
      phase_lines.push_back(i);
    } else if (starts_with(line, "CMDL")) {
      command_lines.push_back(i);
    } else if (starts_with(line, "PATT_")) {
      pattern_lines.push_back(i);
    }
  }

  // The PATT_ lines found decide the count, not the NPATT value: NPATT 3 with two PATT_ lines
  // gives 2. Without such lines the count is 1, which leaves room for the default pattern below.
  const int n_patt = pattern_lines.empty() ? 1 : static_cast<int>(pattern_lines.size());
  if (job.n_patterns != n_patt) job.n_patterns = n_patt;
  job.n_phases = phase_lines.empty() ? 1 : static_cast<int>(phase_lines.size());
  job.n_commands = static_cast<int>(command_lines.size());

  const int np = job.n_patterns;
  job.pattern_kind.resize(np);
  job.phase_name.resize(job.n_phases);
  // Zero pairs stay in the ranges that a pattern's kind does not fill.
  for (rt::Array1<Real_Pair>* a : {&job.sintl_range, &job.q_range, &job.d_range, &job.twotheta_range, &job.energy_range,
                                   &job.tof_range, &job.wavelengths})
    a->resize(np, Real_Pair{0.0f, 0.0f});
  job.intensity_ratio.resize(np, 0.0f);
  job.conversion_1.resize(np, 0.0f);
  job.conversion_2.resize(np, 0.0f);
  if (job.n_commands > 0) job.command.resize(job.n_commands);

  for (int k = 1; k <= static_cast<int>(pattern_lines.size()); ++k) {
    const int i = pattern_lines[static_cast<std::size_t>(k - 1)];
    std::string line = after_first_word(su::u_case(rt::adjustl(rt::ftext(132, lines(i)))));
    std::string fmt(132, ' ');
    su::findfmt(0, line, "9fffff", fmt);
    if (su::findfmt_status != 0) return;
    std::string kind(16, ' ');
    float r1 = 0.0f, r2 = 0.0f, r3 = 0.0f, r4 = 0.0f, r5 = 0.0f;
    const int ios = rt::read_formatted(line, rt::trim(fmt), rt::InList(&kind, &r1, &r2, &r3, &r4, &r5));
    if (ios != 0) {
      // Folds a read error of either sign into a status below -100: ios = 5 and ios = -5 both give
      // -105.
      su::findfmt_status = -100 - (ios > 0 ? ios : -ios);
      su::findfmt_err(line, 0);
      return;
    }
    job.pattern_kind(k) = kind;
    // Cut or padded to nine characters, which is why the time-of-flight key below ends in a blank.
    const std::string key = rt::ftext(9, kind);

    if (key == "XRAY_2THE" || key == "NEUT_2THE" || key == "XRAY_SXTA" || key == "NEUT_SXTA") {
      // A missing or zero first wavelength becomes 1.5405. Without a second one both are equal and
      // the ratio stays 0, whatever r3 holds.
      const float lambda1 = r1 <= 1.0e-6f ? 1.5405f : r1;
      float lambda2 = lambda1;
      float ratio = 0.0f;
      if (r2 > 1.0e-6f) {
        lambda2 = r2;
        ratio = r3;
      }
      if (r4 >= r5) r5 = 120.0f;
      job.wavelengths(k) = {lambda1, lambda2};
      job.intensity_ratio(k) = ratio;
      job.twotheta_range(k) = {r4, r5};
      job.sintl_range(k) = {sind(0.5f * r4) / lambda1, sind(0.5f * r5) / lambda2};
    } else if (key == "NEUT_TOF ") {
      const float c1 = r1 <= 1.0e-6f ? 1000.0f : r1;
      const float c2 = r2;
      // An upper limit not above the lower one is replaced: 5000 and 0 give 5000 to 10000.
      if (r3 >= r4) r4 = 2.0f * std::fabs(r3);
      job.conversion_1(k) = c1;
      job.conversion_2(k) = c2;
      job.tof_range(k) = {r3, r4};
      job.d_range(k) = {tof_to_d(r3, c1, c2), tof_to_d(r4, c1, c2)};
      // The ends swap because sin(theta)/lambda = 1/(2d): d from 5 to 10 gives 0.05 to 0.1.
      job.sintl_range(k) = {rt::quotient(0.5f, job.d_range(k)[1]), rt::quotient(0.5f, job.d_range(k)[0])};
      job.q_range(k) = {four_pi * job.sintl_range(k)[0], four_pi * job.sintl_range(k)[1]};
      // d came straight from the flight times, so the constant-wavelength step after the branches
      // is passed over.
      continue;
    } else if (key == "XRAY_ENER") {
      const float c = r1 <= 1.0e-6f ? 12.4f : r1;
      job.conversion_1(k) = c;
      job.conversion_2(k) = 0.0f;
      job.energy_range(k) = {r3, r4};
      const float emin = r3 <= 1.0e-5f ? 0.01f : r3;
      const float emax = r4 <= 1.0e-5f ? 2.0f : r4;
      job.d_range(k) = {c / emax, c / emin};
      job.sintl_range(k) = {rt::quotient(0.5f, job.d_range(k)[1]), rt::quotient(0.5f, job.d_range(k)[0])};
      job.q_range(k) = {four_pi * job.sintl_range(k)[0], four_pi * job.sintl_range(k)[1]};
      continue;
    } else {
      // An unknown kind is no error: its name is stored and its ranges stay zero.
      continue;
    }
    // Constant wavelength: Q and d from sin(theta)/lambda.
    job.q_range(k) = {four_pi * job.sintl_range(k)[0], four_pi * job.sintl_range(k)[1]};
    job.d_range(k) = {rt::quotient(0.5f, job.sintl_range(k)[1]), rt::quotient(0.5f, job.sintl_range(k)[0])};
  }

  // The same values as an XRAY_2THE line whose numbers are all zero; the upper sin(theta)/lambda
  // is 0.866 / 1.5405 = 0.562, so the smallest d is about 0.889.
  if (pattern_lines.empty()) {
    job.pattern_kind(1) = "XRAY_2THE";
    job.wavelengths(1) = {1.5405f, 1.5405f};
    job.intensity_ratio(1) = 0.0f;
    job.twotheta_range(1) = {0.0f, 120.0f};
    job.sintl_range(1) = {0.0f, sind(60.0f) / 1.5405f};
    job.q_range(1) = {four_pi * job.sintl_range(1)[0], four_pi * job.sintl_range(1)[1]};
    job.d_range(1) = {rt::quotient(0.5f, job.sintl_range(1)[1]), rt::quotient(0.5f, job.sintl_range(1)[0])};
  }

  if (phase_lines.empty()) {
    job.phase_name(1) = job.title.view();
  } else {
    // Read again from the original lines, since the upper-case copies of the first pass would lose
    // the letter case of the names.
    for (int p = 1; p <= job.n_phases; ++p)
      job.phase_name(p) =
          after_first_word(rt::adjustl(rt::ftext(132, lines(phase_lines[static_cast<std::size_t>(p - 1)]))));
  }
  for (int c = 1; c <= job.n_commands; ++c)
    job.command(c) =
        after_first_word(rt::adjustl(rt::ftext(132, lines(command_lines[static_cast<std::size_t>(c - 1)]))));
}

}  // namespace klvr_structure_files
