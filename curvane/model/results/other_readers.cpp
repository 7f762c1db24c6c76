// Other refinement programs' profile results: Jana2000/Jana2006 (.PRF,
// format 102), Rietan's IGOR text (.PAT, 103), Debvin (.GRA, 104) and XND
// (.PLG, 106, with its reflection file .hkl when there is one beside it).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane::results_detail {

namespace {

// Turns the text lines of four foreign profile formats into a Profile_Result. Observed points go
// to curve 0 and calculated ones to curve 1, curve 2 is a zeroed place for the difference, and
// curve 3 holds either reflection marks or a fourth column of the file. Each reader adds its
// points first and calls profile_slots once they are complete, because that call copies the
// abscissae. A reader returns false once an error has been reported, and the result may then be
// partly filled. Two pieces of state outlive a call or are borrowed during it: the Jana column
// layout, and current_file_name while an XND reflection file is read.
std::string adjusted(const std::string& line) { return std::string(rt::trim(rt::adjustl(line))); }
// A line shorter than the prefix simply compares unequal, since substr stops at the end of the
// line.
bool begins(std::string_view line, std::string_view with) { return line.substr(0, with.size()) == with; }

// The free-format numbers of a line; false when one does not read.
bool line_numbers(const std::string& line, std::vector<float>& v) {
  // The vector is reused from line to line, so it is emptied first. A blank line returns true with
  // no values, which is why callers that need a minimum check the size as well.
  v.clear();
  for (const std::string& w : words(line)) {
    const std::optional<float> x = number(w);
    if (!x) return false;
    v.push_back(*x);
  }
  return true;
}

// Slots 2 and 3 on the abscissae of slot 1, the difference placed later.
void profile_slots(Profile_Result& r) {
  // Must follow the last add_point: the abscissae are copied, so later points would leave curves 1
  // and 2 short.
  r.curve[1].x = r.curve[0].x;
  r.curve[2].x = r.curve[0].x;
  r.curve[2].y.assign(r.curve[0].x.size(), 0.0f);
}

void add_point(Profile_Result& r, float x, float obs, float calc) {
  // Curve 1 gets only its Y here; its X stays missing until profile_slots copies that of curve 0.
  r.curve[0].x.push_back(x);
  r.curve[0].y.push_back(obs);
  r.curve[1].y.push_back(calc);
}

void add_mark(Profile_Result& r, float x, reflection_t e) {
  // Curve 3 and refl grow together, so mark j and reflection j always belong to each other. The
  // height is a placeholder of zero.
  r.curve[3].x.push_back(x);
  r.curve[3].y.push_back(0.0f);
  r.refl.push_back(std::move(e));
}

// Returns false so that a reader can report and leave in one statement.
bool no_data(int line) {
  files_detail::refuse(std::string(rt::trim(current_file_name)) + " file contains no data !!", "");
  (void)line;
  return false;
}

}  // namespace

// ------------------------------------------------------------------ Debvin

bool read_debvin(const std::vector<std::string>& lines, Profile_Result& r) {
  // Values are taken as one stream, four to a point, and pending carries an incomplete point over
  // to the next line. Blank lines add nothing and do no harm.
  std::vector<float> pending, v;
  int first_line = 0;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (!line_numbers(lines[at], v)) return bad_line("Error reading \"X Yobs Ycalc ...\" line !", static_cast<int>(at) + 1);
    for (float x : v) {
      if (pending.empty()) first_line = static_cast<int>(at) + 1;
      pending.push_back(x);
      if (pending.size() == 4) {
        add_point(r, pending[0], pending[1], pending[2]);
        // This format has no reflection list, so curve 3 takes the fourth value of each point at
        // the same X instead of marks.
        r.curve[3].x.push_back(pending[0]);
        r.curve[3].y.push_back(pending[3]);
        pending.clear();
      }
    }
  }
  if (!pending.empty())
    return bad_line("! The file ends in the middle of a point begun", first_line);
  if (r.curve[0].x.empty()) return no_data(0);
  profile_slots(r);
  return true;
}

