// The column layouts of the profile file (Prf = 3 and Prf = -3): the
// header, the counts, propagation vectors and excluded regions, the
// headings line that tells the two apart, the profile lines and the
// reflections (on lines of their own after the profile, or in further
// columns of the first profile lines), the phase of each reflection from
// the ordinate of its tick mark.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <cstdlib>
#include <vector>

#include "curvix/model/files/file_readers_layouts.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/number_text.h"

namespace crv::prf_detail {

namespace {

// Number of values of a header line: blanks separate values (tabs do not).
int header_values(const std::string& line2) {
  const std::string s(rt::trim(line2.substr(std::min(line2.find_first_not_of(' '), line2.size()))));
  int count = 0;
  // Counts each step from a blank to a non-blank and adds one for the first value, so a run of
  // several blanks separates only once: "2  100 1.5" gives 3.
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] != ' ' && s[i - 1] == ' ') ++count;
  return s.empty() ? 0 : count + 1;
}

// Phase of a tick ordinate among the rows 0, -s, -2s, ...: the exact row,
// else the nearest one (counted).
// True when the five fields of a profile point (F12.4 and four F8.0 behind
// a separator) each hold a number, or nothing: the formatted read takes a
// field of ".", "-." or "--1" as 0.
bool point_fields_are_numbers(std::string_view line) {
  // Start and width of each field as laid out by "(f12.4,4(1x,f8.0))": 12 characters, then four
  // times one skipped and 8 read. The table has to change together with that format. A line that
  // ends early has no further fields to check.
  for (const auto [from, width] : {std::pair{0, 12}, {13, 8}, {22, 8}, {31, 8}, {40, 8}}) {
    if (static_cast<std::size_t>(from) >= line.size()) break;
    std::string_view f = line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(width));
    const std::size_t a = f.find_first_not_of(" \t");
    if (a == std::string_view::npos) continue;
    f = f.substr(a, f.find_last_not_of(" \t") - a + 1);
    if (!rt::is_number_word(f)) return false;
  }
  return true;
}

// With s = 50 and three phases the rows are 0, -50 and -100. An ordinate of -120 matches none,
// lies 120, 70 and 20 away, and so gets phase 3 and raises unmatched by one.
int phase_of_tick(int ordinate, int s, int nphases, int& unmatched) {
  for (int p = 1; p <= nphases; ++p)
    if (-(p - 1) * s == ordinate) return p;
  ++unmatched;
  int best = 1;
  long long distance = -1;
  for (int p = 1; p <= nphases; ++p) {
    const long long d = std::llabs(static_cast<long long>(ordinate) + static_cast<long long>(p - 1) * s);
    // The strict comparison gives a tie to the lower phase.
    if (distance < 0 || d < distance) {
      distance = d;
      best = p;
    }
  }
  return best;
}

}  // namespace

