// Inputs of the outside structure-solution programs for phase 1: the
// instruction file of the least-squares program (.ins), the input of the
// charge-flipping program (.spf) and that of its density analysis
// ("edma.input").
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/run_files.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"

namespace tessaro {
namespace {

// Writes the phase 1 model and the cell of pattern u as input texts for SHELX, Superflip and EDMA,
// with one public writer per program. Each writer gives up without output when open_or_stop
// returns false, and otherwise closes its unit after the last record. The three share
// phase_species, which gathers the atoms into distinct species; the SHELX writer turns the result
// into SFAC and UNIT, the other two into a composition line. Superflip and EDMA also share the
// symmetry block. The runs are chained through a file name: the Superflip input names
// superflip.xplor as its output and the EDMA input reads it.
constexpr int ins_unit = 21, spf_unit = 31, edma_unit = 32;
constexpr float pi = 3.14159265f;

// The species of phase 1 in the pattern, in the order of their first use,
// with the cell content of each.
struct Species_List {
  // The three lists depend on each other: number and count run in parallel, and atom_entry points
  // into both with a base of 1. For atoms of species 7, 3, 7 the numbers are {7, 3} and the
  // entries {1, 2, 1}.
  std::vector<int> number;      // species number of the scattering table
  std::vector<float> count;     // atoms of the species in the cell
  std::vector<int> atom_entry;  // entry of each atom of the phase in the list (1-based)
};

// A linear search keeps the species in order of first use, which fixes the order of SFAC, UNIT and
// the composition text. A phase without atoms gives empty lists.
Species_List phase_species(int u) {
  Species_List s;
  // Called for its side effect: latsym sets the current lattice, whose count is read in the next
  // statement. Without it the count would belong to whichever symbol was analysed last.
  klvr_crystallographic_symmetry::latsym(phase_state.sg_symbol(1).view());
  // Occupancy times this factor gives atoms per cell. With cen 2, two lattice points and nsym 4
  // the factor is 16, so an occupancy of 0.5 adds 8 atoms.
  const float per_occ = static_cast<float>(phase_control.cen(1)) *
                        static_cast<float>(klvr_crystallographic_symmetry::current_lattice_count) *
                        static_cast<float>(phase_control.nsym(1));
  for (int i = 1; i <= phase_control.nat(1); ++i) {
    // The sign of the table entry is dropped, so n and -n count as the same species.
    const int n = std::abs(scattering_tables.nuclear(i, u));
    std::size_t e = 0;
    while (e < s.number.size() && s.number[e] != n) ++e;
    if (e == s.number.size()) {
      s.number.push_back(n);
      s.count.push_back(0.0f);
    }
    s.count[e] += per_occ * atom_parameters.value(i, slots::atom_occ);
    s.atom_entry.push_back(static_cast<int>(e) + 1);
  }
  return s;
}

// A species number below 1 has no table record and gives four blanks instead of a lookup.
std::string symbol_of(int species, int u) {
  if (species < 1) return rt::ftext(4);
  return std::string(scattering_tables.record(species, u).species_symbol.view());
}

// The cell content of a species as a whole number of atoms: the counts are
// products of rounded occupancies and operator counts, so they are rounded.
int whole(float count) { return static_cast<int>(std::lround(count)); }

// Appends two blanks, the symbol and its count for each species, so 62 atoms of C followed by 14
// of N read "  C62  N14". Counts are written with i4, which leaves room for at most 9999 atoms.
std::string composition(const Species_List& s, int u) {
  std::string text = rt::ftext(80);
  for (std::size_t e = 0; e < s.number.size(); ++e) {
    std::string sym = symbol_of(s.number[e], u);
    if (rt::len_trim(sym) == 1) {
      sym = klvr_string_utilities::u_case(sym);
    } else {
      // Element symbols of two letters need the second in lower case: "CL" becomes "Cl".
      sym = klvr_string_utilities::u_case(sym.substr(0, 1)) + klvr_string_utilities::l_case(sym.substr(1));
    }
    // Left adjustment removes the blanks that i4 puts in front, so the count follows its symbol
    // directly.
    const std::string field = rt::adjustl(rt::ftext(8, rt::fmt("(i4)", whole(s.count[e]))));
    rt::assign(text, std::string(rt::trim(text)) + "  " + std::string(rt::trim(sym)) + field);
  }
  return text;
}

// A blank composition gives no active record. The line starting with # is a fixed sample that the
// reading program skips as a comment; its numbers do not come from the phase.
void composition_records(int unit, int u) {
  const std::string text = composition(phase_species(u), u);
  if (!rt::trim(text).empty()) rt::write_record(unit, "composition " + std::string(rt::trim(text)));
  rt::write_record(unit, "#composition C62 H46 N14 (cell content !)");
}

void symmetry_block(int unit) {
  const auto& group = phase_space_groups(1);
  rt::write_record(unit, "# Space group  " + std::string(rt::trim(group.hm_symbol.view())));
  rt::write_record(unit, "");
  rt::write_record(unit, "symmetry");
  // The full multiplicity is listed, identity included, unlike the SYMM records of the .ins file,
  // which start at operator 2.
  for (int i = 1; i <= group.multiplicity; ++i) {
    // The 48 columns leave room for the growth of the text: each comma becomes two blanks, and
    // substitute_text keeps the length fixed. "-x,y,-z" becomes "-x  y  -z".
    std::string t = rt::ftext(48, rt::trim(group.operator_symbols[static_cast<std::size_t>(i - 1)].view()));
    substitute_text(t, ",", "  ");
    rt::write_record(unit, t);
  }
  rt::write_record(unit, "endsymmetry");
}

// U11 U22 U33 U12 U13 U23 of the six betas of atom a of phase 1.
std::array<float, 6> u_from_betas(int a) {
  const auto& r = phase_cells(1).rlengths;
  // Follows from beta_ij = 2 pi^2 a*_i a*_j U_ij, solved for U_ij.
  const float f = 2.0f * pi * pi;
  // Index pairs in the order of the beta slots, which must be consecutive from atom_beta11. Entry
  // 4, for example, is U13 and divides by r(1) * r(3).
  const int ij[6][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 3}};
  std::array<float, 6> u{};
  for (int q = 0; q < 6; ++q)
    u[static_cast<std::size_t>(q)] = atom_parameters.value(a, slots::atom_beta11 + q) / (f * r(ij[q][0]) * r(ij[q][1]));
  return u;
}

}  // namespace

