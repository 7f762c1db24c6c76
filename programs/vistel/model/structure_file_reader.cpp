// The viewer structure file (.qvx) and the qzf keyword files: keywords are
// found anywhere in the upper-cased line, their arguments read after them.
#include <cmath>
#include <optional>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

using namespace klvr_math_general;
using namespace klvr_math_3d;
using namespace klvr_string_utilities;
using namespace klvr_crystal_metrics;

namespace {

constexpr int reader_unit = 61;

// An atom's coordinates within the box's bounds (one at 1e38 was drawn at
// Infinity in molecule mode, and its images reduced to garbage otherwise).
bool within_reach(const std::vector<float>& x) {
  // The test is written as a negated "within" rather than as "beyond", so that a NaN, which
  // compares false with everything, is refused as well.
  for (float v : x)
    if (!(std::fabs(v) <= max_box_limit)) return false;
  return true;
}

// The largest coefficient or phase of a magnetic term, and the largest
// component of a propagation vector (1e38 listed the moments as NaN).
constexpr float max_term_value = 1000.0f;
constexpr float max_kvector_component = 100.0f;

// The box beyond the bounds of box_is_bounded.
const std::string box_beyond = " beyond 1000 cells from the origin, or more than 8000 cells; the default box is used";

// The text after the first occurrence of the keyword, or nothing.
std::optional<std::string_view> after(std::string_view line, std::string_view upper, std::string_view keyword) {
  // The position found in upper is used to cut line, so the two must have the same length,
  // character for character. The match may lie inside a longer word: ATOM is found in MATOM, EDGE
  // in EDGECOL and ENVELOP in ENVELOPCOL, and several tests below depend on this.
  const std::size_t p = upper.find(keyword);
  if (p == std::string_view::npos) return std::nullopt;
  // The result is a view into line, not a copy, so the string behind line must outlive it.
  return line.substr(p + keyword.size());
}

bool has(std::string_view upper, std::string_view keyword) { return upper.find(keyword) != std::string_view::npos; }

bool separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// The next free-format word of text from pos on; empty when none.
std::string next_word(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && separator(text[pos])) ++pos;
  // On return pos stands just behind the word, so repeated calls walk along the text and the
  // caller can read the numbers from there. Commas and tabs separate as blanks do, and a run of
  // them counts as one gap.
  const std::size_t start = pos;
  while (pos < text.size() && !separator(text[pos])) ++pos;
  return std::string(text.substr(start, pos - start));
}

// Up to n numbers read from the front of text; the count read (missing
// ones are 0). With uncertainties, a value(sigma) item, as the suite's
// keyword files write a refined coordinate, reads as its value.
int read_numbers(std::string_view text, int n, float* values, int32_t* ints = nullptr, bool uncertainties = false) {
  std::string copy(text);
  for (char& c : copy)
    if (c == ',' || c == '\t') c = ' ';
  // The buffers hold one item more than asked for. The count is cut back to n below, so a surplus
  // number on the line never reaches the caller's arrays.
  std::vector<float> r(static_cast<std::size_t>(n) + 1, 0.0f);
  std::vector<int32_t> k(static_cast<std::size_t>(n) + 1, 0);
  int count = 0;
  std::vector<float> sigmas(static_cast<std::size_t>(n) + 1, 0.0f);
  // On this path k is not filled, so a caller that asks for uncertainties gets zeros in ints.
  if (rt::len_trim(copy) > 0 && uncertainties)
    getnum_std(copy, rt::View1<float>(r.data(), n + 1), rt::View1<float>(sigmas.data(), n + 1), count);
  else if (rt::len_trim(copy) > 0)
    getnum(copy, rt::View1<float>(r.data(), n + 1), rt::View1<int32_t>(k.data(), n + 1), count);
  count = std::min(count, n);
  int good = 0;
  // Reading stops at the first value that is not finite, and what follows it is dropped too. With
  // n = 4, the numbers 1, 2, infinity, 4 give good = 2 and the values 1, 2, 0, 0.
  for (int i = 0; i < count && std::isfinite(r[static_cast<std::size_t>(i)]); ++i) good = i + 1;
  for (int i = 0; i < n; ++i) {
    values[i] = i < good ? r[static_cast<std::size_t>(i)] : 0.0f;
    if (ints) ints[i] = i < good ? k[static_cast<std::size_t>(i)] : 0;
  }
  // Callers that need a full set compare this count with n. The values alone cannot tell a missing
  // number from a written 0.
  return good;
}

