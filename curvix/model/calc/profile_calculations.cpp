// Sum, average and difference of profiles, the efficiency correction, the
// shifts and factors of chosen profiles and the appending of result
// profiles.
#include "curvix/model/calc/profile_calculations.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "curvix/model/files/io_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace crv {

namespace {

std::string_view type_of(int k) { return profiles_info(k).prof_type.trimmed(); }

// The number of x values of a profile (its allocated x array).
int x_count(int k) { return profiles(k).x.size(); }

// The leading true marks the outcome as an error; completed operations return false there,
// sometimes still with a message.
Calc_Outcome refused(std::string message) { return {true, std::move(message)}; }

// The variances of q added to those of p, point by point.
void add_variances(Diffraction_Pattern& p, const Diffraction_Pattern& q) {
  for (int i = 1; i <= std::min(p.variance.size(), q.variance.size()); ++i) p.variance(i) += q.variance(i);
}

}  // namespace

// Copies profile base into the slot after the last one and returns its number, or 0 when the table
// is full, which callers must test before using the result. The slot is cleared first so nothing
// from an earlier use remains, and nperfiles goes up only once both copies are made.
int append_profile_copy(int base) {
  if (nperfiles >= max_profiles) return 0;
  const int n = nperfiles + 1;
  clear_diffraction_pattern(profiles(n));
  clear_profile_info(profiles_info(n));
  copy_diffraction_pattern(profiles(base), profiles(n));
  copy_profile_info(profiles_info(base), profiles_info(n));
  nperfiles = n;
  return n;
}

// Rescans y after its values have changed. With an empty y the starting extremes stay, leaving
// ymin above ymax.
void set_y_limits(Diffraction_Pattern& p) {
  p.ymin = std::numeric_limits<float>::max();
  p.ymax = -std::numeric_limits<float>::max();
  for (int i = 1; i <= p.y.size(); ++i) {
    p.ymin = std::min(p.ymin, p.y(i));
    p.ymax = std::max(p.ymax, p.y(i));
  }
}

bool refinement_profile(int k) { return type_of(k) == "PRF" || type_of(k) == "MONO"; }

// Mode 1 gives the average, any other mode the sum. Every check comes before the copy, so a
// refusal leaves the profile table untouched. The numbers in s are used as given, and one listed
// twice counts twice.
Calc_Outcome sum_profiles(int mode, const std::vector<int>& s) {
  if (s.empty()) return refused("ERROR: No profile selected to make sum/average");
  if (s.size() == 1) return refused("ERROR: Only one profile selected to make sum/average");
  const int s1 = s[0];
  // Equal counts must be established first, because the next loop indexes every profile up to the
  // count of the first.
  for (std::size_t j = 1; j < s.size(); ++j)
    if (x_count(s[j]) != x_count(s1)) return refused("ERROR: The X step size of selected profiles are not equal");
  // The positions must be exactly equal; there is no tolerance for rounding.
  for (std::size_t j = 1; j < s.size(); ++j)
    for (int i = 1; i <= x_count(s1); ++i)
      if (profiles(s[j]).x(i) != profiles(s1).x(i))
        return refused("ERROR: The points of selected profiles are at different positions ");
  const int r = append_profile_copy(s1);
  if (r == 0) return refused(full_table_message);
  Diffraction_Pattern& p = profiles(r);
  const int n = p.y.size();
  // The variances add up (the average's divided by k^2) when every
  // profile summed holds them.
  const bool variances = std::all_of(s.begin(), s.end(), [](int k) { return holds_variance(profiles(k)); });
  // The copy brought along the variances of the first profile, which alone would not describe the
  // sum.
  if (!variances) release_variance(p);
  // Starts at the second entry, since the copy already holds the values of the first.
  for (std::size_t j = 1; j < s.size(); ++j) {
    const Diffraction_Pattern& q = profiles(s[j]);
    for (int i = 1; i <= std::min(n, q.y.size()); ++i) p.y(i) += q.y(i);
    if (variances) add_variances(p, q);
  }
  // For two points of 10 and 14 with variances equal to their values, the sum is 24 with variance
  // 24; the average is 12 with variance 24 / 4 = 6.
  if (mode == 1) {
    const float k = static_cast<float>(s.size());
    for (int i = 1; i <= n; ++i) p.y(i) /= k;
    scale_variance(p, 1.0f / k);
  }
  set_y_limits(p);
  profiles_info(r).prof_type = mode == 1 ? "AVER" : "SUMM";
  p.title = mode == 1 ? "Average of profiles " : "Summation of profiles ";
  profiles_info(r).filename = mode == 1 ? "<Average>" : "<summation>";
  return {false, {}};
}