// Replaces every occurrence within the used part of a blank-padded text and keeps its total
// length: a longer replacement pushes characters off the end, a shorter one is made up with
// blanks.
void substitute_text(std::string& text, std::string_view old_text, std::string_view new_text) {
  // An empty search text matches at every position, and with an empty replacement the loop would
  // never advance.
  if (old_text.empty()) return;
  const std::size_t n = text.size();
  std::size_t from = 0;
  for (;;) {
    const std::size_t used = static_cast<std::size_t>(rt::len_trim(text));
    const std::size_t at = text.find(old_text, from);
    // A match in the trailing blanks ends the search, so replacing a blank does not touch the
    // padding.
    if (at == std::string::npos || at >= used) return;
    text = text.substr(0, at) + std::string(new_text) + text.substr(at + old_text.size());
    text.resize(n, ' ');
    // The search resumes behind the inserted text, so a replacement that contains the old text is
    // not replaced again.
    from = at + new_text.size();
  }
}

void write_shelx_file(int u) {
  using namespace phase_files;
  if (!open_or_stop(17, 0, 1)) return;
  const auto put = [](const std::string& r) { rt::write_record(ins_unit, r); };
  put("TITL " + run_title());
  put("CELL " + rt::fmt("(f8.4)", data_wavelength(1, u)) + cell_6f10(1, u));
  // The formula unit count and the standard deviations are constants: 1, then 0.001 for the
  // lengths and 0 for the angles.
  put("ZERR " + rt::fmt("(i4,6f10.4)", 1, 0.001f, 0.001f, 0.001f, 0.0f, 0.0f, 0.0f));
  klvr_crystallographic_symmetry::latsym(phase_state.sg_symbol(1).view());
  // Maps the lattice code of latsym to the LATT number of SHELX. Code 5 gives 2; a code outside 1
  // to 8 falls back to 1, primitive.
  static constexpr int latt[8] = {1, 5, 6, 7, 2, 3, 4, 1};
  const int code_index = klvr_crystallographic_symmetry::current_lattice_code;
  int n = code_index >= 1 && code_index <= 8 ? latt[code_index - 1] : 1;
  // SHELX marks a structure without a centre of symmetry by a negative LATT, so code 5 with cen 1
  // gives -2.
  if (phase_control.cen(1) == 1) n = -n;
  put("LATT " + rt::fmt("(i3)", n));
  const auto& group = phase_space_groups(1);
  // Starts at 2 because SHELX takes the identity as given and does not expect it among the SYMM
  // records.
  for (int i = 2; i <= phase_control.nsym(1); ++i)
    put("SYMM " + std::string(group.operator_symbols[static_cast<std::size_t>(i - 1)].view()));
  const Species_List species = phase_species(u);
  std::string sfac = rt::ftext(80, "SFAC");
  // SFAC and UNIT must list the species in the same order, since SHELX pairs them by position and
  // the atoms refer to that position.
  for (int s : species.number) rt::assign(sfac, std::string(rt::trim(sfac)) + "  " + symbol_of(s, u));
  put(std::string(rt::trim(sfac)));
  rt::OutList units("UNIT ");
  for (float c : species.count) units.add(whole(c));
  rt::write_formatted(ins_unit, "(a,16i4)", units);
  // The reflection instruction ends the instructions: it stands last.
  for (const char* r :
       {"OMIT  ", "L.S.  3 ", "WGHT  0.000 ", "FMAP  2  -3  28  60  0 ", "GRID -2  -2  -2   2   2   2", "FVAR  1.0"})
    put(r);
  const int nat = phase_control.nat(1);
  const float multip = static_cast<float>(group.multiplicity);
  const float occ1 = atom_parameters.value(1, slots::atom_occ);
  const float m1 = nat > 0 ? static_cast<float>(phase_setup_state.atom_multiplicity[0]) : 0.0f;
  const bool rigid = std::abs(phase_control.jbt(1)) == 4;
  for (int i = 1; i <= nat; ++i) {
    // The added 10 tells SHELX to hold the occupancy fixed. The rest is scaled by atom 1: with a
    // multiplicity of 4 in a group of 8, atom 1 gets 10.5, and an atom with twice its occupancy
    // gets 11.0.
    const float sof = 10.0f + atom_parameters.value(i, slots::atom_occ) * m1 / (multip * occ1);
    const std::string label(atom_texts.label[static_cast<std::size_t>(i - 1)].view());
    const int sfac_number = species.atom_entry[static_cast<std::size_t>(i - 1)];
    const float x = atom_parameters.value(i, 1), y = atom_parameters.value(i, 2), z = atom_parameters.value(i, 3);
    // Anisotropic values are written only for atoms of type 2, and not when |jbt| is 4; the other
    // atoms get one isotropic U.
    if (atom_texts.n_t[static_cast<std::size_t>(i - 1)] == 2 && !rigid) {
      const auto uij = u_from_betas(i);
      // The closing "=" makes SHELX read on in the next record, which has to begin with a blank.
      rt::write_formatted(ins_unit, "(a,1x,i2,1x,6f12.5,a)",
                          rt::OutList(label, sfac_number, x, y, z, sof, uij[0], uij[1], " = "));
      // SHELX expects U33 U23 U13 U12 here, hence the reversed indices 5, 4, 3.
      rt::write_formatted(ins_unit, "(a,4f12.5)", rt::OutList(std::string(10, ' '), uij[2], uij[5], uij[4], uij[3]));
    } else {
      // The divisor is 8 pi^2, from B = 8 pi^2 U: a B of 0.79 gives a U of about 0.01.
      rt::write_formatted(
          ins_unit, "(a,1x,i2,1x,5f12.5)",
          rt::OutList(label, sfac_number, x, y, z, sof, atom_parameters.value(i, slots::atom_biso) / 78.95683f));
    }
  }
  put("HKLF 3");
  put("END  ");
  rt::close_unit(ins_unit);
}

