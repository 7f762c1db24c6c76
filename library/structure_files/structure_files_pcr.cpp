// Control files (.pcr): the cell, space group and atoms of one phase, and
// the phases of a file with their name lines and line ranges. Both find
// their way by a few fixed markers of the control-file layout.
#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace su = klvr_string_utilities;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace al = klvr_atom_lists;

namespace {

constexpr int max_pcr_phases = 20;
constexpr int pcr_file_line_length = 80;

// First lines of the phases (entry k: phase k); entry 1 defaults to line
// 1, the others to the last line.
std::array<int, max_pcr_phases + 1> pcr_phase_table{};

void fail(std::string_view text) { rt::set_error(structure_files_error, structure_files_message, text); }

std::string line_text(int line) { return std::string(rt::trim(rt::adjustl(rt::fmt("(i12)", line)))); }

// The line without its leading blanks.
std::string stripped(std::string_view line) { return rt::adjustl(line); }

bool is_comment(std::string_view line) {
  const std::string s = stripped(line);
  return !s.empty() && s[0] == '!';
}
bool is_blank(std::string_view line) { return rt::len_trim(line) == 0; }
bool is_data(std::string_view line) { return !is_blank(line) && !is_comment(line); }
bool begins_with(std::string_view line, std::string_view head) {
  const std::string s = stripped(line);
  return s.compare(0, head.size(), head) == 0;
}
bool contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// The stripped line without the text from a "#" standing after its first
// character.
std::string without_comment(std::string_view line) {
  std::string s = stripped(line);
  const std::size_t p = s.find('#', 1);
  if (p != std::string::npos) s.replace(p, std::string::npos, s.size() - p, ' ');
  return s;
}

// The numbers of a text (at most N).
template <std::size_t N>
int numbers(std::string_view text, std::array<float, N>& reals, std::array<int32_t, N>& ints) {
  int n = 0;
  su::getnum(text, rt::View1<float>(reals.data(), static_cast<int>(N)),
             rt::View1<int32_t>(ints.data(), static_cast<int>(N)), n);
  return n;
}

// The number of phases announced in the lines; 0 with the error set when
// none is found. A count beyond the phase table is refused.
int pcr_number_of_phases(rt::View1<const std::string> lines, int n) {
  bool multi = false;
  for (int i = 1; i <= n && !multi; ++i) multi = is_data(lines(i)) && contains(lines(i), "NPATT ");

  int count = 0;
  int count_line = 0;
  std::array<float, 30> reals{};
  std::array<int32_t, 30> ints{};
  if (multi) {
    for (int i = 1; i < n; ++i) {
      if (!begins_with(lines(i), "!Nph")) continue;
      if (numbers(lines(i + 1), reals, ints) >= 2) {
        count = ints[0];
        count_line = i + 1;
        break;
      }
    }
  } else {
    for (int i = 2; i <= n; ++i) {
      if (!is_data(lines(i))) continue;
      if (numbers(lines(i), reals, ints) >= 4) {
        count = ints[2];
        count_line = i;
        break;
      }
    }
  }
  if (count <= 0) {
    fail(" No Phase information was found in this PCR file. Please, check it! ");
    return 0;
  }
  if (count > max_pcr_phases) {
    fail("Too many phases (" + line_text(count) + ", at most " + line_text(max_pcr_phases) + ") announced" +
         detail::at_line_of_file(count_line));
    return 0;
  }
  return count;
}

// The first lines of the announced phases into starts(1..); returns how
// many were found (the error set when fewer than announced).
int pcr_locate(rt::View1<const std::string> lines, int n, int n_phases, std::array<int, max_pcr_phases + 1>& starts) {
  int found = 0;
  bool waiting = true;
  for (int i = 1; i <= n && found < n_phases; ++i) {
    if (waiting) {
      if (contains(lines(i), "Data for PHASE")) waiting = false;
      continue;
    }
    if (begins_with(lines(i), "!")) continue;
    starts[static_cast<std::size_t>(found)] = i;
    found += 1;
    waiting = true;
  }
  if (found != n_phases) fail(" Locating Phases failed in this PCR. Please, check it!");
  return found;
}

}  // namespace