// Appends a minus b as a new profile; the order matters, and both sources stay unchanged.
Calc_Outcome difference_profiles(int a, int b) {
  if (a < 1 || b < 1 || a > nperfiles || b > nperfiles) return refused("ERROR: No profile selected");
  if (refinement_profile(a) || refinement_profile(b))
    return refused("Difference operation in PRF file is not permitted");
  if (x_count(a) != x_count(b)) return refused("Size of selected profiles must be the same");
  for (int i = 1; i <= x_count(a); ++i)
    if (profiles(a).x(i) != profiles(b).x(i)) return refused("X arrays of each profiles are diferents");
  const std::string title = "Difference of profiles: " + std::string(profiles_info(a).filename.trimmed()) + " - " +
                            std::string(profiles_info(b).filename.trimmed());
  const int r = append_profile_copy(a);
  if (r == 0) return refused(full_table_message);
  Diffraction_Pattern& p = profiles(r);
  const Diffraction_Pattern& q = profiles(b);
  for (int j = 1; j <= std::min(p.y.size(), q.y.size()); ++j) p.y(j) -= q.y(j);
  // The variance of a difference is the sum of the two.
  if (holds_variance(p) && holds_variance(q)) add_variances(p, q);
  else
    release_variance(p);
  set_y_limits(p);
  profiles_info(r).prof_type = "DIFF";
  p.title = title;
  profiles_info(r).filename = "<difference>";
  return {false, {}};
}

// Sets n to the largest point count among the loaded profiles. With no profile loaded n is 0 and
// that is not an error.
Calc_Outcome efficiency_points(int& n) {
  n = 0;
  for (int p = 1; p <= nperfiles; ++p) n = std::max(n, profiles(p).npts);
  if (nperfiles >= 1 && n == 0) return refused("ERROR zero points in profiles!");
  return {false, {}};
}

// Applies shifts and efficiencies by point number to every loaded profile, changing them in place,
// so a second call corrects them again.
Calc_Outcome apply_efficiency_file(std::string_view chosen, int n) {
  const std::string name(chosen.substr(0, 256));
  std::ifstream in(name);
  if (!std::filesystem::is_regular_file(name) || !in) return refused("ERROR opening the file " + std::string(rt::trim(name)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  in.close();
  // Points the file does not mention keep shift 0 and efficiency 1, which leaves them unchanged.
  rt::Array1<float> shift(n, 0.0f), eff(n, 1.0f);
  rt::io_detail::SpanSource source(lines);
  int skipped = 0;
  // At most n records are read, skipped ones included. The first unreadable or non-finite record
  // ends the reading, and what came before it is still applied. For a repeated point number the
  // last record wins.
  for (int r = 1; r <= n; ++r) {
    int32_t k = 0;
    float s = 0.0f, e = 0.0f;
    const rt::InList items(&k, &s, &e);
    if (rt::io_detail::list_input(source, items) != 0 || !rt::all_finite(items)) break;
    // A point outside the profiles is not stored.
    if (k < 1 || k > n) {
      ++skipped;
      continue;
    }
    shift(k) = s;
    eff(k) = e;
  }
  // Zero, negative and tiny efficiencies become 1, so the division below cannot blow up.
  for (int j = 1; j <= n; ++j)
    if (eff(j) < 1.0e-4f) eff(j) = 1.0f;
  for (int p = 1; p <= nperfiles; ++p) {
    Diffraction_Pattern& d = profiles(p);
    for (int j = 1; j <= std::min({d.npts, d.x.size(), d.y.size()}); ++j) {
      // An efficiency of 0.5 turns y = 200 with variance 200 into 400 with variance 800, as the
      // variance goes with the square of the factor.
      d.x(j) += shift(j);
      d.y(j) /= eff(j);
      if (d.alloc_variance && j <= d.variance.size()) d.variance(j) /= eff(j) * eff(j);
    }
  }
  Calc_Outcome out{false, {}};
  // Skipped records are reported in the message while the error flag stays false.
  if (skipped > 0)
    out.message = std::to_string(skipped) + " line(s) of " + std::string(rt::trim(name)) +
                  " with a point number outside 1.." + std::to_string(n) + " passed over";
  return out;
}

bool write_efficiency_file(int count, const rt::Array1<float>& shift, const rt::Array1<float>& eff) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int k = 1; k <= count; ++k) lines.push_back(rt::fmt("(i5,2f14.5)", k, shift(k), eff(k)));
  return write_lines_replacing("curvix.eff", lines);
}

// Finds the factor that brings the maximum to target: 1000 over a ymax of 250 gives 4. When ymax
// is zero or the quotient is not finite, factor is 1 and the result false.
bool normalising_factor(int i, float target, float& factor) {
  const float ymax = profiles(i).ymax;
  const float f = ymax != 0.0f ? target / ymax : 1.0f;
  const bool finite = ymax != 0.0f && std::isfinite(f);
  factor = finite ? f : 1.0f;
  return finite;
}

void multiply_shift_profile(int i, float h, float f) {
  Diffraction_Pattern& p = profiles(i);
  for (int j = 1; j <= p.x.size(); ++j) p.x(j) += h;
  for (int j = 1; j <= p.y.size(); ++j) p.y(j) *= f;
  scale_variance(p, f);
  // A negative factor swaps the limits: 2 and 10 times -1 give -2 and -10, so they are put in
  // order again.
  const float lo = p.ymin * f, hi = p.ymax * f;
  p.ymin = std::min(lo, hi);
  p.ymax = std::max(lo, hi);
  // The running totals per profile let save_multiply_shifts write the combined effect of repeated
  // calls: shifts add, factors multiply.
  shiftsum(i) += h;
  multprod(i) *= f;
}

bool save_multiply_shifts(int rows) {
  rt::Array1<float> eff(rows, 1.0f);
  // The file holds divisors, so the reciprocal is stored: a total factor of 4 is written as 0.25.
  for (int k = 1; k <= rows; ++k) eff(k) = 1.0f / multprod(k);
  return write_efficiency_file(rows, shiftsum, eff);
}

}  // namespace crv
