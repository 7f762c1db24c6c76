// Distances with standard deviations, the restraints file and the CIF
// geometry loops.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "library/geometry/distances_angles.h"
#include "library/geometry/distances_angles_internal.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"

namespace klvr_distances_angles {

using klvr_crystallographic_symmetry::applyso;
using klvr_math_3d::mat3_vec;
using klvr_math_3d::vec3_add;
using klvr_math_3d::vec3_dot;
using klvr_math_3d::vec3_sub;

// ---------------------------------------------------------------------------
// Distance and its standard deviation
// ---------------------------------------------------------------------------

void distance_with_sigma(const Cell_Type& cell, const Orth_Derivatives& deriv, const Vec3f& x0, const Vec3f& x1,
                         const Vec3f& s0, const Vec3f& s1, float& d, float& sd) {
  // Degrees to radians, for the standard deviations of the cell angles.
  constexpr double r = 0.017453292519943295;
  const Mat3f& m = cell.Cr_Orth_cel;
  const Vec3f dv = vec3_sub(x1, x0);
  const Vec3f x = mat3_vec(m, dv);
  d = klvr_math_3d::vec3_norm(x);
  // Written as a negated test so that a distance that is not a number also leaves here, before the
  // division by d at the end.
  if (!(d > 0.0f)) {
    // Coincident positions: the distance has no direction to vary along.
    sd = 0.0f;
    return;
  }
  // u(q) / d is the derivative of the distance with respect to the fractional difference along
  // axis q. The division by d is common to all the terms and is left to the last line.
  const Vec3f u = mat3_vec(klvr_math_3d::mat3_transpose(m), x);
  float g[6];
  // The same derivative, again times d, for the six cell parameters: entries 0 to 2 belong to the
  // lengths, 3 to 5 to the angles.
  for (int p = 0; p < 6; ++p) g[p] = vec3_dot(x, mat3_vec(deriv[static_cast<std::size_t>(p)], dv));
  float sum = 0.0f;
  // Both positions contribute with the same derivative, since the sign vanishes in the square. All
  // contributions are added as independent variances, without covariances.
  for (int q = 1; q <= 3; ++q) {
    const float a = u(q) * s1(q);
    const float b = u(q) * s0(q);
    sum = sum + a * a + b * b;
  }
  for (int p = 0; p < 3; ++p) {
    const float a = g[p] * cell.lengths_sigma(p + 1);
    sum = sum + a * a;
  }
  for (int p = 3; p < 6; ++p) {
    // Entries 3 to 5 of g pair with angle sigmas 1 to 3, hence p - 2.
    const double a = static_cast<double>(g[p] * cell.angles_sigma(p - 2)) * r;
    sum = static_cast<float>(static_cast<double>(sum) + a * a);
  }
  // Example: in a cubic cell of edge 10 without cell sigmas, two atoms 0.2 apart along x, each
  // with sigma 0.001, give d = 2, u(1) = 20 and sum = 2 * 0.02 * 0.02 = 0.0008, so sd = 0.0283 / 2
  // = 0.0141.
  sd = std::sqrt(sum) / d;
}

// ---------------------------------------------------------------------------
// Restraints file and CIF loops
// ---------------------------------------------------------------------------

namespace {

using detail::put;
using detail::put_empty;
using detail::three;

constexpr int32_t list_capacity = 500;  // restraint, DFIX and AFIX lines
constexpr int32_t cif_bond_capacity = 1500;
constexpr int32_t cif_angle_capacity = 6000;
constexpr std::size_t line_length = 132;

// Name of the listing and the angle lines: the first 5 characters of the
// label, a short label moved right (one character by two blanks, two or
// three by one).
std::string padded_name(std::string_view label) {
  // "O" becomes "  O  " and "Fe1" becomes " Fe1 ", while "Fe12" stays at the left edge. The result
  // has five characters in each case, which the fixed columns rely on.
  const std::string name = rt::ftext(5, label);
  const int lt = rt::len_trim(name);
  if (lt == 1) return rt::ftext(5, "  " + name);
  if (lt == 2 || lt == 3) return rt::ftext(5, " " + name);
  return name;
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

std::string symtrans(int32_t op, const Vec3f& t) {
  std::string code(8, ' ');
  klvr_crystallographic_symmetry::write_symtrans_code(op, t, code);
  return code;
}

// " nnn_abc": operator as I3 and the three translation digits + 5 (an
// asterisk outside 0-9).
std::string cif_code(int32_t op, const Vec3f& t) {
  auto digit = [](float x) {
    // No translation gives 5 and -1 gives 4, so operator 3 with (0, -1, 1) is written "   3_546".
    // A shift of 5 would need two digits and becomes an asterisk. The negated test also catches a
    // value that is not a number before it is cast.
    const float v = std::nearbyint(x) + 5.0f;
    if (!(v >= 0.0f && v <= 9.0f)) return std::string("*");
    return rt::fmt("(i1)", static_cast<int32_t>(v));
  };
  return " " + rt::fmt("(i3)", op) + "_" + digit(t(1)) + digit(t(2)) + digit(t(3));
}

// A list of 132-character lines that keeps its last line for every new line
// once it is full.
struct Line_List {
  std::vector<std::string> lines;
  bool overflowed = false;
  // Index (0-based) where a new line goes.
  std::size_t slot() {
    // Below the capacity a blank line is added and its index returned. From the 501st request on,
    // the index stays 499, so the caller overwrites the last line, and overflowed records that
    // something was lost.
    if (lines.size() < static_cast<std::size_t>(list_capacity)) {
      lines.emplace_back(line_length, ' ');
      return lines.size() - 1;
    }
    overflowed = true;
    return lines.size() - 1;
  }
};

// Which of the three outputs are wanted and their units. restraints turns true only once its file
// is open, so abandon_restraints does nothing before that. The two names are equal when the units
// themselves take care of writing beside the final file.
struct Outputs {
  bool printing = false;
  int32_t lu = 0;
  bool restraints = false;
  int32_t ru = 0;
  bool cif = false;
  int32_t cu = 0;
  std::string final_name;
  std::string temp_name;
};

void write_restraints_header(int32_t u) {
  put(u, " FILE with lines for soft distance and angle constraints (restraints).");
  put(u, " It is intended to help editing PCR files with restraints by pasting, ");
  put(u, " after correcting the values as wished, to the appropriate lines.  ");
  put(u, " Lines with repeated identical distances have been excluded because symmetry ");
  put(u, " already force a hard constraint.");
  put(u, " Accidental coincidences have also been excluded, check that in list of distances! ");
  put_empty(u);
  put(u, " Warning! ");
  put(u, " Symmetry constrained angles have not been eliminated,");
  put(u, " this has to be performed by hand!");
  put_empty(u);
}

const std::string& cif_rule() {
  static const std::string rule = "#" + std::string(77, '=') + "#";
  return rule;
}

void write_cif_header(int32_t u, const Spg_Type& spg) {
  put(u, " ");
  put(u, cif_rule());
  put(u, "#                      UNIT CELL INFORMATION                                  #");
  put(u, cif_rule());
  put(u, "_symmetry_cell_setting                " + spg.crystal_system.str());
  put(u, "_symmetry_space_group_name_H-M       '" + spg.hm_symbol.str() + "'");
  put(u, "_symmetry_space_group_name_Hall      '" + spg.hall_symbol.str() + "'");
  put(u, " ");
  put(u, "loop_");
  put(u, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
  for (int32_t j = 1; j <= spg.multiplicity; ++j)
    put(u, "'" + trimmed(spg.operator_symbols[static_cast<std::size_t>(j - 1)].view()) + "'");
  put(u, " ");
  put(u, cif_rule());
  put(u, "#                       MOLECULAR GEOMETRY                                    #");
  put(u, cif_rule());
}

// Closes the restraints unit and drops its unfinished file (the user's old
// file, if any, stays as it was).
void abandon_restraints(const Outputs& out) {
  if (!out.restraints) return;
  if (out.temp_name == out.final_name) {
    rt::discard_unit(out.ru);  // what was written beside it goes; the file keeps its old content
    return;
  }
  rt::close_unit(out.ru);
  // The error code overload keeps a failed removal from throwing; the caller has already set the
  // error that matters.
  std::error_code ec;
  std::filesystem::remove(out.temp_name, ec);
}

// Reports a full list once per flag. It does not stop the run: the outputs are still completed
// with the lines that were kept.
void note_full(bool& noted, std::string_view message) {
  if (noted) return;
  noted = true;
  rt::set_error(geometry_error, geometry_message, message);
}

}  // namespace

// For each atom the neighbours within dmax are found first and stored in the shared
// atom_neighbours table; the angles are then built from pairs of those entries. The listing and
// the angle help are written as the loop runs, while the restraint, DFIX, AFIX and CIF lines are
// collected and written after the last atom. Failure is reported through geometry_error, which is
// cleared on entry.
void write_restraints_file(float dmax, float dangl, const Cell_Type& cell, const Spg_Type& spg,
                           const Atom_Site_List_Type& atoms, std::optional<int32_t> unit,
                           std::optional<int32_t> restraints_unit, std::optional<int32_t> cif_unit,
                           std::optional<std::string_view> file_name) {
  init_err_geometry();
  Outputs out;
  // The listing needs a positive unit number, while the restraints and CIF outputs are switched on
  // by their unit merely being given.
  out.printing = unit.has_value() && *unit > 0;
  out.lu = out.printing ? *unit : 0;
  const int32_t n = atoms.n_atoms;
  const int32_t mult = spg.multiplicity;
  int32_t max_coor = 0;
  alloc_atom_neighbours(n, mult, dmax, max_coor);
  if (geometry_error) return;
  Atom_Neighbours_Type& an = atom_neighbours;
  // itnum below has a fixed size of max_operators and is indexed by operator, so a larger count
  // must stop here.
  if (mult > klvr_crystallographic_symmetry::max_operators || mult < 0) {
    rt::set_error(geometry_error, geometry_message, " => Too many symmetry operators (more than 192)");
    return;
  }
  Orth_Derivatives deriv;
  // The derivatives belong to the Cartesian frame of the cell's own matrix
  // (a fixed frame "A" would mix frames for a cell built with z along c and
  // give wrong sigmas in oblique cells).
  klvr_crystal_metrics::get_deriv_orth_cell(cell, deriv, cell.frame_code.view());

  // Table number of each operator's rotation, looked up among entries 25 to 36 for hexagonal
  // groups and 1 to 24 otherwise. It is filled only when the restraints file is wanted, the one
  // output that prints it.
  std::array<int32_t, klvr_crystallographic_symmetry::max_operators> itnum{};
  Line_List restraint_list, dfix_list, afix_list;
  if (restraints_unit.has_value()) {
    out.ru = *restraints_unit;
    out.final_name = file_name.has_value() ? trimmed(*file_name) : std::string("KLVR_Restraints.rbdx");
    // Written under a temporary name beside the final one and renamed when
    // complete, so that a failed run never leaves half a file.
    // (The units do so themselves when they write every output beside
    // its file.)
    out.temp_name = rt::outputs_written_beside() ? out.final_name : out.final_name + ".part";
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    opt.action = rt::OpenAction::write;
    if (rt::open_unit(out.ru, out.temp_name, opt) != 0) {
      rt::set_error(geometry_error, geometry_message, " => The restraints file cannot be opened: " + out.final_name);
      return;
    }
    // Set after the open has succeeded, because abandon_restraints takes this flag as leave to
    // close the unit and delete the file.
    out.restraints = true;
    write_restraints_header(out.ru);
    for (int32_t j = 1; j <= mult; ++j) {
      int32_t s = 0;
      if (spg.hexagonal)
        klvr_crystallographic_symmetry::searchop(spg.operators[static_cast<std::size_t>(j - 1)].rotation, 25, 36, s);
      else
        klvr_crystallographic_symmetry::searchop(spg.operators[static_cast<std::size_t>(j - 1)].rotation, 1, 24, s);
      itnum[static_cast<std::size_t>(j - 1)] = s;
    }
  }
  std::vector<std::string> cif_bonds, cif_angles;
  if (cif_unit.has_value()) {
    out.cif = true;
    out.cu = *cif_unit;
    // The header goes out at once; the bond and angle loops follow at the end of the run, when all
    // their rows are known.
    write_cif_header(out.cu, spg);
  }
  bool noted_restraints = false, noted_afix = false, noted_bonds = false, noted_angles = false;

  const Vec3f s(1.0f / cell.rlengths(1), 1.0f / cell.rlengths(2), 1.0f / cell.rlengths(3));
  // A dangl of 0.001 or less switches the angles off and leaves the distances as they are.
  const bool angles = dangl > 0.001f;
  auto op_translation = [&](int32_t j) { return spg.operators[static_cast<std::size_t>(j - 1)].translation; };

  // Position, coordinate sigma and translation of the neighbours of the current atom. Entry a - 1
  // belongs to neighbour a of the atom_neighbours table, so the three must grow in step with count
  // and be emptied for each atom.
  std::vector<Vec3f> pos, sig, trn;
  // The operators that repeat an earlier one's image, per partner atom:
  // they depend on the partner alone.
  std::vector<std::vector<char>> repeating(static_cast<std::size_t>(std::max(n, 0)));
  for (int32_t k = 1; k <= n; ++k)
    repeating[static_cast<std::size_t>(k - 1)] = detail::repeating_operators(spg, atoms.atoms(k).coords, mult, false);
  for (int32_t i = 1; i <= n; ++i) {
    const auto& atom_i = atoms.atoms(i);
    const Vec3f x0 = atom_i.coords;
    const Vec3f s0 = atom_i.coords_sigma;
    const std::string name0 = padded_name(atom_i.label.view());
    const std::string label_i = trimmed(atom_i.label.view());
    if (out.printing) detail::write_atom_heading(out.lu, dmax, name0, x0);
    int32_t count = 0;
    pos.clear();
    sig.clear();
    trn.clear();
    for (int32_t k = 1; k <= n; ++k) {
      const auto& atom_k = atoms.atoms(k);
      const std::string name1 = padded_name(atom_k.label.view());
      const Vec3f sk = atom_k.coords_sigma;
      const std::vector<char>& repeats = repeating[static_cast<std::size_t>(k - 1)];
      for (int32_t j = 1; j <= mult; ++j) {
        // An atom on a special position has several operators with the same image; counting them
        // would list one neighbour several times.
        if (repeats[static_cast<std::size_t>(j - 1)] != 0) continue;
        const Vec3f y = applyso(spg.operators[static_cast<std::size_t>(j - 1)], atom_k.coords);
        int32_t lo[3], hi[3];
        for (int q = 1; q <= 3; ++q)
          detail::translation_range(x0(q), y(q), dmax, cell.rlengths(q), lo[q - 1], hi[q - 1]);
        for (int32_t ta = lo[0]; ta <= hi[0]; ++ta)
          for (int32_t tb = lo[1]; tb <= hi[1]; ++tb)
            for (int32_t tc = lo[2]; tc <= hi[2]; ++tc) {
              const Vec3f t(static_cast<float>(ta), static_cast<float>(tb), static_cast<float>(tc));
              const Vec3f x1 = vec3_add(y, t);
              // A cheap test that drops far images before the costly distance and sigma are worked
              // out.
              if (detail::beyond_scaled_planes(x1, x0, s, dmax)) continue;
              // Leaves out the central atom itself, which meets its own image under the identity
              // without translation.
              if (detail::summed_difference(x1, x0) <= 0.001f) continue;
              float d = 0.0f, sd = 0.0f;
              distance_with_sigma(cell, deriv, x0, x1, s0, sk, d, sd);
              if (d < 0.001f || d > dmax) continue;
              ++count;
              // Tested before anything is stored, so the table is not written past its last row.
              // The run ends here with the unfinished restraints file dropped, and n_neighbours(i)
              // is not set for this atom.
              if (count > an.max_neighbours) {
                rt::set_error(geometry_error, geometry_message, detail::too_many_message(name0));
                abandon_restraints(out);
                return;
              }
              pos.push_back(x1);
              sig.push_back(sk);
              trn.push_back(t);
              an.neighbour_dist(count, i) = d;
              an.neighbour_dist_std(count, i) = sd;
              an.neighbour_atom(count, i) = k;
              an.neighbour_op(count, i) = j;
              an.neighbour_trans(count, i) = t;
              const std::string_view symbol = spg.operator_symbols[static_cast<std::size_t>(j - 1)].view();
              if (out.printing) detail::write_distance_line(out.lu, i, k, j, name0, name1, d, x1, t, symbol);
              if (out.restraints) {
                std::string line(line_length, ' ');
                // Column layout, counted from 0: labels at 0 and 6, operator number at 10,
                // translations at 15, and distance with sigma from 50 on. The comparison below
                // cuts the lines at these positions, so both must change together.
                line.replace(0, 4, detail::cut(atom_i.label.view(), 4));
                line.replace(6, 4, detail::cut(atom_k.label.view(), 4));
                // The operator's own translation is added to the lattice one, so the line gives
                // the full shift that goes with the rotation number.
                const Vec3f tt = vec3_add(t, op_translation(j));
                const std::string fields =
                    rt::fmt("(i5,3f10.5,5x,2f7.4)", itnum[static_cast<std::size_t>(j - 1)], tt(1), tt(2), tt(3), d, sd);
                line.replace(10, fields.size(), fields);
                // A distance is repeated when the same pair of labels, in either order, already
                // has the same printed distance and sigma. The operator and the translation are
                // not compared. Only four decimals count: 1.95121 and 1.95124 with equal sigmas
                // both read 1.9512 and give one line.
                bool repeated = false;
                if (!restraint_list.lines.empty()) {
                  const std::string_view l1 = std::string_view(line).substr(0, 4);
                  const std::string_view l2 = std::string_view(line).substr(6, 4);
                  const std::string_view tail = std::string_view(line).substr(50);
                  for (auto it = restraint_list.lines.rbegin(); it != restraint_list.lines.rend() && !repeated; ++it) {
                    const std::string_view o(*it);
                    const std::string_view o1 = o.substr(0, 4), o2 = o.substr(6, 4);
                    repeated = ((o1 == l1 && o2 == l2) || (o1 == l2 && o2 == l1)) && o.substr(50) == tail;
                  }
                }
                if (!repeated) {
                  // The DFIX line is stored in the same branch, so both lists have the same length
                  // and overflow together. The single overflow test below and the single total at
                  // the end depend on this.
                  restraint_list.lines[restraint_list.slot()] = line;
                  std::string dfix = rt::ftext(line_length, "DFIX " + rt::fmt("(2f9.5)", d, sd) + "  " + label_i +
                                                                "  " + trimmed(atom_k.label.view()));
                  // The padding is removed first, so that the symmetry code follows the partner
                  // label and not the blanks up to column 132.
                  dfix = rt::ftext(line_length, trimmed(dfix) + trimmed(symtrans(j, t)));
                  dfix_list.lines[dfix_list.slot()] = dfix;
                  if (restraint_list.overflowed)
                    note_full(noted_restraints,
                              " => More than 500 independent distances: the last restraint lines were replaced");
                }
              }
              if (out.cif) {
                // Bonds beyond the capacity are dropped, unlike the restraint lines, where the
                // last one is replaced. Repeats are not filtered here, so a pair can appear once
                // around each of its atoms.
                if (static_cast<int32_t>(cif_bonds.size()) < cif_bond_capacity) {
                  std::string text(20, ' ');
                  klvr_string_utilities::setnum_std(d, sd, text);
                  cif_bonds.push_back(detail::cut(atom_i.label.view(), 4) + "  " + detail::cut(atom_k.label.view(), 4) +
                                      " " + text.substr(0, 12) + cif_code(j, t) + " ?");
                } else {
                  note_full(noted_bonds, " => More than 1500 CIF bond lines: the bond loop is incomplete");
                }
              }
            }
      }
    }
    // Stored only after all partners have been searched; the table entries of this atom are
    // complete from here on.
    an.n_neighbours(i) = count;
    if (!angles) continue;
    // Written straight to the file during the loop, so the angle help comes before the lists of
    // distances, DFIX and AFIX lines.
    if (out.restraints) put(out.ru, "=> Help for possible angle restraints around atom " + atom_i.label.str());
    if (out.printing) detail::write_angle_heading(out.lu, name0, x0);
    for (int32_t a = 1; a <= count; ++a) {
      const float da = an.neighbour_dist(a, i);
      if (da < 0.001f || da > dangl) continue;
      // Starting at a + 1 takes each pair of neighbours once and never pairs a neighbour with
      // itself.
      for (int32_t b = a + 1; b <= count; ++b) {
        const float db = an.neighbour_dist(b, i);
        if (db < 0.001f || db > dangl) continue;
        const float sda = an.neighbour_dist_std(a, i), sdb = an.neighbour_dist_std(b, i);
        const std::size_t ia = static_cast<std::size_t>(a - 1), ib = static_cast<std::size_t>(b - 1);
        float dab = 0.0f, sab = 0.0f;
        // Third side of the triangle, between the two neighbours. Its sigma uses their own
        // coordinate sigmas, taken from the parallel lists.
        distance_with_sigma(cell, deriv, pos[ia], pos[ib], sig[ia], sig[ib], dab, sab);
        // Neighbours at the same place form no triangle, and dab is a divisor in the lines below.
        if (dab < 0.0001f) continue;
        using klvr_math_general::acosd_sp;
        // Law of cosines: a1 is the angle at the central atom, a2 the one at neighbour b and a3
        // the one at neighbour a. With da = db = 2 and dab = 2.8284, the bracket for a1 is 2 - 8 /
        // 4 = 0, which gives 90 degrees; a2 comes to 45 and a3 takes the remaining 45.
        const float a1 = acosd_sp(((da / db + db / da) - dab * dab / (da * db)) / 2.0f);
        const float a2 = acosd_sp(((dab / db + db / dab) - da * da / (dab * db)) / 2.0f);
        const float a3 = 180.0f - a1 - a2;
        constexpr double deg = 57.29577951308232;
        auto sq = [](float x) { return x * x; };
        // The two sides that meet at the angle enter by their relative sigmas, the opposite side
        // by distance times sigma over the product of the other two. For the triangle above with
        // all sigmas 0.01 the squares add up to 0.0001, so s1 = 0.01 radian or 0.57 degrees.
        const float s1 = static_cast<float>(deg * std::sqrt(sq(dab * sab / (da * db)) + sq(sda / da) + sq(sdb / db)));
        const float s2 = static_cast<float>(deg * std::sqrt(sq(sda * da / (db * dab)) + sq(sab / dab) + sq(sdb / db)));
        const float s3 = static_cast<float>(deg * std::sqrt(sq(db * sdb / (da * dab)) + sq(sda / da) + sq(sab / dab)));
        const int32_t opa = an.neighbour_op(a, i), opb = an.neighbour_op(b, i);
        const auto& atom_a = atoms.atoms(an.neighbour_atom(a, i));
        const auto& atom_b = atoms.atoms(an.neighbour_atom(b, i));
        const std::string name_a = padded_name(atom_a.label.view());
        const std::string name_b = padded_name(atom_b.label.view());
        auto setnum12 = [](float v, float sv) {
          std::string text(20, ' ');
          klvr_string_utilities::setnum_std(v, sv, text);
          return text.substr(0, 12);
        };
        if (out.printing) {
          auto field = [](std::string_view head, float v, float sv) {
            std::string text(20, ' ');
            klvr_string_utilities::setnum_std(v, sv, text);
            return rt::ftext(21, std::string(head) + text);
          };
          put_empty(out.lu);
          put(out.lu, "     Atm-1   Atm-2   Atm-3           " + field(" d12 =", da, sda) + field("  d23 =", db, sdb) +
                          field("   d13 =", dab, sab));
          auto angle_line = [&](const std::string& p, const std::string& q, const std::string& r, float v, float sv) {
            put(out.lu, "    (" + p + ")-(" + q + ")-(" + r + "):" + setnum12(v, sv));
          };
          // The middle name is the vertex, so the order of the names must follow the choice of a1,
          // a2 or a3.
          angle_line(name_a, name0, name_b, a1, s1);
          angle_line(name0, name_b, name_a, a2, s2);
          angle_line(name0, name_a, name_b, a3, s3);
          put(out.lu, "         (" + name_a + ") :" + three("(3f9.5)", pos[ia]) + "  (" + name_b +
                          ") :" + three("(3f9.5)", pos[ib]));
        }
        if (out.restraints) {
          const Vec3f tta = vec3_add(trn[ia], op_translation(opa));
          const Vec3f ttb = vec3_add(trn[ib], op_translation(opb));
          const std::string_view fa = "(3(a4,1x),i3,i4,1x,3f8.4,1x,3f8.4,2f7.2)";
          const int32_t ita = itnum[static_cast<std::size_t>(opa - 1)], itb = itnum[static_cast<std::size_t>(opb - 1)];
          const std::string li = detail::cut(atom_i.label.view(), 4);
          // Each pair gives two lines, one with the vertex at a (angle a3) and one with the vertex
          // at b (angle a2), with the operators and shifts swapped to match. The angle at the
          // central atom, a1, goes to the listing and the CIF loop only.
          put(out.ru,
              rt::fmt(fa, li, name_a, name_b, ita, itb, tta(1), tta(2), tta(3), ttb(1), ttb(2), ttb(3), a3, s3));
          put(out.ru,
              rt::fmt(fa, li, name_b, name_a, itb, ita, ttb(1), ttb(2), ttb(3), tta(1), tta(2), tta(3), a2, s2));
          const std::string code_a = trimmed(symtrans(opa, trn[ia]));
          const std::string code_b = trimmed(symtrans(opb, trn[ib]));
          auto afix = [&](float v, float sv, const std::string& first, const std::string& code_first,
                          const std::string& second, const std::string& code_second) {
            const std::string head =
                rt::ftext(line_length, "AFIX " + rt::fmt("(2f9.3)", v, sv) + "  " + label_i + " " + trimmed(first));
            return rt::ftext(line_length, trimmed(head) + code_first + " " + trimmed(second) + code_second);
          };
          const std::string candidates[2] = {afix(a3, s3, name_a, code_a, name_b, code_b),
                                             afix(a2, s2, name_b, code_b, name_a, code_a)};
          // The very first pair is stored without any comparison, so its two lines are not checked
          // against each other.
          if (afix_list.lines.empty()) {
            afix_list.lines[afix_list.slot()] = candidates[0];
            afix_list.lines[afix_list.slot()] = candidates[1];
          } else {
            for (const std::string& cand : candidates) {
              // Two AFIX lines count as the same when they agree up to the first underscore:
              // value, sigma, central label and first neighbour. What follows, including the
              // second neighbour, is ignored. Without an underscore the whole text is compared.
              const int u = rt::index(cand, "_");
              const std::size_t p = static_cast<std::size_t>(u > 0 ? u : rt::len_trim(cand));
              const std::string_view key = std::string_view(cand).substr(0, p);
              bool known = false;
              for (auto it = afix_list.lines.rbegin(); it != afix_list.lines.rend() && !known; ++it)
                known = std::string_view(*it).substr(0, p) == key;
              if (!known) afix_list.lines[afix_list.slot()] = cand;
            }
          }
          if (afix_list.overflowed)
            note_full(noted_afix, " => More than 500 angle restraints: the last AFIX lines were replaced");
        }
        // Angles of 45 degrees or less at the central atom are kept out of the CIF loop, though
        // the listing and the restraints file still receive their triangles.
        if (out.cif && a1 > 45.0f) {
          if (static_cast<int32_t>(cif_angles.size()) < cif_angle_capacity) {
            // The central atom stands in the second column and has no symmetry code, as the loop
            // header at the end names codes for atoms 1 and 3 only.
            cif_angles.push_back(detail::cut(name_a, 4) + " " + detail::cut(name0, 4) + " " + name_b +
                                 setnum12(a1, s1) + " " + trimmed(cif_code(opa, trn[ia])) + " " +
                                 trimmed(cif_code(opb, trn[ib]) + " ?"));
          } else {
            note_full(noted_angles, " => More than 6000 CIF angle lines: the angle loop is incomplete");
          }
        }
      }
    }
  }

  if (out.restraints) {
    // Also the number of DFIX lines, since both lists are filled together.
    const int32_t n_restraints = static_cast<int32_t>(restraint_list.lines.size());
    const int32_t ru = out.ru;
    put_empty(ru);
    put(ru, "=> Total number of independent distances: " + rt::fmt("(i5)", n_restraints));
    put(ru, "   List of possible restraints: ");
    put_empty(ru);
    put(ru, " At1   At2  ITnum     T1        T2        T3          DIST   SIGMA");
    for (const std::string& line : restraint_list.lines) put(ru, "  " + line);
    put_empty(ru);
    put(ru, "   ========================================= ");
    put(ru, "   List of possible restraints in QZF format ");
    put(ru, "   ========================================= ");
    put_empty(ru);
    put_empty(ru);
    put(ru, "=> Total number of independent distance restraints: " + rt::fmt("(i5)", n_restraints));
    for (const std::string& line : dfix_list.lines) put(ru, line);
    put_empty(ru);
    put(ru, "=> Total number of possible angle restraints: " +
                rt::fmt("(i5)", static_cast<int32_t>(afix_list.lines.size())));
    for (const std::string& line : afix_list.lines) put(ru, line);
    // The unit has to be closed before the rename, so that the complete text is in the file that
    // takes the final name.
    rt::close_unit(ru);
    std::error_code ec;
    // With equal names there is nothing to rename and ec stays clear, so the error branch is
    // skipped.
    if (out.temp_name != out.final_name) std::filesystem::rename(out.temp_name, out.final_name, ec);
    if (ec) {
      // The failure has already been detected, so ec can be used again here without losing it.
      if (out.temp_name != out.final_name) std::filesystem::remove(out.temp_name, ec);
      rt::set_error(geometry_error, geometry_message, " => The restraints file cannot be replaced: " + out.final_name);
    }
  }
  if (out.cif) {
    const int32_t cu = out.cu;
    // A CIF loop must have at least one row, so its header is written only when there are bonds.
    // The order of the tags has to match the fields joined into cif_bonds: two labels, distance,
    // code of the second atom and the "?" for the publication flag.
    if (!cif_bonds.empty()) {
      put(cu, "loop_");
      put(cu, "   _geom_bond_atom_site_label_1");
      put(cu, "   _geom_bond_atom_site_label_2");
      put(cu, "   _geom_bond_distance");
      put(cu, "   _geom_bond_site_symmetry_2");
      put(cu, "   _geom_bond_publ_flag");
      for (const std::string& line : cif_bonds) put(cu, rt::trim(line));
    }
    // The same rule for the angles, with seven tags for three labels, the angle, two codes and the
    // flag. The CIF unit is not closed here and stays open for the caller.
    if (!cif_angles.empty()) {
      put_empty(cu);
      put(cu, "loop_");
      put(cu, "   _geom_angle_atom_site_label_1");
      put(cu, "   _geom_angle_atom_site_label_2");
      put(cu, "   _geom_angle_atom_site_label_3");
      put(cu, "   _geom_angle");
      put(cu, "   _geom_angle_site_symmetry_1");
      put(cu, "   _geom_angle_site_symmetry_3");
      put(cu, "   _geom_angle_publ_flag");
      for (const std::string& line : cif_angles) put(cu, rt::trim(line));
    }
  }
}

}  // namespace klvr_distances_angles
