// What the annealing writes for the 3-D viewer: the current structure of a
// mode phase as a viewer structure text, the frames file (.snl) with its
// phase headers, and the nuclear frames of that file.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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

namespace tessaro {

namespace {

namespace su = klvr_string_utilities;
namespace cs = klvr_crystallographic_symmetry;

struct Colour {
  const char* name;
  float red, green, blue;
};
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

std::string rtrim(std::string s) {
  const auto e = s.find_last_not_of(' ');
  s.erase(e == std::string::npos ? 0 : e + 1);
  return s;
}

std::string cut_to(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The comment part of an atom line: up to the first BOND, else CONN, else
// POLY, with a colour name turned into its red, green, blue and 1.0.
std::string comment_part(const std::string& stored) {
  const std::string upper = su::u_case(stored);
  const std::size_t hash = upper.find('#');
  const std::size_t begin = hash == std::string::npos ? 0 : hash + 1;
  std::size_t end = stored.size();
  for (const char* key : {"BOND", "CONN", "POLY"}) {
    const std::size_t at = upper.find(key);
    if (at != std::string::npos) {
      end = at;
      break;
    }
  }
  std::string part = end > begin ? stored.substr(begin, end - begin) : std::string();
  // The names are compared as 9-character texts in the part as the
  // comment field holds it, blank to its end.
  const std::string up = su::u_case(part) + std::string(9, ' ');
  if (up.find("COLOR") == std::string::npos) return part;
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
    for (int c = 1; c <= 3; ++c) {
      std::string text = rt::ftext(40);
      su::setnum_std(x(c), 0.0f, text);
      line = cut_to(line, static_cast<std::size_t>(16 + 12 * (c - 1))) + rtrim(text);
    }
    const std::string part = comment_part(std::string(atom_state.atom_comment[ka].view()));
    rt::write_record(unit, rtrim(line) + "  " + rtrim(part));
  }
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

void write_nuclear_frame(int g, int offset, int unit) {
  const auto& spg = phase_space_groups(g);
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
    const std::string field = cut_to(label, 16);
    for (int j = 1; j <= m; ++j)
      rt::write_formatted(unit, "(3f14.8,10x,a)", rt::OutList(orbit(j)(1), orbit(j)(2), orbit(j)(3), field));
  }
  first_nuclear_frame = false;
}

void write_frames_header(int p, int g, int unit) {
  const auto& ts = tail_state;
  rt::write_record(unit, "   Tessaro Simulated Annealing for: " + rtrim(control_file_head.title));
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
  if (nvk_negative(g) == 'Y') nk /= 2;
  const auto vector_line = [&](int j, int c) {
    const std::string vk = "Vk_", blank = " ";
    rt::write_formatted(unit, "(a,i1,a,3f9.5)",
                        rt::OutList(vk, j, blank, propagation_vectors.value(1, c, g),
                                    propagation_vectors.value(2, c, g), propagation_vectors.value(3, c, g)));
  };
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

}  // namespace tessaro