void write_superflip_file(int u) {
  using namespace phase_files;
  if (!open_or_stop(25, u, 1)) return;
  const auto put = [](const std::string& r) { rt::write_record(spf_unit, r); };
  for (const char* r : {"# Superflip input file from Tessaro", ""}) put(r);
  put("title " + run_title());
  for (const char* r :
       {"perform CF", "terminal yes", "# keywords describing the file output", "", "outputfile superflip.xplor",
        "outputformat xplor", "", "# keywords describing crystallographic data", "", "dimension 3", "realdimension 3",
        "voxel  AUTO"})
    put(r);
  put("cell " + cell_6f10(1, u));
  put("");
  symmetry_block(spf_unit);
  put("");
  for (const char* r :
       {"# keywords influencing the algorithm", "", "derivesymmetry yes", "searchsymmetry average", "delta AUTO",
        "weakratio   0.00", "biso        2.500", "randomseed  AUTO", "maxcycles 10000", "normalize no"})
    put(r);
  composition_records(spf_unit, u);
  for (const char* r :
       {"polish yes", "coverage yes", "convergencemode normal       0.80", "expandedlog no", "bestdensities 1",
        "repeatmode  1", "", "# Reflection list, as intensities (F**2)", "", "dataformat shelx"})
    put(r);
  // The reflection file the run writes for this pattern.
  const std::string suffix = suffix_mode ? "_" + std::to_string(u) : "";
  // With suffix_mode set the pattern number is part of the name: code "abc" and pattern 2 give
  // "abc_2.fou".
  put("fbegin  " + code() + suffix + ".fou");
  put("endf");
  rt::close_unit(spf_unit);
}

void write_edma_file(int u) {
  using namespace phase_files;
  if (!open_or_stop(26, u, 1)) return;
  const auto put = [](const std::string& r) { rt::write_record(edma_unit, r); };
  for (const char* r : {"# EDMA input file from Tessaro", ""}) put(r);
  put("title " + run_title());
  for (const char* r : {"# keywords describing the file output", "", "inputfile superflip.xplor",
                        "outputbase superflip", "export edma.ins", "centerofcharge yes"})
    put(r);
  composition_records(edma_unit, u);
  for (const char* r :
       {"numberofatoms composition", "plimit 1.5 sigma", "", "# keywords describing crystallographic data"})
    put(r);
  put("cell " + cell_6f10(1, u));
  put("");
  symmetry_block(edma_unit);
  rt::close_unit(edma_unit);
}

}  // namespace tessaro
