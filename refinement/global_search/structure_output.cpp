// What the annealing writes for the 3-D viewer: the current structure of a
// mode phase as a viewer structure text, the frames file (.snl) with its
// phase headers, and the nuclear frames of that file.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/global_search/global_search.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/refinable_families.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

namespace {

namespace su = klvr_string_utilities;
namespace mg = klvr_math_general;
namespace cs = klvr_crystallographic_symmetry;

// Components run from 0 to 1 and are printed with two decimals by comment_part.
struct Colour {
  const char* name;
  float red, green, blue;
};
// The order matters: comment_part searches from the last entry back, so a name that ends in
// another name must stand after it. DARKGREEN, SEAGREEN and DEEPPINK come later than GREEN and
// PINK and are therefore tried first. A name may have at most 9 characters, the width of the
// comparison, and the loop there starts at the fixed index 18, so a new entry needs that bound
// raised too.
constexpr std::array<Colour, 19> colours = {{{"BLACK", 0, 0, 0},
                                             {"WHITE", 1, 1, 1},
                                             {"YELLOW", 1, 1, 0},
                                             {"RED", 1, 0, 0},
                                             {"GREEN", 0, 1, 0},
                                             {"BLUE", 0, 0, 1},
                                             {"GREY", 0.5f, 0.5f, 0.5f},
                                             {"VIOLET", 0.9f, 0.5f, 0.9f},
                                             {"CYAN", 0, 1, 1},
                                             {"BROWN", 0.54f, 0.27f, 0.07f},
                                             {"DARKGREEN", 0, 0.39f, 0},
                                             {"SEAGREEN", 0.18f, 0.54f, 0.34f},
                                             {"ORANGE", 1, 0.64f, 0},
                                             {"SALMON", 0.97f, 0.5f, 0.44f},
                                             {"PINK", 1, 0.75f, 0.79f},
                                             {"DEEPPINK", 1, 0.08f, 0.57f},
                                             {"MAGENTA", 1, 0, 1},
                                             {"PURPLE", 0.63f, 0.12f, 0.94f},
                                             {"GOLD", 1, 0.84f, 0}}};

// The labels appear in the first nuclear frame of the program only.
bool first_nuclear_frame = true;

// Only blanks count, not tabs. For an all-blank text find_last_not_of returns npos and the result
// is empty.
std::string rtrim(std::string s) {
  const auto e = s.find_last_not_of(' ');
  s.erase(e == std::string::npos ? 0 : e + 1);
  return s;
}

// Fixes the length in both directions: a longer text loses its end, a shorter one is filled with
// blanks.
std::string cut_to(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The comment part of an atom line: up to the first BOND, else CONN, else
// POLY, with a colour name turned into its red, green, blue and 1.0.
std::string comment_part(const std::string& stored) {
  const std::string upper = su::u_case(stored);
  const std::size_t hash = upper.find('#');
  // Text up to and including the first '#' is skipped; without a '#' the part begins at the start.
  const std::size_t begin = hash == std::string::npos ? 0 : hash + 1;
  std::size_t end = stored.size();
  // The keys are tried in this order, not by position, and the first one found ends the part.
  for (const char* key : {"BOND", "CONN", "POLY"}) {
    const std::size_t at = upper.find(key);
    if (at != std::string::npos) {
      end = at;
      break;
    }
  }
  // A key that stands before the '#' gives end <= begin, hence an empty part rather than a
  // negative length for substr.
  std::string part = end > begin ? stored.substr(begin, end - begin) : std::string();
  // The names are compared as 9-character texts in the part as the
  // comment field holds it, blank to its end.
  const std::string up = su::u_case(part) + std::string(9, ' ');
  if (up.find("COLOR") == std::string::npos) return part;
  // The name is padded to 9 characters, so a short one matches only when blanks follow: RED needs
  // six of them, which the 9 blanks appended to up supply at the end of the part. "COLOR RED" is
  // found at 6 and becomes "COLOR " followed by " 1.00 0.00 0.00 1.00"; whatever stood after the
  // name is dropped.
  for (int e = 18; e >= 0; --e) {
    const Colour& c = colours[static_cast<std::size_t>(e)];
    const std::size_t at = up.find(cut_to(c.name, 9));
    if (at == std::string::npos) continue;
    part = part.substr(0, at) + rt::format_text("(4f5.2)", rt::OutList(c.red, c.green, c.blue, 1.0f));
    break;
  }
  return part;
}

}  // namespace

// Writes title, cell and box lines, then one Atom line per atom, then the keyword lines taken from
// the atom comments. A phase without atoms writes nothing at all. Atoms are numbered from 1 across
// the phases, so those of g are o + 1 to o + nat, while the text arrays are indexed from 0.
void write_current_structure(int g) {
  constexpr int unit = 30;
  const int nat = phase_control.nat(g);
  if (nat == 0) return;
  const int o = atoms_before(g);
  const auto& cell = phase_cells(g);
  rt::write_record(unit, "!Title: Current Structure output by Simulated Annealing");
  rt::write_record(unit, cut_to("SPACEG " + std::string(phase_state.sg_symbol(g).view()), 80));
  rt::write_record(unit, cut_to("CELL " + rt::format_text("(3f12.5,3f12.3)",
                                                          rt::OutList(cell.lengths(1), cell.lengths(2), cell.lengths(3),
                                                                      cell.angles(1), cell.angles(2), cell.angles(3))),
                                80));
  rt::write_record(unit, "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
  for (int a = o + 1; a <= o + nat; ++a) {
    const auto ka = static_cast<std::size_t>(a - 1);
    const rt::Vec3<float> x = search_detail::mode_position(g, a);
    std::string line = "Atom " + cut_to(std::string(atom_texts.label[ka].view()), 6) + " " +
                       cut_to(std::string(atom_texts.typ[ka].view()), 4);
    // "Atom ", label, blank and type fill 5 + 6 + 1 + 4 = 16 columns, so the coordinates start
    // after 16, 28 and 40 columns. The cut_to of the next round pads the previous number to 12
    // columns or cuts it there; the third number is not cut.
    for (int c = 1; c <= 3; ++c) {
      std::string text = rt::ftext(40);
      su::setnum_std(x(c), 0.0f, text);
      line = cut_to(line, static_cast<std::size_t>(16 + 12 * (c - 1))) + rtrim(text);
    }
    const std::string part = comment_part(std::string(atom_state.atom_comment[ka].view()));
    rt::write_record(unit, rtrim(line) + "  " + rtrim(part));
  }
  // A second pass, so that the BOND, CONN and POLY records follow the complete atom list. Each
  // record runs from its keyword to the end of the comment and keeps the original letter case; the
  // upper-case copy serves the search only.
  for (int a = o + 1; a <= o + nat; ++a) {
    const std::string stored(atom_state.atom_comment[static_cast<std::size_t>(a - 1)].view());
    if (rtrim(stored).empty()) continue;
    const std::string upper = su::u_case(stored);
    for (const char* key : {"BOND", "CONN", "POLY"}) {
      const std::size_t at = upper.find(key);
      if (at != std::string::npos) rt::write_record(unit, stored.substr(at));
    }
  }
}

// Expands each atom of the phase to its symmetry orbit and writes one line per image. offset is
// the number of atoms before this phase. The positions come straight from atom_parameters, unlike
// write_current_structure, which asks mode_position.
void write_nuclear_frame(int g, int offset, int unit) {
  const auto& spg = phase_space_groups(g);
  // At least one element, so that the orbit array is not empty when the multiplicity is 0.
  const int capacity = std::max(spg.multiplicity, 1);
  rt::Array1<cs::Vec3f> orbit(capacity);
  rt::write_record(unit, "   ");
  for (int a = offset + 1; a <= offset + phase_control.nat(g); ++a) {
    const auto ka = static_cast<std::size_t>(a - 1);
    const cs::Vec3f x(atom_parameters.value(a, 1), atom_parameters.value(a, 2), atom_parameters.value(a, 3));
    std::int32_t m = 0;
    cs::get_orbit(x, spg, m, orbit);
    const std::string label =
        first_nuclear_frame ? std::string(atom_texts.typ[ka].view()) + "  " + std::string(atom_texts.label[ka].view())
                            : std::string();
    // The field keeps 16 characters even when blank, so lines with and without labels have the
    // same layout.
    const std::string field = cut_to(label, 16);
    for (int j = 1; j <= m; ++j)
      rt::write_formatted(unit, "(3f14.8,10x,a)", rt::OutList(orbit(j)(1), orbit(j)(2), orbit(j)(3), field));
  }
  // Cleared after the whole atom loop, so the first call labels all its atoms; a later call for
  // another phase writes blanks.
  first_nuclear_frame = false;
}

// Writes the title, frame count, cell and lattice letter, then a part chosen by jbt: 0 and 4 are
// nuclear, 1 and 5 of either sign are magnetic with their propagation vectors, and other values
// end after the LATT line.
void write_frames_header(int p, int g, int unit) {
  const auto& ts = tail_state;
  rt::write_record(unit, "   Tessaro Simulated Annealing for: " + rtrim(control_file_head.title));
  // The i4 field holds four digits, so the count is capped at 9999 to keep the number printable.
  rt::write_formatted(unit, "(a,i4)", rt::OutList(std::string("NFRAMES "), std::min(ts.num_temps * ts.ncyclm, 9999)));
  const auto& cell = phase_cells(g);
  rt::write_formatted(unit, "(a,6f12.7)",
                      rt::OutList(std::string("CELL "), cell.lengths(1), cell.lengths(2), cell.lengths(3),
                                  cell.angles(1), cell.angles(2), cell.angles(3)));
  const std::string latt(phase_space_groups(g).lattice_letter.view());
  rt::write_formatted(unit, "(a,a)", rt::OutList(std::string("LATT "), latt));
  const int jbt = phase_control.jbt(g);
  if (jbt == 0 || jbt == 4) {
    rt::write_record(unit, "Crystal Structure ");
    return;
  }
  if (std::abs(jbt) != 1 && std::abs(jbt) != 5) return;
  rt::write_record(unit, "Magnetic Structure ");
  int nk = std::abs(phase_control.nvk(g));
  // With the 'Y' flag only the first half of the vectors is listed: nvk = -4 gives nk = 2.
  // write_magnetic_frame reaches the second half through negative vector numbers.
  if (nvk_negative(g) == 'Y') nk /= 2;
  // j is the number printed after Vk_, c the stored vector it is read from; they differ when a
  // zero vector is put in front.
  const auto vector_line = [&](int j, int c) {
    const std::string vk = "Vk_", blank = " ";
    rt::write_formatted(unit, "(a,i1,a,3f9.5)",
                        rt::OutList(vk, j, blank, propagation_vectors.value(1, c, g),
                                    propagation_vectors.value(2, c, g), propagation_vectors.value(3, c, g)));
  };
  // The zero vector carries the constant moment and takes the name Vk_1, which moves the first
  // stored vector to Vk_2. With nk = 1 the count line reads VECK 2. The frames write their Sk_j
  // lines in the same order.
  if (std::abs(jbt) == 5 && phase_control.irf(g)(p) == 0) {
    rt::write_formatted(unit, "(a,i3)", rt::OutList(std::string("VECK "), nk + 1));
    rt::write_formatted(unit, "(a,i1,a)",
                        rt::OutList(std::string("Vk_"), 1, std::string("    0.00000  0.00000  0.00000")));
    vector_line(2, 1);
    return;
  }
  rt::write_formatted(unit, "(a,i3)", rt::OutList(std::string("VECK "), nk));
  for (int j = 1; j <= nk; ++j) vector_line(j, j);
}

namespace {

// What the magnetic frames of a phase keep from its first frame.
struct Frame_Phase {
  bool headed = false;
  int n = 0;  // operators of the space group
  // Runs parallel to translation, entry for entry. It may hold 2n entries when the centre is
  // added, or a single identity while n keeps the operator count.
  std::vector<rt::Mat3<float>> rotation;
  std::vector<rt::Vec3<float>> translation;
  rt::Vec3<float> lengths;
  float gamma = 90.0f;
  rt::Mat3<float> orth_cr;
};
// Phases count from 1, so slot 0 stays unused and the vector has npht + 1 entries. The static
// storage carries the headed flags from one frame to the next.
std::vector<Frame_Phase>& frame_phases() {
  static std::vector<Frame_Phase> f(static_cast<std::size_t>(limits::npht) + 1);
  return f;
}

// Brings x into the cell: passes that add 1 below 0 and subtract 1 at or
// above 0.99999, until a pass changes no count; shift receives the counts.
void into_cell(rt::Vec3<float>& x, rt::Vec3<int>& shift) {
  // On return x equals the old x plus shift. For -1.3 two passes add 1 and give 0.7 with shift 2;
  // a third changes nothing and ends the loop.
  shift = rt::Vec3<int>(0, 0, 0);
  for (;;) {
    const rt::Vec3<int> before = shift;
    for (int c = 1; c <= 3; ++c)
      if (x(c) < 0.0f) {
        x(c) += 1.0f;
        shift(c) += 1;
      }
    for (int c = 1; c <= 3; ++c)
      if (x(c) >= 0.99999f) {
        x(c) -= 1.0f;
        shift(c) -= 1;
      }
    // Comparing the counts, not x, ends the loop for values just below 0: -0.000005 becomes
    // 0.999995, is lowered again at once, and the net count is 0. Such an x stays slightly
    // negative.
    if (shift(1) == before(1) && shift(2) == before(2) && shift(3) == before(3)) return;
  }
}

rt::Vec3<float> times(const rt::Mat3<float>& m, const rt::Vec3<float>& v) {
  rt::Vec3<float> r;
  for (int i = 1; i <= 3; ++i) r(i) = (m(i, 1) * v(1) + m(i, 2) * v(2)) + m(i, 3) * v(3);
  return r;
}

// c counts from 1 and is not checked here; the callers must keep it within limits::n_eq.
rt::Vec3<float> vector_k(int g, int c) {
  return rt::Vec3<float>(propagation_vectors.value(1, c, g), propagation_vectors.value(2, c, g),
                         propagation_vectors.value(3, c, g));
}

// The phase, in turns since no 2 pi enters, for a move by l cells: l = (-1, 0, 0) with k = (0.5,
// 0, 0) gives -0.5.
float dot(const rt::Vec3<int>& l, const rt::Vec3<float>& k) {
  return static_cast<float>(l(1)) * k(1) + static_cast<float>(l(2)) * k(2) + static_cast<float>(l(3)) * k(3);
}

void sk_line(int unit, const rt::Vec3<float>& re, const rt::Vec3<float>& im, float phase) {
  rt::write_formatted(unit, "(a,5x,6f12.5,f9.5)",
                      rt::OutList(std::string("Sk_j "), re(1), re(2), re(3), im(1), im(2), im(3), phase));
}

void atom_line(int unit, int a, const rt::Vec3<float>& x) {
  const auto ka = static_cast<std::size_t>(a - 1);
  const std::string label(atom_texts.label[ka].view()), type(atom_texts.typ[ka].view());
  rt::write_formatted(unit, "(a,a,1x,3f12.5,5x,a)", rt::OutList(std::string("ATOM "), label, x(1), x(2), x(3), type));
}

// Must run before the first frame of a phase: it fills f and writes the MULT and SYMM lines, which
// belong ahead of the frames.
void head_phase(int g, int unit, Frame_Phase& f) {
  const auto& cell = phase_cells(g);
  f.lengths = cell.lengths;
  f.gamma = cell.angles(3);
  f.orth_cr = cell.Orth_Cr_cel;
  const auto& spg = phase_space_groups(g);
  // Clamped so that the loops stay inside the operator tables; a result of 0 leads to the identity
  // below.
  f.n = std::clamp(phase_control.nsym(g), 0, phase_limits::operators);
  f.rotation.clear();
  f.translation.clear();
  for (int i = 0; i < f.n; ++i) {
    const auto& op = spg.operators[static_cast<std::size_t>(i)];
    rt::Mat3<float> r;
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) r(a, b) = static_cast<float>(op.rotation(a, b));
    f.rotation.push_back(r);
    f.translation.push_back(rt::Vec3<float>(op.translation(1), op.translation(2), op.translation(3)));
  }
  // Appends the negative of each operator, translation included, as for a centre at the origin.
  // With n = 4 there are 8 entries, and entry 6, counted from 1, is the negative of operator 2.
  // write_magnetic_frame relies on this order to find the operator again.
  if (phase_control.cen(g) == 2)
    for (int i = 0; i < f.n; ++i) {
      rt::Mat3<float> r;
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) r(a, b) = -f.rotation[static_cast<std::size_t>(i)](a, b);
      // This reference is read before the push_back on the same vector can move its storage; do
      // not use it after that call.
      const rt::Vec3<float>& t = f.translation[static_cast<std::size_t>(i)];
      f.rotation.push_back(r);
      f.translation.push_back(rt::Vec3<float>(-t(1), -t(2), -t(3)));
    }
  // Replaces the list by one identity, so atoms are written without symmetry images. f.n is left
  // alone, and the SYMM lines still list the n operators.
  if (phase_control.jbt(g) == 5 || f.rotation.empty()) {
    rt::Mat3<float> id;
    for (int a = 1; a <= 3; ++a) id(a, a) = 1.0f;
    f.rotation.assign(1, id);
    f.translation.assign(1, rt::Vec3<float>(0.0f, 0.0f, 0.0f));
  }
  const int big_n = static_cast<int>(f.rotation.size());
  rt::write_formatted(unit, "(a,2i3)", rt::OutList(std::string("MULT "), big_n, f.n));
  for (int i = 0; i < f.n; ++i)
    rt::write_formatted(
        unit, "(a,a)",
        rt::OutList(std::string("SYMM "), std::string(spg.operator_symbols[static_cast<std::size_t>(i)].view())));
  f.headed = true;
}

}  // namespace