// Reads header, counts, vectors, excluded regions and headings in that order, then the profile in
// one of two shapes. Phases are assigned last, because the spacing of the tick rows depends on the
// highest point of the whole profile.
void read_columns(LineCursor& in, const std::string& line2, Diffraction_Pattern& pat, Profile_Info& info,
                  bool& error, std::string& message) {
  const int values = header_values(line2);
  // The count is one more than the numbers taken from the line: 8 means seven numbers are read, 9
  // means the time-of-flight switch is read as well.
  if (values != 8 && values != 9) {
    message = "Error in number of columns";
    return;
  }
  int nphases = 0, npts = 0, tof_switch = 0;
  float lambda1 = 0, lambda2 = 0, zero = 0, cosc = 0, sinc = 0;
  rt::InList header(&nphases, &npts, &lambda1, &lambda2, &zero, &cosc, &sinc);
  int status = 0;
  if (values == 9) {
    header.add(&tof_switch);
    status = rt::read_formatted(line2, "(i3,i7,5f12.5,i5)", header);
  } else {
    status = rt::read_formatted(line2, "(i3,i7,5f12.5)", header);
  }
  if (status != 0 || !rt::all_finite(header)) {
    message = values == 9 ? "Error reading (col=8): nphases,npts,lambda1,lambda2, glb1, ..."
                          : "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ...";
    return;
  }
  if (nphases > max_prf_phases) {
    message = too_many_phases(nphases, 2);
    return;
  }
  info.nphases = std::max(nphases, 0);
  // The longer header states time of flight by its switch. The shorter one has none, so a cosc
  // above 10 is taken as the sign of it.
  const bool tof = (values == 9 && tof_switch == 1) || (values == 8 && cosc > 10.0f);
  if (tof) {
    pat.scat_var = "TOF";
    // For time of flight these two header values are stored in place of the wavelengths, and
    // prf_shift then leaves them out of the correction.
    pat.wavelengths[0] = cosc;
    pat.wavelengths[1] = sinc;
  } else {
    pat.scat_var = "2theta";
    pat.wavelengths[0] = lambda1;
    pat.wavelengths[1] = lambda2;
  }
  if (npts < 1) {
    message = "ERROR Format Special: npts <= 0";
    return;
  }
  allocate_points(pat, npts, true);

  std::array<int, max_prf_phases> nrefl_of{}, nvk_of{};
  int nexcl = 0;
  {
    const int first = std::min(info.nphases, 8);
    rt::InList counts;
    for (int p = 0; p < first; ++p) counts.add(&nrefl_of[p]);
    // Beyond 8 phases the first read takes eight counts of each kind, and the rest follow in a
    // second read. The number of excluded regions comes last in whichever read is the final one;
    // with no phases it is the only value.
    if (info.nphases > 8) {
      for (int p = 0; p < 8; ++p) counts.add(&nvk_of[p]);
    } else {
      for (int p = 0; p < first; ++p) counts.add(&nvk_of[p]);
      counts.add(&nexcl);
    }
    status = in.free(counts);
    if (status == 0 && info.nphases > 8) {
      rt::InList more;
      for (int p = 8; p < info.nphases; ++p) more.add(&nrefl_of[p]);
      for (int p = 8; p < info.nphases; ++p) more.add(&nvk_of[p]);
      more.add(&nexcl);
      status = in.free(more);
    }
    if (status != 0) {
      message = "Error reading: ic, nvk";
      return;
    }
  }
  if (nexcl > max_excl_regions) {
    message = too_many_regions(nexcl, in.line());
    return;
  }
  int nrefl = 0, nvk_sum = 0;
  for (int p = 0; p < info.nphases; ++p) {
    // Negative counts are refused here, whereas read_classic takes them as 0.
    if (nrefl_of[p] < 0 || nvk_of[p] < 0) {
      message = "Error reading: ic, nvk";
      return;
    }
    nrefl += nrefl_of[p];
    nvk_sum += nvk_of[p];
  }
  allocate_vectors(info, nvk_of.data());
  info.nrefl = nrefl;
  // One slot more than there are reflections, so that these lists are indexed from 1 like the
  // arrays of the profile record; slot 0 stays idle.
  std::vector<int> ordinate(static_cast<std::size_t>(nrefl) + 1), hh(ordinate.size()), kk(ordinate.size()),
      ll(ordinate.size());
  if (nrefl >= 1) allocate_reflections(info, nrefl);

  // The vectors come ahead of the excluded regions in this layout, the reverse of the classic one.
  if (nvk_sum != 0 && !read_vectors(in, info)) {
    message = "Error reading propagation vectors";
    return;
  }
  info.nexcl = std::max(nexcl, 0);
  for (int r = 0; r < info.nexcl; ++r) {
    if (in.formatted("(2f14.5)", rt::InList(&info.excl_min[r], &info.excl_max[r])) != 0) {
      message = "Error reading excluded regions";
      return;
    }
    // The bounds get the same correction as the abscissae, as ymax_kept requires.
    info.excl_min[r] -= prf_shift(info.excl_min[r], zero, cosc, sinc, tof);
    info.excl_max[r] -= prf_shift(info.excl_max[r], zero, cosc, sinc, tof);
  }

  std::string headings;
  if (!in.text(headings)) {
    message = "Error reading headings of columns";
    return;
  }
  const std::size_t length = rt::trim(headings).size();
  // The trimmed length of the headings line is what tells the layouts apart: 46 for reflections on
  // lines of their own, 52 for reflections beside the points.
  if (length != 46 && length != 52) {
    message = std::string("Error! Prf is not => Prf=+3 or Prf=-3!") + '\r' + "Line read: " +
              std::string(rt::trim(headings));
    return;
  }
  const bool merged = length == 52;
  // In the merged shape reflection i shares the line of point i, so surplus reflections would have
  // no line to stand on.
  if (merged && nrefl > npts) {
    message = "A Prf=-3 file cannot hold more reflections (" + std::to_string(nrefl) + ") than points (" +
              std::to_string(npts) + "), line 2";
    return;
  }
  float difference = 0;
  auto correct = [&](float& x) { x -= prf_shift(x, zero, cosc, sinc, tof); };
  if (!merged) {
    for (int i = 1; i <= npts; ++i) {
      // The difference column is read only to get past it; each line overwrites the last value.
      // The field check also runs on the raw line, since a successful read does not prove that the
      // fields held numbers.
      if (in.formatted("(f12.4,4(1x,f8.0))", rt::InList(&pat.x(i), &pat.y(i), &pat.ycalc(i), &difference,
                                                         &pat.bgr(i))) != 0 ||
          !point_fields_are_numbers(in.last())) {
        message = "Error reading profile for Prf=+3";
        return;
      }
      correct(pat.x(i));
    }
    for (int r = 1; r <= nrefl; ++r) {
      // Begins after the last point line. The 37 skipped characters are the columns a point would
      // use for its other values.
      if (in.formatted("(f12.4,37x,i8,2x,3i3,2x,i3)", rt::InList(&info.refl_pos(r), &ordinate[r], &hh[r], &kk[r],
                                                                  &ll[r], &info.ivk(r))) != 0) {
        message = "Error reading reflections for Prf=+3";
        return;
      }
      correct(info.refl_pos(r));
    }
  } else {
    for (int i = 1; i <= npts; ++i) {
      rt::InList items(&pat.x(i), &pat.y(i), &pat.ycalc(i), &difference, &pat.bgr(i));
      int st = 0;
      // Only the first nrefl lines carry the extra columns; later ones are read with the short
      // format.
      if (i <= nrefl) {
        items.add(&info.refl_pos(i));
        items.add(&ordinate[i]);
        items.add(&hh[i]);
        items.add(&kk[i]);
        items.add(&ll[i]);
        items.add(&info.ivk(i));
        st = in.formatted("(f12.4,4(1x,f8.0),1x,f12.4,1x,i8,2x,3i3,2x,i3)", items);
      } else {
        st = in.formatted("(f12.4,4(1x,f8.0))", items);
      }
      if (st != 0 || !point_fields_are_numbers(in.last())) {
        message = "Error reading profile for Prf=-3";
        return;
      }
      if (i <= nrefl) correct(info.refl_pos(i));
      correct(pat.x(i));
    }
  }

  // The spacing of the tick rows is a sixteenth of the highest value, cut to a whole number: 16500
  // gives 1031, so phase 2 lies at -1031. Excluded points count here, although they do not count
  // for pat.ymax below.
  const int s = static_cast<int>(ymax_all(pat) / 16.0f);
  int unmatched = 0;
  for (int r = 1; r <= nrefl; ++r) {
    const int p = phase_of_tick(ordinate[r], s, info.nphases, unmatched);
    // The phase found from the tick enters the code and the label as well, so all three agree.
    info.iphase(r) = p;
    info.hkl_code(r) = prf_reflection_code(p, hh[r], kk[r], ll[r]);
    info.refl_label(r) = prf_reflection_label(hh[r], kk[r], ll[r], p, info.ivk(r), info);
  }
  prf_unmatched_ticks = unmatched;
  error = false;
  // Taken from the first and last points as they stand, without a search.
  pat.xmin = pat.x(1);
  pat.xmax = pat.x(npts);
  // Needs the shifted abscissae and region bounds, both complete by now.
  pat.ymax = ymax_kept(pat, info);
  limits_ymin(pat);
}

}  // namespace crv::prf_detail