void read_pcr_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame,
                        std::optional<int32_t> phase) {
  atoms = Atom_Site_List_Type{};
  const int n = std::min(n_lines, lines.size());

  pcr_phase_table.fill(n);
  pcr_phase_table[0] = 1;
  const int n_phases = pcr_number_of_phases(lines, n);
  if (n_phases == 0) return;
  pcr_locate(lines, n, n_phases, pcr_phase_table);
  if (structure_files_error) return;

  const int p = phase.value_or(1);
  if (p < 1 || p > n_phases) {
    fail("Phase " + line_text(p) + " not in the control file (phases 1 to " + line_text(n_phases) + ")");
    return;
  }
  const int first = pcr_phase_table[static_cast<std::size_t>(p - 1)];
  const int last = pcr_phase_table[static_cast<std::size_t>(p)];

  // Cell: the first data line after the header holding "alpha" and "gamma".
  for (int i = first; i <= last; ++i) {
    if (!(contains(lines(i), "alpha") && contains(lines(i), "gamma"))) continue;
    for (int j = i + 1; j <= last; ++j) {
      if (!is_data(lines(j))) continue;
      std::array<float, 7> reals{};
      std::array<int32_t, 7> ints{};
      if (numbers(without_comment(lines(j)), reals, ints) != 6) {
        fail(" => Problems reading Cell Parameters on PCR file ");
        return;
      }
      if (frame.has_value())
        cm::set_crystal_cell(cm::Vec3f(reals[0], reals[1], reals[2]), cm::Vec3f(reals[3], reals[4], reals[5]), cell,
                             *frame);
      else
        cm::set_crystal_cell(cm::Vec3f(reals[0], reals[1], reals[2]), cm::Vec3f(reals[3], reals[4], reals[5]), cell);
      break;
    }
    break;
  }

  // Space group: the text in front of "<--Space".
  for (int i = first; i <= last; ++i) {
    if (!is_data(lines(i))) continue;
    const std::size_t m = lines(i).find("<--Space");
    if (m == std::string::npos) continue;
    const std::string symbol(rt::trim(stripped(lines(i).substr(0, m))));
    if (rt::len_trim(symbol) == 0) {
      fail(" => Problems reading Space group on PCR file ");
      return;
    }
    cs::set_spacegroup(symbol, spg);
    if (cs::symm_error || spg.multiplicity < 1) {
      fail("Space group " + std::string(rt::trim(symbol)) + " not understood" + detail::at_line_of_file(i) + ":" +
           std::string(rt::trim(cs::symm_error_message)));
      return;
    }
    break;
  }

  // Number of atoms: the first number within the first five characters of
  // the data line after "!Nat".
  int n_atoms = 0;
  int count_line = 0;
  for (int i = first; i <= last; ++i) {
    if (!begins_with(lines(i), "!Nat")) continue;
    for (int j = i + 1; j <= last; ++j) {
      if (!is_data(lines(j))) continue;
      std::array<float, 5> reals{};
      std::array<int32_t, 5> ints{};
      if (numbers(rt::ftext(5, stripped(lines(j))), reals, ints) >= 1) n_atoms = ints[0];
      count_line = j;
      break;
    }
    break;
  }
  if (n_atoms <= 0) return;
  // The phase cannot hold more atoms than it has lines after the count: a
  // damaged count takes no more memory than that.
  const int room = std::min(n_atoms, std::max(last - count_line, 1));

  bool no_room = false;
  al::alloc_atom_site_list(room, atoms, &no_room);
  if (no_room) {
    fail(" => Problems reading Atoms on PCR file ");
    return;
  }

  int header = 0;
  for (int i = first; i <= last && header == 0; ++i)
    if (contains(stripped(lines(i)), "!Atom") && contains(stripped(lines(i)), "Typ")) header = i;
  atoms.n_atoms = 0;
  if (header == 0) return;

  // Atom lines: each followed by its line of codes, an anisotropic one
  // (N_t = 2) also by its line of betas and the codes of the betas.
  int skip = 0;
  int read = 0;
  for (int i = header + 1; i <= last; ++i) {
    if (!is_data(lines(i))) continue;
    if (skip > 0) {
      skip -= 1;
      continue;
    }
    std::string text = without_comment(lines(i));
    std::string label(20, ' ');
    std::string type(2, ' ');
    su::cutst(text, nullptr, &label);
    su::cutst(text, nullptr, &type);
    std::array<float, 30> reals{};
    std::array<int32_t, 30> ints{};
    if (read == room) return;
    if (numbers(text, reals, ints) < 5) {
      atoms.n_atoms = read;
      fail(" => Problems reading Atoms on PCR file ");
      return;
    }
    read += 1;
    Atom_Site_Type& atom = atoms.atoms(read);
    atom.label = label;
    std::string chem(2, ' ');
    chem[0] = (type[0] >= 'a' && type[0] <= 'z') ? static_cast<char>(type[0] - 'a' + 'A') : type[0];
    chem[1] = (type[1] >= 'A' && type[1] <= 'Z') ? static_cast<char>(type[1] - 'A' + 'a') : type[1];
    atom.element_symbol = chem;
    atom.coords = cm::Vec3f(reals[0], reals[1], reals[2]);
    atom.b_iso = reals[3];
    atom.occupancy = reals[4];
    atom.site_multiplicity = cs::get_multip_pos(atom.coords, spg);
    atom.thermal_kind = "isotr";
    atom.aniso_kind = "beta";
    skip = 1;
    if (ints[7] == 2) {
      atom.thermal_kind = "aniso";
      // The betas stand on the data line after the codes.
      int seen = 0;
      int betas = 0;
      for (int j = i + 1; j <= last && betas == 0; ++j) {
        if (!is_data(lines(j))) continue;
        seen += 1;
        if (seen == 2) betas = j;
      }
      std::array<float, 30> b{};
      std::array<int32_t, 30> bi{};
      if (betas == 0 || numbers(without_comment(lines(betas)), b, bi) < 6) {
        atoms.n_atoms = read;
        fail(" => Problems reading Atoms on PCR file ");
        return;
      }
      std::copy_n(b.begin(), 6, atom.aniso.begin());
      skip = 3;
    }
    atoms.n_atoms = read;
    if (read == n_atoms) return;
  }
}