// Writes one frame: for each magnetic atom the distinct images in the cell, each with its Fourier
// coefficient and phase. The coefficient is built once per atom, either from cone angles or from
// stored components, and is then carried to each image by the magnetic matrices. Phases are
// corrected for every lattice shift made on the way.
void write_magnetic_frame(int g, int offset, int unit) {
  Frame_Phase& f = frame_phases()[static_cast<std::size_t>(g)];
  if (!f.headed) head_phase(g, unit, f);
  const int big_n = static_cast<int>(f.rotation.size());
  rt::write_formatted(unit, "(a,i3)", rt::OutList(std::string("   "), big_n));
  const int jbt = phase_control.jbt(g);
  const bool conical = std::abs(jbt) == 5;
  const bool spherical = jbt == -1 || jbt == -10 || jbt == -15;
  const int nvk = phase_control.nvk(g);
  const auto by_gamma = [&](float m, float phi, float theta) {
    rt::Vec3<float> out;
    // Without a converter set, the vector is returned as constructed.
    if (moment_conversions.by_gamma) moment_conversions.by_gamma(m, phi, theta, f.gamma, out);
    return out;
  };
  float cone_phi = 0.0f, cone_theta = 0.0f;
  for (int a = offset + 1; a <= offset + phase_control.nat(g); ++a) {
    const auto ka = static_cast<std::size_t>(a - 1);
    // The cone axis is read from the first atom of the phase and shared by the others. This stands
    // before the n_t test, so it works even if that first atom is itself skipped.
    if (conical && a == offset + 1) {
      cone_phi = atom_parameters.value(a, 9);
      cone_theta = atom_parameters.value(a, 10);
    }
    if (atom_texts.n_t[ka] != 1) continue;
    rt::Vec3<float> x(atom_parameters.value(a, 1), atom_parameters.value(a, 2), atom_parameters.value(a, 3));
    rt::Vec3<float> re, im, ferro;
    float phi0 = atom_parameters.value(a, 12);
    int c = 1;
    const int vek = atom_state.vek[ka];
    const bool ferromagnetic = conical && phase_control.irf(g)(1) == 0;
    if (conical) {
      const float m = atom_parameters.value(a, 6);
      // Read as azimuth and polar angle, these are two directions at right angles to the axis and
      // to each other. For an axis at (0, 30) re points along (180, 60) and im along (-90, 90).
      re = by_gamma(m, cone_phi + 180.0f, 90.0f - cone_theta);
      im = by_gamma(m, cone_phi - 90.0f, 90.0f);
      const rt::Vec3<float> u = by_gamma(1.0f, cone_phi, cone_theta);
      // The component along the cone axis, constant from cell to cell; it is written only in the
      // ferromagnetic case.
      const float cm = mg::cosd_sp(atom_parameters.value(a, 7)) * m;
      ferro = rt::Vec3<float>(cm * u(1), cm * u(2), cm * u(3));
    } else {
      rt::Vec3<int> shift;
      into_cell(x, shift);
      c = vek;
      // A negative number selects the partner vector: -1 with four vectors and the 'Y' flag gives
      // 1 + 2 = 3, without the flag 1 + 1 = 2.
      if (c < 0) c = nvk_negative(g) == 'Y' ? -c + std::abs(nvk) / 2 : -c + 1;
      if (c == 0) c = 1;
      for (int q = 1; q <= 3; ++q) {
        re(q) = atom_parameters.value(a, 5 + q);
        im(q) = atom_parameters.value(a, 8 + q);
      }
      // For these jbt values the stored triples are converted with the cell kept in f; if no
      // converter is set they are written as read.
      if (spherical && moment_conversions.by_matrix) {
        moment_conversions.by_matrix(re(1), re(2), re(3), f.orth_cr, f.lengths, re);
        moment_conversions.by_matrix(im(1), im(2), im(3), f.orth_cr, f.lengths, im);
      }
      // into_cell may have moved the atom itself, and this phase makes up for it. The range test
      // keeps vector_k inside its table.
      if (c >= 1 && c <= limits::n_eq) phi0 += dot(shift, vector_k(g, c));
    }
    // A vector number outside the tables falls back to 1, so the lookups below stay in range.
    const int cv = (c == 0 || c > 48 || c > limits::n_eq) ? 1 : c;
    std::vector<rt::Vec3<float>> images;
    for (int i = 1; i <= big_n; ++i) {
      const auto ki = static_cast<std::size_t>(i - 1);
      // A conical atom keeps its own position for each operator, so repeats are dropped below and
      // one image remains.
      rt::Vec3<float> xi = conical ? x : times(f.rotation[ki], x);
      if (!conical)
        for (int q = 1; q <= 3; ++q) xi(q) += f.translation[ki](q);
      // The shift of this image only; the atom's own shift is already part of phi0.
      rt::Vec3<int> shift;
      into_cell(xi, shift);
      bool seen = false;
      // Atoms on special positions are reached by several operators; the first one wins and
      // decides the coefficient. The sum of the three differences is compared after the move into
      // the cell.
      for (const auto& y : images)
        if (std::abs(y(1) - xi(1)) + std::abs(y(2) - xi(2)) + std::abs(y(3) - xi(3)) <= 0.0003f) seen = true;
      if (i > 1 && seen) continue;
      images.push_back(xi);
      // An operator that sends k to -k (the centre's images among them)
      // gives its image the conjugate coefficient with the opposite phase.
      const bool reversing = !conical && nvk != 0 && image_sign(vector_k(g, cv), f.rotation[ki]) < 0;
      float phi = reversing ? -phi0 : phi0;
      if (nvk != 0) phi += dot(shift, vector_k(g, cv));
      if (conical) {
        const rt::Vec3<float> k = vector_k(g, cv);
        // Takes k.x at the image position off the phase, after adding the atom's own phase from
        // parameter 8.
        phi = atom_parameters.value(a, 8) + phi - ((xi(1) * k(1) + xi(2) * k(2)) + xi(3) * k(3));
        atom_line(unit, a, xi);
        // The constant part goes first, with no imaginary part and phase 0, to match the zero
        // vector listed as Vk_1.
        if (ferromagnetic) sk_line(unit, ferro, rt::Vec3<float>(0.0f, 0.0f, 0.0f), 0.0f);
        sk_line(unit, re, im, phi);
        continue;
      }
      const int set = atom_state.mag[ka];
      int code = 1;
      if (set != 0) {
        // Images beyond n come from the added centre and use the tables of their parent operator:
        // with n = 4, image 6 reads operator 2.
        const int op = i > f.n ? i - f.n : i;
        // set 0 keeps code 1 and adds no phase; a set or operator outside the tables gives code 0
        // instead of a read past the end.
        code = set >= 1 && set <= phase_limits::matrices && op >= 1 && op <= phase_limits::operators
                   ? phase_state.mag_code(g)[static_cast<std::size_t>(op - 1)][static_cast<std::size_t>(set - 1)]
                   : 0;
        if (set >= 1 && set <= phase_limits::matrices && op >= 1 && op <= phase_limits::operators) {
          const auto& phases = phase_state.mag_phase(g)[static_cast<std::size_t>(op - 1)];
          const float psi = phases[static_cast<std::size_t>(set - 1)];
          // The phase of the operator is reversed together with phi0, since the whole coefficient
          // is conjugated.
          phi += reversing ? -psi : psi;
        }
      }
      const rt::Mat3<float> mm = magnetic_rotation<float>(code);
      const rt::Vec3<float> re_i = times(mm, re);
      rt::Vec3<float> im_i = times(mm, im);
      // Subtracting from 0.0f yields +0 for a zero component, where a unary minus would yield -0
      // and could print a sign.
      if (reversing) im_i = rt::Vec3<float>(0.0f - im_i(1), 0.0f - im_i(2), 0.0f - im_i(3));
      // Vector numbers 0 and 1 of either sign start an ATOM record; higher ones write a bare Sk_j
      // line. The '/' starts a new record, and both lines follow the layouts of atom_line and
      // sk_line, so change them together.
      if (std::abs(vek) < 2) {
        const std::string label(atom_texts.label[ka].view()), type(atom_texts.typ[ka].view());
        rt::write_formatted(unit, "(a,a,1x,3f12.5,5x,a,/,a,5x,6f12.5,f9.5)",
                            rt::OutList(std::string("ATOM "), label, xi(1), xi(2), xi(3), type, std::string("Sk_j "),
                                        re_i(1), re_i(2), re_i(3), im_i(1), im_i(2), im_i(3), phi));
      } else {
        sk_line(unit, re_i, im_i, phi);
      }
    }
  }
}

}  // namespace tessaro