// --------------------------------------------------------------------- XND

namespace {

// The reflection file of an XND profile: two header lines, then one
// reflection a line in fixed columns.
bool read_xnd_hkl(const std::string& name, Profile_Result& r) {
  if (!files_detail::open_data_file(name)) return false;
  const std::string profile = current_file_name;
  current_file_name = name;  // the reflection file's name in the boxes
  std::vector<std::string> lines;
  const bool read = read_all_lines(lines);
  rt::close_unit(files_detail::data_unit);
  // Every exit after the name has been swapped must go through done, which puts the profile's name
  // back. A plain return would leave current_file_name on the reflection file.
  const auto done = [&](bool ok) {
    current_file_name = profile;
    return ok;
  };
  if (!read) return done(false);
  if (lines.size() < 2) return done(bad_line("Error reading header of XND hkl file !", static_cast<int>(lines.size()) + 1));
  r.nphase = 1;
  for (std::size_t at = 2; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    const int n = static_cast<int>(at) + 1;
    if (rt::trim(line).empty()) continue;
    // The file counts phases from 0 and the program from 1, so the accepted 0 to 15 are stored
    // below as 1 to 16.
    const std::optional<int> phase = int_field(line, 7, 7);
    if (!phase || *phase < 0 || *phase > 15) return done(bad_line("Error reading phase index!", n));
    const std::optional<int> h = int_field(line, 9, 11), k = int_field(line, 12, 14), l = int_field(line, 15, 17);
    if (!h || !k || !l) return done(bad_line("Error reading h, k, l indices!", n));
    const std::optional<int> wave = int_field(line, 20, 20);
    if (!wave) return done(bad_line("Error reading wavelength index!", n));
    // Only the first word within columns 22-29 is taken as the position; an empty field is
    // refused.
    const std::vector<std::string> w = words(columns(line, 22, 29));
    const std::optional<float> x = w.empty() ? std::nullopt : number(w.front());
    if (!x) return done(bad_line("Error reading Bragg position !", n));
    reflection_t e;
    e.i_phase = *phase + 1;
    e.i_wave = *wave;
    e.h = *h;
    e.k = *k;
    e.l = *l;
    e.hkl = hkl_text(*h, *k, *l);
    add_mark(r, *x, e);
    // The number of phases is the highest index met, not a count of distinct ones: reflections of
    // phases 1 and 3 alone give 3.
    r.nphase = std::max(r.nphase, e.i_phase);
  }
  return done(true);
}

}  // namespace

bool read_xnd(const std::vector<std::string>& lines, Profile_Result& r) {
  // The reflection file: the name as written up to its extension, ".hkl".
  const std::size_t dot = u_case(current_file_name).rfind(".PLG");
  std::string hkl_name;
  // The search runs on an upper-case copy but the cut is made in the original, so "Run1.plg" gives
  // "Run1.hkl". A name without that extension leaves hkl_name empty and no reflection file is
  // looked for.
  if (dot != std::string::npos) hkl_name = current_file_name.substr(0, dot) + ".hkl";
  std::error_code ec;
  // This flag decides the rest of the reading: with a reflection file, three values a line are
  // enough and curve 3 receives marks; without one, a fourth value is required and fills curve 3.
  // The error code keeps the file test from throwing.
  r.xnd_hkl = !hkl_name.empty() && std::filesystem::is_regular_file(hkl_name, ec);
  r.nphase = 1;
  // Every data line is a point; a comment line after the first starts
  // the points again.
  std::vector<float> v;
  // Points wait here because a later comment line discards those read so far; only the block left
  // at the end of the file goes into r.
  std::vector<std::array<float, 4>> points;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string line = adjusted(lines[at]);
    if (begins(line, "#")) {
      if (at == 0)
        r.title = adjusted(line.substr(1));
      else
        points.clear();
      continue;
    }
    const std::size_t need = r.xnd_hkl ? 3 : 4;
    // A blank line yields no values and is therefore refused here, unlike in the Debvin reader.
    if (!line_numbers(line, v) || v.size() < need)
      return bad_line("Error reading \"X Yobs Ycalc ...\" line !", static_cast<int>(at) + 1);
    points.push_back({v[0], v[1], v[2], r.xnd_hkl ? 0.0f : v[3]});
  }
  for (const auto& p : points) {
    add_point(r, p[0], p[1], p[2]);
    if (!r.xnd_hkl) {
      r.curve[3].x.push_back(p[0]);
      r.curve[3].y.push_back(p[3]);
    }
  }
  if (r.curve[0].x.empty()) return no_data(0);
  profile_slots(r);
  // The marks come last, and a failure in the reflection file fails the whole reading even though
  // the profile was good.
  return !r.xnd_hkl || read_xnd_hkl(hkl_name, r);
}