void locate_pcr_phases(std::string_view file_name, int32_t& n_phases, rt::View1<std::string> phase_names,
                       rt::View2<int32_t> phase_lines) {
  init_err_structure_files();
  n_phases = 0;
  phase_names.fill(std::string(phase_names.size() > 0 ? phase_names(1).size() : 0, ' '));
  for (int j = 1; j <= phase_lines.cols; ++j)
    for (int i = 1; i <= phase_lines.rows; ++i) phase_lines(i, j) = 0;

  const std::string name(rt::trim(file_name));
  int n = 0;
  su::number_lines(name, n);
  if (n <= 0) {
    fail("No lines were readen for " + name + " !!");
    return;
  }
  rt::Array1<std::string> lines;
  try {
    lines.resize(n, std::string(pcr_file_line_length, ' '));
  } catch (const std::bad_alloc&) {
    fail("Not enough memory for the lines of " + name);
    return;
  } catch (const std::length_error&) {
    fail("Not enough memory for the lines of " + name);
    return;
  }
  su::reading_lines(name, n, lines.view());
  const rt::View1<const std::string> view = lines.view();
  const int columns = std::min(phase_lines.cols, phase_names.size());
  for (int j = 1; j <= phase_lines.cols; ++j) {
    phase_lines(1, j) = 1;
    if (phase_lines.rows >= 2) phase_lines(2, j) = n;
  }

  n_phases = pcr_number_of_phases(view, n);
  if (structure_files_error) return;
  std::array<int, max_pcr_phases + 1> starts{};
  const int found = pcr_locate(view, n, n_phases, starts);
  const bool located = !structure_files_error;
  if (found > columns) {
    fail("Too many phases (" + line_text(found) + ") for the caller's table (" + line_text(columns) + ") at line " +
         line_text(starts[static_cast<std::size_t>(columns)]) + " of " + name);
    return;
  }
  for (int k = 1; k <= found; ++k) {
    const int first = starts[static_cast<std::size_t>(k - 1)];
    phase_lines(1, k) = first;
    rt::assign(phase_names(k), rt::adjustl(view(first)));
  }
  if (!located) return;
  for (int k = 1; k < n_phases; ++k)
    if (phase_lines.rows >= 2) phase_lines(2, k) = starts[static_cast<std::size_t>(k)] - 1;
}

}  // namespace klvr_structure_files