// Words, then numbers: label-and-position items of ATOM, MATOM, BOND...
struct Words_And_Numbers {
  // When the text ends before the last word, words holds those found, numbers stays empty and
  // complete is false. Once the words are there, numbers has its full length, with 0 for what was
  // missing. Test complete, or at least the sizes, before indexing.
  std::vector<std::string> words;
  std::vector<float> numbers;
  bool complete = false;
};

Words_And_Numbers read_items(std::string_view text, int n_words, int n_numbers, bool uncertainties = false) {
  Words_And_Numbers r;
  std::size_t pos = 0;
  for (int i = 0; i < n_words; ++i) {
    std::string w = next_word(text, pos);
    if (w.empty()) return r;
    r.words.push_back(w);
  }
  r.numbers.assign(static_cast<std::size_t>(n_numbers), 0.0f);
  // The numbers start where the last word ended: for " Fe1 Fe 0 0 0.5" with two words, pos stands
  // behind "Fe" and the rest gives 0, 0 and 0.5.
  const int got = read_numbers(text.substr(pos), n_numbers, r.numbers.data(), nullptr, uncertainties);
  r.complete = got == n_numbers;
  return r;
}

std::string text_of(std::string_view s, std::size_t n) { return rt::ftext(n, s); }

// The source of lines, with one line of look-ahead. Loops that collect a run of like lines find
// its end by reading one line too many. They hand that line back with push_back, and the main loop
// then treats it as an ordinary line. There is room for a single line, so next must be called
// between two push_backs.
struct Reading {
  std::string file;
  int line_number = 0;
  std::optional<std::string> pushed_back;
  std::vector<std::string>* messages = nullptr;
  // The flag is shared by the different limits (GENR, K, SYMM, MSYM, SKP and POLY), so one file
  // gives at most one such message, for whichever limit is met first.
  bool reported_limit = false;

  // The next line (cut at 256 characters), or nothing at the end.
  std::optional<std::string> next() {
    if (pushed_back) {
      std::string l = *pushed_back;
      // line_number is not raised here, because the line was counted when it was first read from
      // the file.
      pushed_back.reset();
      return l;
    }
    std::string record;
    if (rt::read_record(reader_unit, record) != 0) return std::nullopt;
    ++line_number;
    if (record.size() > static_cast<std::size_t>(max_line)) record.resize(static_cast<std::size_t>(max_line));
    return record;
  }
  void push_back(std::string line) { pushed_back = std::move(line); }
  void report(std::string_view what) {
    messages->push_back(file + ", line " + std::to_string(line_number) + ": " + std::string(what));
  }
  // One message for items beyond the storage sizes.
  void report_limit(std::string_view what) {
    if (reported_limit) return;
    reported_limit = true;
    report(what);
  }
};

// Red, green, blue and alpha; three numbers are an opaque colour (the
// alpha of the colour before, 0 at the start, drew nothing).
Colour read_colour(std::string_view text, const Colour& keep) {
  Colour c = keep;
  float v[4];
  const int n = read_numbers(text, 4, v);
  // Components missing from the text keep their value from keep: two numbers change red and green
  // alone, and none at all returns keep unchanged.
  for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = v[i];
  if (n == 3) c[3] = 1.0f;
  return c;
}

// Sets q to the rotation by the angle between z and v0, about the axis (-v2, v1, 0) that is
// perpendicular to both. For the direction 1 0 0 the axis is y and the angle 90 degrees, so q =
// (0.7071, 0, 0.7071, 0). The length of v0 does not matter. q is left as it was when v0 is close
// to zero or lies along z, where this axis has no length to divide by.
void view_from_direction(const Vec3f& v0, Quaternion& q) {
  const float n = std::sqrt(v0(1) * v0(1) + v0(2) * v0(2) + v0(3) * v0(3));
  if (n <= 1e-5f) return;
  const Vec3f v(v0(1) / n, v0(2) / n, v0(3) / n);
  float ax = -v(2), ay = v(1);
  const float an = std::sqrt(ax * ax + ay * ay);
  if (an <= 1e-5f) return;
  ax /= an;
  ay /= an;
  const float theta = acosd_sp(v(3));
  q = {cosd_sp(theta / 2.0f), sind_sp(theta / 2.0f) * ax, sind_sp(theta / 2.0f) * ay, 0.0f};
}