// ------------------------------------------------------------------ Rietan

bool read_rietan(const std::vector<std::string>& lines, Profile_Result& r) {
  r.nphase = 0;
  std::size_t at = 0;
  // Since at has already moved on when this returns, it equals the number, counted from 1, of the
  // line just handed out. The messages below rely on that.
  const auto next = [&](const std::string*& line) {
    if (at >= lines.size()) {
      files_detail::early_end(static_cast<int>(lines.size()));
      return false;
    }
    line = &lines[at++];
    return true;
  };
  // The "BEGIN" line of a block: shown when missing, the reading goes on.
  const auto begin = [&]() {
    const std::string* line = nullptr;
    if (!next(line)) return false;
    if (!begins(*line, "BEGIN")) message_box("! Erroneous format!", files_detail::caption());
    return true;
  };
  std::vector<std::string> labels;
  std::vector<float> v;
  for (;;) {
    const std::string* line = nullptr;
    // Tested here rather than left to next, so that running out of lines between blocks gets its
    // own message. The call to next that follows cannot fail.
    if (at >= lines.size())
      return bad_line("! The file ends without its \"END\" or \"X\" line !", static_cast<int>(lines.size()));
    next(line);
    const int n = static_cast<int>(at);
    if (begins(*line, "WAVES/O twoth, yobs, ycal, delta, bg")) {
      if (!begin()) return false;
      // A second profile block replaces the first instead of being appended to it.
      r.curve[0] = r.curve[1] = {};
      for (;;) {
        if (!next(line)) return false;
        if (begins(*line, "END")) break;
        // Such lines are passed over before the number test, so they add no point.
        if (begins(*line, "NaN NaN NaN NaN NaN")) continue;
        if (!line_numbers(*line, v) || v.size() < 5)
          return bad_line("Error readind X, Y, background values", static_cast<int>(at));
        add_point(r, v[0], v[1], v[2]);
      }
    } else if (begins(*line, "WAVES/O xrefl, yrefl") || begins(*line, "WAVES/O xppp")) {
      // These blocks are not used; their lines are skipped up to and including "END" so that they
      // are not taken for headings.
      if (!begin()) return false;
      do {
        if (!next(line)) return false;
      } while (!begins(*line, "END"));
    } else if (begins(*line, "WAVES/O xphase_")) {
      const std::optional<int> p = int_field(*line, 16, 16);
      if (!p) return bad_line("Error reading \"X_ref Ydiff\" line !", n);
      // Counts the blocks, while each mark takes its phase from column 16 of the heading.
      ++r.nphase;
      if (!begin()) return false;
      for (;;) {
        if (!next(line)) return false;
        if (begins(*line, "END")) break;
        if (!line_numbers(*line, v) || v.size() < 3) return bad_line("Error reading \"X_ref Ydiff\" line !", static_cast<int>(at));
        reflection_t e;
        e.i_phase = *p;
        add_mark(r, v[0], e);
      }
    } else if (begins(*line, "WAVES/B/O h_")) {
      // The digit is only checked for being readable. The labels are matched to reflections by
      // order alone, not by phase.
      if (!int_field(*line, 13, 13)) return bad_line("Error reading \"h k l\" line !", n);
      if (!begin()) return false;
      for (;;) {
        if (!next(line)) return false;
        if (begins(*line, "END")) break;
        const std::optional<int> h = int_field(*line, 1, 3), k = int_field(*line, 4, 7), l = int_field(*line, 8, 11);
        if (!h || !k || !l) return bad_line("Error reading \"h k l\" line !", static_cast<int>(at));
        // Indices and positions come in separate blocks, so the labels are kept aside and joined
        // to the marks once the whole file has been read.
        labels.push_back(hkl_text(*h, *k, *l));
      }
    } else if (begins(*line, "WAVES Excrg")) {
      if (!int_field(*line, 12, 12)) return bad_line("Error reading \"WAVES Excrg\" line !", n);
      if (!begin()) return false;
      float bound[2];
      for (int b = 0; b < 2; ++b) {
        if (!next(line)) return false;
        if (!line_numbers(*line, v) || v.size() < 2)
          return bad_line(b == 0 ? "Error reading \"ALOW Ydiff\" line !" : "Error reading \"AHIGH Ydiff\" line !",
                          static_cast<int>(at));
        bound[b] = v[0];
      }
      // The limits are put in ascending order: 40 followed by 20 is stored as (20, 40).
      r.excluded.emplace_back(std::min(bound[0], bound[1]), std::max(bound[0], bound[1]));
    } else if (begins(*line, "X") || begins(*line, "END")) {
      break;
    } else if (!begins(*line, "IGOR") && !rt::trim(*line).empty()) {
      // Apart from "IGOR" lines and blank ones, a line outside the known blocks stops the reading.
      return bad_line("! A line of no block of the file !", n);
    }
  }
  // Label j goes to mark j, so the blocks of indices must follow the same order as the blocks of
  // positions. With three marks and two labels, the third gets the question marks.
  for (std::size_t j = 0; j < r.refl.size(); ++j) r.refl[j].hkl = j < labels.size() ? labels[j] : "(  ?  ?  ?)";
  if (r.curve[0].x.empty()) return bad_line("! The file holds no profile block !", static_cast<int>(at));
  // A file without phase blocks still counts as one phase.
  r.nphase = std::max(r.nphase, 1);
  profile_slots(r);
  return true;
}

