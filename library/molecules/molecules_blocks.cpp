// Molecule blocks of keyword files: every MOLE / MOLEX block of the lines,
// each with the XYZ_FRAME line that may follow it, and the molecular
// crystal of a structure file. These report through the structure-file
// error state.
#include "library/geometry/distances_angles.h"
#include "library/math/string_utilities.h"
#include "library/molecules/molecules.h"
#include "platform/runtime/listio.h"

namespace klvr_molecules {

namespace {

namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;

// The line left adjusted, in upper case, cut to the working-line length.
std::string upper_line(std::string_view line) {
  return su::u_case(rt::ftext(sf::working_line_length, rt::adjustl(line)));
}

// A line that opens a molecule block: MOLE or MOLEX first on the line. A
// line that only mentions molecules elsewhere ("TITLE two molecules") is
// none, so it neither adds an empty molecule nor fails the search for a
// block that is not there.
bool is_molecule_line(std::string_view line) { return upper_line(line).starts_with("MOLE"); }

// The orientation of a molecule from the three fractional positions of an
// XYZ_FRAME line: its matrix is the frame itself, its angles of the
// molecule's kind.
void apply_frame(const Vec3f& x1, const Vec3f& x2, const Vec3f& x3, const Cell_Type& cell, Molecule_Desc_Type& mol) {
  float phi = 0.0f, theta = 0.0f, chi = 0.0f;
  Mat3f frame;
  klvr_distances_angles::euler_angles_from_three_atoms(x1, x2, x3, cell.Cr_Orth_cel, phi, theta, chi, &frame, "D");
  if (mol.angles_type[0] == 'E') mol.orient_angles = Vec3f(phi - 90.0f, theta, chi + 90.0f);
  else
    mol.orient_angles = Vec3f(phi, theta, chi);
  mol.centre = x3;
  mol.euler_matrix = frame;
  mol.in_crystal = true;
  mol.euler_matrix_set = true;
}

}  // namespace

void read_molecule_blocks(rt::View1<const std::string> lines, int32_t n_lines, Molecular_Crystal_Type& crystal) {
  n_lines = std::min(n_lines, lines.size());
  int32_t count = 0;
  for (int32_t i = 1; i <= n_lines; ++i)
    if (is_molecule_line(lines(i))) ++count;
  if (count == 0) return;
  crystal.molecules.release();
  crystal.molecules.resize(count);
  crystal.n_mol = count;

  // The count ends as the number of molecules read (a block whose atom
  // lines took in the next MOLE line leaves one molecule fewer).
  int32_t i = 1;
  int32_t read = 0;
  for (int32_t k = 1; k <= count; ++k) {
    bool found = false;
    for (int32_t j = i; j <= n_lines && !found; ++j) found = is_molecule_line(lines(j));
    if (found) {
      molecule_from_lines(lines, i, n_lines, crystal.molecules(k));
      sf::structure_files_error = err_molecules;
      sf::structure_files_message = err_molecules_mess;
      if (err_molecules) {
        crystal.n_mol = k - 1;
        return;
      }
      read = k;
      // The reader stops on the last line of the block.
      ++i;
    }
    for (; i <= n_lines; ++i) {
      const std::string u = upper_line(lines(i));
      if (u.starts_with("XYZ_FRAME")) {
        std::array<float, 9> v{};
        rt::InList items;
        for (float& x : v) items.add(&x);
        std::string adjusted = rt::adjustl(lines(i));
        const std::string tail = adjusted.size() > 9 ? adjusted.substr(9) : std::string();
        if (rt::list_read(tail, items) == 0)
          apply_frame(Vec3f(v[0], v[1], v[2]), Vec3f(v[3], v[4], v[5]), Vec3f(v[6], v[7], v[8]), crystal.cell,
                      crystal.molecules(k));
        ++i;
        break;
      }
      if (u.starts_with("MOLE")) break;
    }
  }
  crystal.n_mol = read;
}

void read_molecular_crystal_file(std::string_view file_name, Molecular_Crystal_Type& crystal,
                                 std::optional<std::string_view> mode, std::optional<int32_t> phase,
                                 sf::Job_Description_Type* job, sf::File_Lines_Type* file_lines,
                                 std::optional<std::string_view> frame) {
  crystal = Molecular_Crystal_Type{};
  sf::File_Lines_Type loaded;
  Atom_Site_List_Type atoms;
  // The structure reader resets job and the lines and clears the error
  // state; its copy of the lines holds the working lines.
  sf::read_structure_file(file_name, crystal.cell, crystal.spg, atoms, mode, phase, job, &loaded, frame);
  std::string key = "   ";
  if (mode.has_value()) key = su::l_case(rt::ftext(3, *mode));
  const bool keyword = key != "cif" && key != "pcr" && key != "shx";
  if (keyword && !sf::structure_files_error && loaded.n_lines > 0) {
    rt::Array1<std::string> working(loaded.n_lines);
    for (int32_t i = 1; i <= loaded.n_lines; ++i) working(i) = rt::ftext(sf::working_line_length, loaded.lines(i));
    read_molecule_blocks(working.view(), loaded.n_lines, crystal);
  }
  if (file_lines != nullptr) *file_lines = std::move(loaded);
  if (sf::structure_files_error) return;
  crystal.n_free = atoms.n_atoms;
  if (crystal.n_free > 0) {
    crystal.free_atoms.resize(crystal.n_free);
    for (int32_t i = 1; i <= crystal.n_free; ++i) crystal.free_atoms(i) = atoms.atoms(i);
  }
  const Cell_Type& cell = crystal.cell;
  if (cell.lengths(1) > 0.0f && cell.lengths(2) > 0.0f && cell.lengths(3) > 0.0f)
    for (int32_t m = 1; m <= crystal.n_mol; ++m) crystal.molecules(m).in_crystal = true;
}

}  // namespace klvr_molecules