// The coefficient of an SKP line given as modulus, azimuth and polar angle.
void spherical_to_axes(float* part) {
  // The conversion uses the cell as it stands when the SKP line is read, so the CELL line has to
  // come earlier in the file.
  const Cell_Type& cell = model().structure.cell_record;
  Vec3f x;
  // The angles are passed with the polar one first, the reverse of their order on the line. The
  // three inputs are consumed here, before the loop overwrites part with the results.
  get_cart_from_spher_sp(part[0], part[2], part[1], x, "D");
  for (int i = 1; i <= 3; ++i) {
    const float f = cell.Orth_Cr_cel(i, 1) * x(1) + cell.Orth_Cr_cel(i, 2) * x(2) + cell.Orth_Cr_cel(i, 3) * x(3);
    // The matrix row gives a component as a fraction of the cell edge; multiplying by the edge
    // length brings it back to the unit of the modulus.
    part[i - 1] = cell.lengths(i) * f;
  }
}

}  // namespace

// Replaces the model's scene with the one in the file. A line is tested for the keywords one after
// another, so it may carry several, and the order of the tests matters: colour, radius and scale
// are read first because the item on the same line uses them. Faults in the file are collected in
// read_messages and reading goes on. A null view_quaternion means the view keywords are ignored.
void read_viewer_file(std::string_view file, Quaternion* view_quaternion) {
  // The bonds and polyhedra of the rules read are searched once, with
  // every atom of the file, when the reading ends.
  const Bond_Search_Deferral deferral;
  Viewer_Model& m = model();
  Viewer_Structure& vs = m.structure;
  vs.read_messages.clear();
  // These settings live in the shared model and would otherwise stay as the previous file left
  // them. They are what a file without the matching keywords gets.
  m.arrow_offset = -0.5f;
  vs.molecule_mode = false;
  vs.max_bond_distance = 1.9f;
  // The bounds start inside out, minimum 2 and maximum -2, so that a first atom at 0.3 sets both
  // to 0.3 and later ones widen them.
  vs.atom_bounds = {Vec3f(2.0f, 2.0f, 2.0f), Vec3f(-2.0f, -2.0f, -2.0f)};
  set_space_group_symbol("P 1");

  Reading in;
  in.file = std::string(rt::trim(file));
  in.messages = &vs.read_messages;
  // The settings above are reset before the file is opened; the atoms, bonds, moments and
  // polyhedra are deleted only once the opening has succeeded.
  if (rt::open_old_readonly(reader_unit, in.file) != 0) {
    vs.read_messages.push_back(in.file + ": cannot open the file");
    return;
  }
  set_default_box();
  delete_all_atoms();
  delete_all_bond_sets();
  delete_all_magnetic_atoms();
  delete_all_polyhedra_sets();
  clear_magnetic_symmetry();
  if (view_quaternion) *view_quaternion = identity_quaternion;

  bool in_block = false;
  bool cell_read = false;
  // radius outlives its line, but the items do not inherit it: without RADIUS on their own line
  // they put in their default first. scale and group do wait, and are spent by the next magnetic
  // atom added.
  float radius = 1.0f;
  float scale = 1.0f;
  bool group = false;
  bool spherical = false;
  bool generators_done = false;
  char lattice = ' ';
  std::vector<Vec3f> kvectors;
  std::vector<std::string> symm;
  // Runs parallel to symm: msym[i] holds the MSYM texts that follow symm[i], and is empty when
  // there are none.
  std::vector<std::vector<std::string>> msym;
  bool expect_msym = false;
  int matom_count = 0;
  std::string mlabel, msymbol;
  Vec3f mpos;
  // True between a complete MATOM line and the SKP lines that finish it. Until then the atom
  // exists only in mlabel, msymbol, mpos and the envelope variables.
  bool expect_skp = false;
  std::vector<Fourier_Term_Type> terms;
  bool envelope = false, edge = false;
  std::optional<Colour> envelope_colour;
  std::array<float, 3> edge_colour{0, 0, 0};
  float rim_width = 2.0f;

  // One SKP line (after the keyword): its term; numbers missing from the
  // line read as 0.
  auto read_term = [&](std::string_view text) -> std::optional<Fourier_Term_Type> {
    // The same nine numbers are taken as reals and as integers. "SKP 1 1 0 0 3.5 0 0 0 0.25" gives
    // k_index 1, msym_index 1, the coefficients 0 0 3.5 0 0 0 and the phase 0.25. The bound below
    // therefore starts at i = 2, behind the two indices.
    float v[9];
    int32_t k[9];
    const int n = read_numbers(text, 9, v, k);
    if (n < 9) in.report("an SKP line with fewer than 9 numbers; the missing ones read as 0");
    // A coefficient or phase of 1e38 drew its arrow, and listed its
    // moment, as Infinity or NaN.
    for (int i = 2; i < 9; ++i)
      if (!(std::fabs(v[i]) <= max_term_value)) {
        in.report("an SKP value beyond 1000; the term is left out");
        return std::nullopt;
      }
    Fourier_Term_Type t;
    t.k_index = k[0];
    t.msym_index = k[1];
    for (int i = 0; i < 6; ++i) t.coeff[static_cast<std::size_t>(i)] = v[i + 2];
    t.phase = v[8];
    // The six coefficients are two triples, each converted in place on its own. The bound has been
    // tested on the numbers as written, before this step.
    if (spherical) {
      spherical_to_axes(&t.coeff[0]);
      spherical_to_axes(&t.coeff[3]);
    }
    // The term takes the colour in force at this moment, so a COLOR on the SKP line must have been
    // read before read_term is called.
    t.color = vs.current_colour;
    return t;
  };

  while (auto got = in.next()) {
    const std::string line = *got;
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
    const std::string upper = u_case(line);
    const bool hidden = has(upper, "NODISPLAY");
    if (has(upper, "MOLECULE")) vs.molecule_mode = true;
    if (has(upper, "ARROW_DISP")) m.arrow_offset = 0.0f;
    if (has(upper, "SPHERICAL")) spherical = true;
    if (has(upper, "GROUP")) group = true;
    const auto colour_text = after(line, upper, "COLOR");
    // colour_text has a second use: items pass the colour on only when their own line had COLOR,
    // so the running colour does not leak into later atoms and bonds.
    if (colour_text) vs.current_colour = read_colour(*colour_text, vs.current_colour);
    const auto radius_text = after(line, upper, "RADIUS");
    if (radius_text) read_numbers(*radius_text, 1, &radius);
    if (in_block) {
      if (auto t = after(line, upper, "SCALE")) read_numbers(*t, 1, &scale);
    }
    if (view_quaternion) {
      if (auto t = after(line, upper, "VIEW")) {
        float v[3];
        if (read_numbers(*t, 3, v) == 3) view_from_direction(Vec3f(v[0], v[1], v[2]), *view_quaternion);
      }
      if (auto t = after(line, upper, "ROTXYZ")) {
        float v[3];
        if (read_numbers(*t, 3, v) == 3) {
          // The angles are halved as a quaternion requires. Rotations about different axes do not
          // commute, so the order qz, qy, qx of the product is part of what the keyword means.
          const Quaternion qx{cosd_sp(v[0] / 2), sind_sp(v[0] / 2), 0, 0};
          const Quaternion qy{cosd_sp(v[1] / 2), 0, sind_sp(v[1] / 2), 0};
          const Quaternion qz{cosd_sp(v[2] / 2), 0, 0, sind_sp(v[2] / 2)};
          *view_quaternion = quat_product(quat_product(qz, qy), qx);
        }
      }
      if (auto t = after(line, upper, "ROTAX")) {
        float v[4];
        // The angle comes first and the axis after it. This is the form in which the writer saves
        // the view.
        if (read_numbers(*t, 4, v) == 4) *view_quaternion = quat_from_axis_angle(v[0], {v[1], v[2], v[3]});
      }
      // SPHER is also found in SPHERICAL, where the text behind it starts with ICAL; the test for
      // two numbers guards the view there. The numbers are the polar angle and the azimuth: 90 and
      // 0 give the axis y and (0.7071, 0, 0.7071, 0), the same view as VIEW 1 0 0. A polar angle
      // of 0 has no such axis and leaves the view alone.
      if (auto t = after(line, upper, "SPHER")) {
        float v[2];
        if (read_numbers(*t, 2, v) == 2) {
          const float st = sind_sp(v[0]);
          float ax = -st * sind_sp(v[1]), ay = st * cosd_sp(v[1]);
          const float an = std::sqrt(ax * ax + ay * ay);
          if (an > 1e-5f)
            *view_quaternion = {cosd_sp(v[0] / 2), sind_sp(v[0] / 2) * ax / an, sind_sp(v[0] / 2) * ay / an, 0.0f};
        }
      }
    }
    // A symbol the library refuses is said with its line (P 1 had been
    // taken without a word).
    std::optional<std::string> symbol;
    if (auto t = after(line, upper, "SPACEG")) {
      symbol = text_of(*t, 80);
    } else if (auto t2 = after(line, upper, "SPGR")) {
      symbol = text_of(*t2, 80);
    }
    if (symbol) {
      const std::string refused = set_space_group_symbol(*symbol);
      if (!refused.empty()) {
        in.report("the space group " + std::string(rt::trim(rt::adjustl(*symbol))) + " is refused (" + refused + "); P 1 is used");
        set_space_group_symbol("P 1");
      }
    }
    // Only the first run of GENR lines counts, so the generators must stand on consecutive lines.
    if (auto t = after(line, upper, "GENR"); t && !generators_done) {
      std::vector<std::string> gens{text_of(*t, 80)};
      while (auto more = in.next()) {
        const std::string mu = u_case(*more);
        auto g = after(*more, mu, "GENR");
        if (!g) {
          in.push_back(*more);
          break;
        }
        if (static_cast<int>(gens.size()) < max_generators) {
          gens.push_back(text_of(*g, 80));
        } else {
          in.report_limit("more than 192 GENR lines; the rest are ignored");
        }
      }
      set_space_group_symbol(" ", &gens);
      generators_done = true;
      // The rest of this line is not searched for other keywords. The line that ended the run
      // comes back from next in the following pass.
      continue;
    }
    // END_MAG_STRUCTURE contains MAG_STRUCTURE, so the closing line first sets in_block here and
    // the next test clears it. The two tests must stay in this order.
    if (has(upper, "{") || has(upper, "MAG_STRUCTURE")) in_block = true;
    if (has(upper, "}") || has(upper, "END_MAG_STRUCTURE")) {
      in_block = false;
      kvectors.clear();
      symm.clear();
      msym.clear();
    }
    if (auto t = after(line, upper, "BKG")) vs.background_colour = read_colour(*t, vs.background_colour);
    if (auto t = after(line, upper, "BOX")) {
      float v[6];
      if (read_numbers(*t, 6, v) == 6) {
        // The six numbers are minimum and maximum for x, then y, then z. They are checked before
        // set_box sees them.
        if (box_is_bounded(Box_Limits{v[0], v[1], v[2], v[3], v[4], v[5]})) {
          set_box(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else {
          set_default_box();
          in.report("BOX limits" + box_beyond);
        }
      } else {
        set_default_box();
        in.report("BOX needs six numbers; the default box is used");
      }
    }
    if (auto t = after(line, upper, "CELL")) {
      float v[6];
      // Set even when the numbers turn out unusable: the file did name a cell, so the closing
      // message about a file without structure would be misleading.
      cell_read = true;
      if (read_numbers(*t, 6, v) == 6) {
        // The cell is computed into cell_record first and judged there. The displayed cell is set
        // only from a sound one, otherwise both become the cube.
        set_crystal_cell(Vec3f(v[0], v[1], v[2]), Vec3f(v[3], v[4], v[5]), vs.cell_record);
        if (cell_is_sound(vs.cell_record)) {
          set_cell(Vec3f(v[0], v[1], v[2]), Vec3f(v[3], v[4], v[5]));
          m.cell_display->hidden = hidden;
          m.cell_display->multiple = has(upper, "MULTIPLE");
          // The colour the viewer saved with the cell comes back with it.
          if (colour_text) m.cell_display->colour = vs.current_colour;
        } else {
          // A length of 0 divided by zero in the displayed cell.
          in.report(std::string(rt::adjustl(unsound_cell_text(vs.cell_record, ""))) + "; a cube of 10 A is used");
          set_crystal_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90), vs.cell_record);
          set_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90));
        }
      } else {
        set_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90));
        in.report("CELL needs six numbers; a cube of 10 A is used");
      }
    }
    // MATOM contains ATOM, so without the in_block test a magnetic atom would also be added as an
    // ordinary one. As a consequence, ATOM lines within the block are passed over.
    if (auto t = after(line, upper, "ATOM"); t && !in_block) {
      // Coordinates may carry an uncertainty here: 0.1234(5) is read as 0.1234.
      const Words_And_Numbers r = read_items(*t, 2, 3, true);
      if (r.complete && !within_reach(r.numbers)) {
        in.report("ATOM coordinates beyond 1000 cells from the origin; the line adds nothing");
      } else if (r.complete) {
        const Vec3f p(r.numbers[0], r.numbers[1], r.numbers[2]);
        // The bounds are kept whether or not molecule mode is on, since MOLECULE may still follow
        // further down the file.
        for (int i = 1; i <= 3; ++i) {
          vs.atom_bounds[0](i) = std::min(vs.atom_bounds[0](i), p(i));
          vs.atom_bounds[1](i) = std::max(vs.atom_bounds[1](i), p(i));
        }
        const std::string symbol = text_of(r.words[1], 2);
        if (!radius_text) radius = element_radius(symbol);
        add_atom(text_of(r.words[0], 10), symbol, p, 0.5f, radius, hidden,
                 colour_text ? std::optional<Colour>(vs.current_colour) : std::nullopt);
      } else {
        in.report("ATOM needs a label, a symbol and three coordinates; the line adds nothing");
      }
    }
    if (auto t = after(line, upper, "BOND")) {
      const Words_And_Numbers r = read_items(*t, 2, 2);
      if (r.complete) {
        if (!radius_text) radius = 1.0f;
        add_bond_set_by_label(text_of(r.words[0], 10), text_of(r.words[1], 10), r.numbers[0], r.numbers[1], radius,
                              hidden, colour_text ? std::optional<Colour>(vs.current_colour) : std::nullopt);
      } else {
        in.report("BOND needs two labels and two distances; the line adds nothing");
      }
    }
    if (auto t = after(line, upper, "POLY")) {
      std::size_t pos = 0;
      const std::string label = next_word(*t, pos);
      if (!label.empty()) {
        if (!radius_text) radius = 1.0f;
        std::array<float, 3> ec{0, 0, 0};
        // The edges are black unless EDGECOL says otherwise. EDGECOL alone is enough to show them,
        // because the search for EDGE finds it too.
        if (auto e = after(line, upper, "EDGECOL")) read_numbers(*e, 3, ec.data());
        if (add_polyhedra_set(text_of(label, 10), hidden,
                              colour_text ? std::optional<Colour>(vs.current_colour) : std::nullopt,
                              has(upper, "EDGE"), ec, radius))
          in.report_limit("POLY " + label + ": more than " + std::to_string(max_polyhedron_vertices) +
                          " bond ends meet at one centre position; the first " +
                          std::to_string(max_polyhedron_vertices) + " are its vertices");
      } else {
        in.report("POLY needs a centre label; the line adds nothing");
      }
    }
    if (auto t = after(line, upper, "CONN")) {
      const Words_And_Numbers r = read_items(*t, 2, 2);
      // max_bond_distance only grows: after 1.9, a CONN with maximum 2.3 raises it to 2.3, and a
      // later one with 1.5 leaves it there. numbers is empty when a symbol is missing, hence the
      // test before indexing.
      float maximum = 0.0f;
      if (!r.numbers.empty()) maximum = r.numbers[1];
      vs.max_bond_distance = std::max(vs.max_bond_distance, maximum);
      if (r.complete) {
        if (!radius_text) radius = 1.0f;
        add_bond_set_by_symbol(text_of(r.words[0], 2), text_of(r.words[1], 2), r.numbers[0], r.numbers[1], radius,
                               hidden, colour_text ? std::optional<Colour>(vs.current_colour) : std::nullopt);
      } else {
        in.report("CONN needs two symbols and two distances; the line adds nothing");
      }
    }
    // What follows is read inside the magnetic block alone. The opening line itself passes, since
    // in_block was set above; the closing line does not.
    if (!in_block) continue;

    if (auto t = after(line, upper, "LATTICE")) {
      std::size_t pos = 0;
      const std::string w = next_word(*t, pos);
      if (!w.empty()) lattice = w[0];
    }
    // A group of propagation vectors: "K " (continued by any line with a K)
    // or KVECT (continued by KVECT lines).
    const auto k_group = [&](std::string_view first, std::string_view continuation) {
      auto add_vector = [&](std::string_view text) {
        float v[3];
        read_numbers(text, 3, v);
        if (!(std::fabs(v[0]) <= max_kvector_component && std::fabs(v[1]) <= max_kvector_component &&
              std::fabs(v[2]) <= max_kvector_component)) {
          in.report("a propagation vector beyond 100; 0 0 0 is used");
          // The refused vector still takes its place in the list as 0 0 0, so the vectors after it
          // keep their numbers.
          v[0] = v[1] = v[2] = 0.0f;
        }
        if (static_cast<int>(kvectors.size()) < max_kvectors) {
          kvectors.push_back(Vec3f(v[0], v[1], v[2]));
        } else {
          in.report_limit("more than 24 propagation vectors; the rest are ignored");
        }
      };
      add_vector(first);
      while (auto more = in.next()) {
        const std::string mu = u_case(*more);
        auto g = after(*more, mu, continuation);
        if (!g) {
          in.push_back(*more);
          break;
        }
        add_vector(*g);
      }
    };
    if (auto t = after(line, upper, "K ")) {
      k_group(*t, "K");
      continue;
    }
    if (auto t = after(line, upper, "KVECT")) {
      k_group(*t, "KVECT");
      continue;
    }
    if (auto t = after(line, upper, "SYMM")) {
      if (static_cast<int>(symm.size()) < max_symm) {
        // Left-adjusted, so that the written "SYMM " line reads back the same.
        symm.push_back(text_of(rt::adjustl(text_of(*t, 80)), 80));
        // An empty row is added with each operator accepted, which keeps msym in step with symm
        // even if no MSYM line follows.
        msym.emplace_back();
        expect_msym = true;
      } else {
        in.report_limit("more than 192 SYMM lines; the rest are ignored");
        // Keeps the MSYM lines of an ignored SYMM from being attached to the last operator
        // accepted.
        expect_msym = false;
      }
    }
    if (const std::size_t p = upper.find("MSYM"); p != std::string::npos && expect_msym) {
      auto add_msym = [&](std::string_view text) {
        if (static_cast<int>(msym.back().size()) < max_msym) {
          msym.back().push_back(text_of(text, 80));
        } else {
          in.report_limit("more than 24 MSYM lines after one SYMM line; the rest are ignored");
        }
      };
      // Unlike the other keywords, the text is stored from MSYM itself onwards, keyword included.
      // The writer relies on this and writes these texts without a prefix.
      add_msym(std::string_view(line).substr(p));
      while (auto more = in.next()) {
        const std::string mu = u_case(*more);
        const std::size_t q = mu.find("MSYM");
        if (q == std::string::npos) {
          in.push_back(*more);
          break;
        }
        add_msym(std::string_view(*more).substr(q));
      }
      expect_msym = false;
      continue;
    }
    if (auto t = after(line, upper, "MATOM")) {
      // The symmetry is handed over once, at the first MATOM line, so LATTICE, the propagation
      // vectors, SYMM and MSYM must all come before it.
      if (matom_count == 0) {
        // One MSYM count holds for every operator: that of the latest SYMM.
        std::vector<std::vector<std::string>> square = msym;
        // With rows of 2, 1 and 2 texts nm is 2, and the second row gains a blank text. Rows
        // longer than the last one are cut to its length.
        const std::size_t nm = square.empty() ? 0 : square.back().size();
        for (auto& row : square) row.resize(nm, std::string(80, ' '));
        set_magnetic_symmetry(lattice, kvectors, symm, square);
      }
      ++matom_count;
      const Words_And_Numbers r = read_items(*t, 2, 3);
      if (r.complete && !within_reach(r.numbers)) {
        in.report("MATOM coordinates beyond 1000 cells from the origin; the line adds nothing");
        expect_skp = false;
      } else if (r.complete) {
        mlabel = text_of(r.words[0], 10);
        msymbol = text_of(r.words[1], 2);
        mpos = Vec3f(r.numbers[0], r.numbers[1], r.numbers[2]);
        terms.clear();
        // Nothing has been added to the model yet. That happens when the first SKP line is
        // reached, and a MATOM line without one adds no atom.
        expect_skp = true;
      } else {
        in.report("MATOM needs a label, a symbol and three coordinates; the line adds nothing");
      }
      // The SKP lines below start from this colour, so without COLOR the moments are drawn in the
      // element's colour and not in that of the atom before.
      if (!colour_text) vs.current_colour = element_colour(r.words.size() > 1 ? text_of(r.words[1], 2) : "  ");
      envelope = has(upper, "ENVELOP");
      edge = has(upper, "EDGE");
      // Without RADIUS on its MATOM line the rim is 2.0 wide.
      rim_width = radius_text ? radius : 2.0f;
      edge_colour = {0, 0, 0};
      if (auto e = after(line, upper, "EDGECOL")) read_numbers(*e, 3, edge_colour.data());
      if (auto e = after(line, upper, "ENVELOPCOL")) {
        Colour c{};
        if (read_numbers(*e, 4, c.data()) == 4) envelope_colour = c;
      }
      continue;
    }
    if (auto t = after(line, upper, "SKP"); t && expect_skp) {
      if (auto term = read_term(*t)) terms.push_back(*term);
      while (auto more = in.next()) {
        const std::string mu = u_case(*more);
        // The main loop does this for the first SKP line; the lines taken here bypass it, so their
        // COLOR has to be read before read_term uses it.
        if (auto c = after(*more, mu, "COLOR")) vs.current_colour = read_colour(*c, vs.current_colour);
        auto s = after(*more, mu, "SKP");
        if (!s) {
          in.push_back(*more);
          break;
        }
        if (static_cast<int>(terms.size()) < max_terms) {
          if (auto term = read_term(*s)) terms.push_back(*term);
        } else {
          in.report_limit("more than 24 SKP lines for one magnetic atom; the rest are ignored");
        }
      }
      Magnetic_Atom_Options options;
      options.envelope = envelope;
      options.envelope_colour = envelope_colour;
      options.edge = edge;
      options.edge_colour = {edge_colour[0], edge_colour[1], edge_colour[2], 1.0f};
      options.radius = rim_width;
      add_magnetic_atom(mlabel, msymbol, mpos, terms, scale, false, group, options);
      // GROUP, SCALE and the envelope colour belong to one atom. Without these resets they would
      // pass to the next MATOM.
      group = false;
      scale = 1.0f;
      expect_skp = false;
      envelope_colour.reset();
    }
  }
  rt::close_unit(reader_unit);
  // Done after the last line, when the bounds include every accepted ATOM. In molecule mode this
  // box takes the place of one given by BOX.
  if (vs.molecule_mode) {
    const auto& b = vs.atom_bounds;
    if (box_is_bounded(Box_Limits{b[0](1), b[1](1), b[0](2), b[1](2), b[0](3), b[1](3)})) {
      set_box(b[0](1), b[1](1), b[0](2), b[1](2), b[0](3), b[1](3));
    } else {
      vs.read_messages.push_back(in.file + ": the atoms of the molecule lie" + box_beyond);
    }
  }
  // An empty file, or one of other bytes, read as an empty scene.
  if (!cell_read && m.atoms.empty() && m.magnetic.atoms.empty())
    vs.read_messages.push_back(in.file + ": the file holds no structure (no CELL, ATOM or MATOM line)");
}

}  // namespace vistel