// -------------------------------------------------------------------- Jana

namespace {

// The profile layout of the last Jana file read: six columns (with the
// point flag) or five.
bool jana_six_columns = false;

// What the header tells the reader about the columns: n sets the width of the index fields,
// two_waves the number of positions on a reflection line, and three_values the distance between
// them. ints holds the header's numbers, and those not given stay 0 on the first analysis.
struct Jana_Header {
  bool v2006 = false, two_waves = false, three_values = true;
  int n = 3;  // indices a reflection
  int space = 0;
  std::optional<int> x_space;
  std::array<int, 19> ints{};
};

constexpr std::string_view first_line_error = "Error reading first line of Jana PRF file !";

bool jana_analysis(const std::vector<std::string>& lines, std::size_t& at, bool first, Jana_Header& h) {
  // Hands out the next line or reports the given message; at then equals that line's number
  // counted from 1.
  const auto take = [&](const std::string*& line, std::string_view message) {
    if (at >= lines.size()) return bad_line(message, static_cast<int>(at) + 1);
    line = &lines[at++];
    return true;
  };
  const std::string* line = nullptr;
  if (!take(line, first_line_error)) return false;
  // With a "Block" line on top the header is the line after it, and the user is told that only the
  // first block is shown.
  if (begins(adjusted(*line), "Block")) {
    if (!take(line, first_line_error)) return false;
    message_box(" ! Only the first data block of the Jana PRF file will be displayed  !", files_detail::caption());
  }
  const int header = static_cast<int>(at);
  const std::vector<std::string> w = words(*line);
  // At least two values are needed because both are tested below; 19 is the size of ints.
  if (w.size() < 2 || w.size() > 19) return bad_line(first_line_error, header);
  for (std::size_t k = 0; k < w.size(); ++k) {
    const std::optional<int> v = whole_number(w[k]);
    if (!v) return bad_line(first_line_error, header);
    h.ints[k] = *v;
  }
  if (h.ints[0] == 2) h.v2006 = true;
  if (h.ints[1] == 1) h.two_waves = true;
  h.x_space = 1;
  if (h.v2006) {
    if (h.ints[2] < 0 || h.ints[2] > 3) return bad_line(first_line_error, header);
    // The codes 0, 1, 2 and 3 become the spaces 0, 1, 1 and 2. Codes 1 and 2 share a space and
    // differ only in x_space, which the next line sets to 3 for code 2.
    h.space = h.ints[2] == 3 ? 2 : h.ints[2] == 0 ? 0 : 1;
    if (h.ints[2] == 2) h.x_space = 3;
    const int nph = h.ints[3];
    if (nph == 0) return bad_line(first_line_error, header);
    if (nph > 15) return bad_line("Max. number of phases > 15 !", header);
    if (4 + nph > 19) return bad_line(first_line_error, header);
    // The reflection lines are as wide as the phase with the most indices requires: phases of 3
    // and 4 indices give n = 4.
    h.n = 0;
    for (int p = 0; p < nph; ++p) {
      // If the header names more phases than it has values for, the absent ones read as 0 and fail
      // the test for 3 to 6 indices.
      const int indices = h.ints[static_cast<std::size_t>(4 + p)];
      if (indices < 3 || indices > 6) return bad_line(first_line_error, header);
      h.n = std::max(h.n, indices);
    }
    h.three_values = true;
    return true;
  }
  if (!take(line, "Error reading Jana PRF file !")) return false;
  // The older layout does not state the number of indices, so it is worked out from the column of
  // the first decimal point. Each index takes 4 columns: column 17 means 3 indices, 21 means 4 and
  // 29 means 6, while 33 would give 7 and is refused.
  const std::size_t dot = line->find('.');
  const int p = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
  if (p < 17 || (p - 17) % 4 != 0) return bad_line(first_line_error, static_cast<int>(at));
  h.n = 3 + (p - 17) / 4;
  if (h.n > 6) return bad_line("Dimension limited to 6 !", static_cast<int>(at));
  if (!take(line, "Error reading Jana PRF file !")) return false;
  // The number of words tells how many values go with each position. With n = 3, 9 or 13 words
  // mean three values and 8 or 11 mean fewer; other counts are refused.
  const int c = static_cast<int>(words(*line).size());
  if (c == h.n + 6 || c == h.n + 10)
    h.three_values = true;
  else if (c == h.n + 5 || c == h.n + 8)
    h.three_values = false;
  else
    return bad_line("Unknown Jana PRF file format !", static_cast<int>(at));
  at -= first ? 2 : 1;
  return true;
}

}  // namespace

bool read_jana(const std::vector<std::string>& lines, Profile_Result& r) {
  Jana_Header h;
  std::size_t at = 0;
  // Both calls share at and h, so the second carries on from the line where the first left at.
  if (!jana_analysis(lines, at, true, h) || !jana_analysis(lines, at, false, h)) return false;
  r.space = h.space;
  r.x_space = h.x_space;
  // The reflection list, ended by " 999".
  r.nphase = 1;
  for (;; ++at) {
    if (at >= lines.size()) return bad_line("Error reading \"number of reflection\" line !", static_cast<int>(at) + 1);
    const std::string& line = lines[at];
    // Must be tested before the fields are read, since " 999" would otherwise pass for a first
    // index.
    if (begins(line, " 999")) break;
    const int n = static_cast<int>(at) + 1;
    reflection_t e;
    std::vector<int> index;
    for (int k = 0; k < h.n; ++k) {
      const std::optional<int> v = int_field(line, 4 * k + 1, 4 * k + 4);
      if (!v) return bad_line("Error reading h, k, l indices!", n);
      index.push_back(*v);
    }
    // One column past a gap of five after the indices. With n = 3 the phase is in columns 18-21,
    // the position in 22-31 and the shift in 32-41.
    int col = 4 * h.n + 5 + 1;
    const std::optional<int> phase = int_field(line, col, col + 3);
    if (!phase || *phase < 1 || *phase > 16) return bad_line("Error reading h, k, l indices!", n);
    col += 4;
    e.i_phase = *phase;
    std::string label(1, '(');
    for (int v : index) {
      const std::string d = std::to_string(v);
      // Each index is padded to three characters, so 1, 1, 0 gives "(  1  1  0)". The label is
      // built here because hkl_text takes three indices and there may be six.
      label.append(static_cast<std::size_t>(std::max(0, 3 - static_cast<int>(d.size()))), ' ');
      label += d;
    }
    e.hkl = label + ")";
    for (int wave = 1; wave <= (h.two_waves ? 2 : 1); ++wave) {
      const std::optional<float> pos = real_field(line, col, col + 9, 4), shift = real_field(line, col + 10, col + 19, 4);
      if (!pos || !shift) return bad_line("Error reading h, k, l indices!", n);
      e.i_wave = wave;
      // The mark stands at the position less its shift. A second wavelength adds another mark with
      // the same indices and its own i_wave.
      add_mark(r, *pos - *shift, e);
      // Moves to the next wavelength's fields: with n = 3 these start at column 67 for three
      // values, or 57 otherwise.
      col += h.three_values ? 45 : 35;
    }
    r.nphase = std::max(r.nphase, e.i_phase);
  }
  // Steps over the " 999" line so that at stands on the first profile line.
  ++at;
  // The profile, ended by "999.".
  if (at < lines.size()) {
    // The first profile line settles the layout. Any count other than 5 or 6 keeps the layout of
    // the Jana file read before.
    const std::size_t c = words(lines[at]).size();
    if (c == 6) jana_six_columns = true;
    if (c == 5) jana_six_columns = false;
  }
  std::vector<float> v;
  for (;; ++at) {
    if (at >= lines.size()) return bad_line("Error reading \"Excluded region\" line !", static_cast<int>(at) + 1);
    // Tested before the numbers, because "999." on its own would be refused as too short a line.
    if (begins(adjusted(lines[at]), "999.")) break;
    if (!line_numbers(lines[at], v) || v.size() < 3)
      return bad_line("Error reading \"X Yobs Ycalc\" line !", static_cast<int>(at) + 1);
    // The fifth value, when there is one, replaces the first as the abscissa.
    add_point(r, v.size() >= 5 ? v[4] : v[0], v[1], v[2]);
    const float sig = v.size() >= 4 ? v[3] : 1.0f;
    // A point counts unless told otherwise. In the six-column layout the sixth value is the flag;
    // in the other one a sigma below eps marks the point as left out, and a line without a sigma
    // gets 1 and so stays in.
    int flag = 1;
    if (jana_six_columns && v.size() >= 6) flag = static_cast<int>(v[5]);
    if (!jana_six_columns && sig < eps) flag = 0;
    // sig and point_code get one entry a point, in step with curve 0; the search for regions below
    // indexes them together.
    r.sig.push_back(sig);
    r.point_code.push_back(flag);
  }
  // The excluded regions from the runs of points left out.
  const std::vector<float>& x = r.curve[0].x;
  // Each run of zero flags becomes one region from its first to its last abscissa: X of 10, 11,
  // 12, 13 with flags 1, 0, 0, 1 gives (11, 12). A single point left out gives a region of no
  // width.
  bool open = false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (r.point_code[i] == 0 && !open) {
      r.excluded.emplace_back(x[i], x[i]);
      open = true;
    } else if (r.point_code[i] == 0) {
      r.excluded.back().second = x[i];
    } else {
      open = false;
    }
  }
  // When no point has flag 1 the flags separate nothing, so the regions are dropped rather than
  // excluding the whole pattern.
  if (std::none_of(r.point_code.begin(), r.point_code.end(), [](int f) { return f == 1; })) r.excluded.clear();
  if (x.empty()) return no_data(0);
  profile_slots(r);
  return true;
}

}  // namespace curvane::results_detail
