// Every atom of the unit cell of a phase (or of the enlarged cell of a
// magnetic or modulated structure) with its coordinates and, for magnetic
// phases, its moment: the asymmetric unit expanded by the operators,
// folded into the cell, freed of duplicates and, when asked, moved to a
// new cell.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/math/math_3d.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/end_of_run/magnetic_viewer.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {
namespace {

// Turns one phase into a list of atom records, one for each image kept. The entry function fills a
// frame with the phase's flags and centring, and the header step then completes it with the
// inverse transformation, origin and cell multipliers, so the header must run before any atom is
// written. The operator list is built once and handed to the writer for every atom in turn. For
// each operator and cell the writer makes an image, folds it, moves it to the new cell, drops it
// if that place is already taken, and otherwise writes it in the layout that the phase type and
// Jdi select.
constexpr int atm_unit = 22;
// Largest difference per component, in cell fractions, at which two positions count as one. On a
// 10 Å axis this is 0.002 Å.
constexpr float same = 0.0002f;
using V3 = rt::Vec3<float>;
using M3 = rt::Mat3<float>;

// Slots as read here: 1 to 3 position, 4 the thermal factor, 6 to 8 and 9 to 11 the real and
// imaginary moment parts, 12 a phase. Conical phases read 6 as the moment size, 7 as the cone
// half-angle, 8 as a further phase, and 9 and 10 as the axis angles.
float slot(int a, int s) { return atom_parameters.value(a, s); }
float code(int a, int s) { return atom_parameters.code(a, s); }

// Folds x into the cell, component by component, pass after pass until a
// pass moves nothing; t receives the net whole-cell shift.
void fold(V3& x, V3& t) {
  // On return the folded x equals the input plus t. For -1.25 two passes add 1 each, giving 0.75
  // and t = 2, and a third pass confirms it.
  t = V3(0.0f, 0.0f, 0.0f);
  for (;;) {
    V3 moved(0.0f, 0.0f, 0.0f);
    for (int c = 1; c <= 3; ++c) {
      if (x(c) < 0.0f) {
        x(c) += 1.0f;
        moved(c) += 1.0f;
      }
      // A value just under 1 counts as 0. For 0.999995 the first pass leaves about -0.000005. In
      // the next pass the two tests add 1 and take it off again, so the net move is zero and the
      // loop ends, with x a hair below zero and t = -1.
      if (x(c) >= 0.99999f) {
        x(c) -= 1.0f;
        moved(c) -= 1.0f;
      }
      t(c) += moved(c);
    }
    if (moved(1) == 0.0f && moved(2) == 0.0f && moved(3) == 0.0f) return;
  }
}

// The comparison does not wrap round the cell, so positions should be folded the same way before
// they come here.
bool equal(const V3& a, const V3& b) {
  for (int c = 1; c <= 3; ++c)
    if (std::fabs(a(c) - b(c)) > same) return false;
  return true;
}

struct Operator {
  M3 r;
  V3 t;
  int number = 0;  // number in the group's list (for the magnetic codes and modulations)
  bool inverted = false;
};

// Filled in two stages: the flags and the centring by the entry function, then qi, origin and
// cells by the header. The writer keeps a reference to it, so it must outlive the writer.
struct Phase_Frame {
  bool magnetic = false, modulated = false, conical = false;
  int lattice_count = 1;
  std::array<V3, klvr_crystallographic_symmetry::max_centring> centring{};
  M3 qi;  // inverse of the transformation matrix
  V3 origin;
  // Stays at one cell each way unless the phase is modulated, so the loops over cells then run
  // exactly once.
  rt::Vec3<std::int32_t> cells{1, 1, 1};
};

// Numbers the images of an atom: label Fe1 with n = 3 gives Fe1_3, and with n = 12 gives Fe1_12.
std::string name_of(const std::string& label, int n) {
  const std::string number = rt::fmt(n <= 9 ? "(i1)" : (n <= 99 ? "(i2)" : "(i3)"), n);
  return rt::ftext(10, std::string(rt::trim(label)) + "_" + number);
}

// Looks through the phase's atoms for users of vector n: magnetic atoms (kinds 1 and 3) through
// their vector number, displaced atoms through their waves. A vector that neither kind uses is
// still tagged MAG.
std::string vector_tag(int p, int n) {
  bool mag = false, dep = false;
  int before = 0;
  for (int q = 1; q < p; ++q) before += phase_control.nat(q);
  for (int a = before + 1; a <= before + phase_control.nat(p); ++a) {
    const int kind = atom_texts.n_t[a - 1];
    const int v = std::abs(atom_state.vek[a - 1]);
    // A vector number of 0 counts as vector 1, the same reading as in the vector index and the
    // MK_P records; the sign is dropped because k and -k share one line.
    if ((kind == 1 || kind == 3) && std::max(v, 1) == n) mag = true;
    for (int w = 0; w < limits::n_waves; ++w)
      if (atom_state.dep[a - 1][static_cast<std::size_t>(w)] != 0 &&
          atom_state.dvek[a - 1][static_cast<std::size_t>(w)] == n)
        dep = true;
  }
  const char* t = mag && dep ? "DEP MAG" : (mag ? "  MAG" : (dep ? "  DEP" : " MAG"));
  return rt::ftext(16, t);
}

// Besides writing the opening records it completes f, which is why the frame is passed by mutable
// reference.
void header(int p, Phase_Frame& f) {
  const auto put = [](const std::string& r) { rt::write_record(atm_unit, r); };
  rt::write_formatted(atm_unit, "(a,i3)", rt::OutList("TITLE  Atom coordinates of phase no:", p));
  const auto& c = phase_pattern_state.cell_parameters(p)(1);
  rt::write_formatted(atm_unit, "(a,6f11.6)", rt::OutList("CELL ", c[0], c[1], c[2], c[3], c[4], c[5]));
  put("SPGR " + std::string(phase_state.sg_symbol(p).view()));
  int nvk = std::abs(phase_control.nvk(p));
  // With 'Y' the count covers both k and -k, so half of it is listed: a count of 4 writes two
  // vectors.
  if (phase_control.pm_k(p) == 'Y') nvk /= 2;
  if (f.magnetic || f.modulated) {
    rt::write_formatted(atm_unit, "(a,i3)", rt::OutList("JBTV ", 1));
    const auto k = [p](int n, int c) { return propagation_vectors.value(c, n, p); };
    // A cone has a constant moment along its axis and a rotating one. The zero vector is written
    // first to carry the constant part, and the phase's own vector becomes number 2; the conical
    // MK_P records use the same numbering.
    if (f.conical && phase_control.irf(p)(1) == 0) {
      rt::write_formatted(atm_unit, "(a,i3)", rt::OutList("VECK ", nvk + 1));
      rt::write_formatted(atm_unit, "(a,i1,a,3f9.5)", rt::OutList("Vk_", 1, " ", 0.0f, 0.0f, 0.0f));
      rt::write_formatted(atm_unit, "(a,i1,a,3f9.5)", rt::OutList("Vk_", 2, " ", k(1, 1), k(1, 2), k(1, 3)));
    } else {
      rt::write_formatted(atm_unit, "(a,i3)", rt::OutList("VECK ", nvk));
      for (int n = 1; n <= nvk; ++n)
        rt::write_formatted(atm_unit, "(a,i1,a,3f9.5,3x,a)",
                            rt::OutList("Vk_", n, " ", k(n, 1), k(n, 2), k(n, 3), vector_tag(p, n)));
    }
  }
  // The cell transformation: Q = M, or its transpose for Jdi = -2.
  const auto& m = atom_state.cell_transform(p);
  M3 q;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) q(i, j) = phase_control.jdi(p) == -2 ? m[j - 1][i - 1] : m[i - 1][j - 1];
    f.origin(i) = m[i - 1][3];
  }
  int ifail = 0;
  klvr_math_3d::matrix_inverse(q, f.qi, ifail);
  if (ifail != 0) {
    // A singular transformation cannot move the atoms: they stay in the
    // parent cell, and the listing says so.
    f.qi = M3();
    for (int i = 1; i <= 3; ++i) f.qi(i, i) = 1.0f;
    f.origin = V3(0.0f, 0.0f, 0.0f);
    if (rt::unit_connected(7))
      rt::write_record(7, " => Singular cell transformation of phase " + std::to_string(p) +
                              ": atom coordinates written in the parent cell");
  }
  if (f.modulated) {
    // Uses the halved vector count from above. The multipliers set how many cells the writer steps
    // through along each axis.
    commensurate_cell_multipliers(p, nvk, f.cells);
    rt::write_formatted(atm_unit, "(a,3i4)", rt::OutList("M_CEL", f.cells(1), f.cells(2), f.cells(3)));
    for (int i = 1; i <= 3; ++i)
      rt::write_formatted(atm_unit, "(a,3f6.1,f8.3)", rt::OutList("CELL_T", q(i, 1), q(i, 2), q(i, 3), f.origin(i)));
  }
}

// The operators of the phase: a magnetic centrosymmetric phase also gets
// the inverted operators (with the magnetic codes of the operator inverted).
std::vector<Operator> operator_list(int p, const Phase_Frame& f) {
  const auto& g = phase_space_groups(p);
  int n = phase_control.nsym(p);
  // Conical phases, and phases with no operators listed, go through with the first operator only.
  if (n <= 0 || phase_control.jbt(p) == 5) n = 1;
  std::vector<Operator> ops;
  for (int j = 1; j <= n; ++j) {
    Operator o;
    const auto& s = g.operators[j - 1];
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 3; ++c) o.r(r, c) = static_cast<float>(s.rotation(r, c));
      o.t(r) = s.translation(r);
    }
    o.number = j;
    ops.push_back(o);
  }
  if (f.magnetic && phase_control.cen(p) == 2 && phase_control.nsym(p) > 0) {
    // The bound n is the count before any inversion, so the operators added here are not inverted
    // again. A group of 4 ends with 8, the inverted ones at 5 to 8, each still carrying the number
    // of its parent.
    for (int j = 0; j < n; ++j) {
      // A copy, taken before push_back, which may move the vector's storage.
      Operator o = ops[static_cast<std::size_t>(j)];
      for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) o.r(r, c) = -o.r(r, c);
        o.t(r) = -o.t(r);
      }
      o.inverted = true;
      ops.push_back(o);
    }
  }
  return ops;
}

// Real and imaginary parts of the moment coefficient, and in f the constant part along the cone
// axis, which is set for conical phases only.
struct Moments {
  V3 r, i, f;
};

class Atom_Writer {
 public:
  Atom_Writer(int p, const Phase_Frame& f) : p_(p), f_(f) {}

  // Writes every distinct image of atom a. Call it in atom order starting with first_atom, since a
  // conical phase sets its axes there and later atoms reuse them.
  void atom(int a, int first_atom, const std::vector<Operator>& ops) {
    const int jbt = phase_control.jbt(p_), jdi = phase_control.jdi(p_);
    const int abs_jbt = std::abs(jbt);
    // With |Jdi| = 1 these phase types list magnetic atoms only. Conical phases have type 5 and
    // never leave here, so their first atom always reaches the axis setup.
    if ((abs_jbt == 10 || abs_jbt == 15) && std::abs(jdi) == 1 && atom_texts.n_t[a - 1] != 1 &&
        atom_texts.n_t[a - 1] != 3)
      return;
    // Must come first: the moment, vector and label helpers all read the current atom from a_.
    a_ = a;
    moments(first_atom);
    kv_ = vector_index();
    stored_.clear();
    const V3 x(slot(a, 1), slot(a, 2), slot(a, 3));
    const int in = atom_state.in[a - 1], fin = atom_state.fin[a - 1];
    std::vector<std::size_t> use;
    // The in and fin fields are operator numbers counted from 1. A zero in either, or a magnetic
    // phase, selects the whole list.
    if (in == 0 || fin == 0 || f_.magnetic) {
      for (std::size_t s = 0; s < ops.size(); ++s) use.push_back(s);
    } else {
      if (fin < in) return;
      // The atom as given is kept even when the range starts later: in = 3 and fin = 4 use list
      // entries 0, 2 and 3.
      if (in != 1) use.push_back(0);
      for (int s = in; s <= fin && static_cast<std::size_t>(s) <= ops.size(); ++s)
        use.push_back(static_cast<std::size_t>(s - 1));
    }
    for (std::size_t s : use) {
      const Operator& op = ops[s];
      bool duplicate = false;
      for (int i1 = 0; i1 < f_.cells(1) && !duplicate; ++i1)
        for (int i2 = 0; i2 < f_.cells(2) && !duplicate; ++i2)
          for (int i3 = 0; i3 < f_.cells(3) && !duplicate; ++i3) {
            V3 image = x;
            // A conical atom keeps its own position under every operator, so an inverted operator
            // only yields a duplicate and is dropped below.
            if (!f_.conical) apply_operator(op.r, x, image, op.t, 1);
            V3 folded = image, t;
            fold(folded, t);
            // Taking the shift off again gives the unfolded image, to rounding. The cell index and
            // the displacement are added to that position, not to the folded one.
            V3 pos(folded(1) - t(1), folded(2) - t(2), folded(3) - t(3));
            V3 u(0.0f, 0.0f, 0.0f);
            if (f_.modulated) {
              modulation_displacement(u, p_, a, op.number, i1, i2, i3, op.inverted);
              pos = V3(pos(1) + static_cast<float>(i1) + u(1), pos(2) + static_cast<float>(i2) + u(2),
                       pos(3) + static_cast<float>(i3) + u(3));
            }
            V3 local = pos, tl;
            // From here local is the position in the new cell, used for the duplicate test; folded
            // stays in the parent cell and goes to the record beside it.
            to_local_frame(f_.qi, f_.origin, local);
            fold(local, tl);
            // The first operator is not tested, so all its cells are written. For a later one the
            // first duplicate ends its remaining cells too: the break leaves the inner loop and
            // the flag stops the outer two.
            if (s != 0 && is_duplicate(local)) {
              duplicate = true;
              break;
            }
            // Stored before it is written, because the record takes the image number from the size
            // of the list.
            stored_.push_back(local);
            record(op, folded, local, t, u, {i1, i2, i3});
          }
    }
    // Without magnetism the operator list holds no inverted operators, and centred copies were
    // dropped as duplicates, so a listing of the whole cell has to add both now.
    if (std::abs(jdi) == 2 && !f_.magnetic) completed_cell();
  }

 private:
  bool is_duplicate(const V3& v) const {
    for (const V3& s : stored_) {
      if (equal(s, v)) return true;
      if (f_.lattice_count > 1 && !f_.magnetic)
        for (int k = 2; k <= f_.lattice_count; ++k) {
          const V3& c = f_.centring[k - 1];
          // Folding can turn a shift of +1/2 into -1/2, separately on each axis, so all eight sign
          // choices are tried. Stored (0.1, 0.2, 0.3) against new (0.6, 0.7, 0.3) with centring
          // (1/2, 1/2, 0) differs by -1/2 twice and matches with both signs positive.
          for (int sig = 0; sig < 8; ++sig) {
            bool all = true;
            for (int m = 1; m <= 3 && all; ++m) {
              const float sign = ((sig >> (m - 1)) & 1) != 0 ? -1.0f : 1.0f;
              all = std::fabs(s(m) - v(m) + sign * c(m)) <= same;
            }
            if (all) return true;
          }
        }
    }
    return false;
  }

  // Plain equality only: unlike the test above, a centred copy counts as new here, since centred
  // copies are what the completion step adds.
  bool stored_from_last(const V3& v) const {
    for (auto it = stored_.rbegin(); it != stored_.rend(); ++it)
      if (equal(*it, v)) return true;
    return false;
  }

  // The inverted and centred images of a plain listing of the whole cell.
  void completed_cell() {
    if (phase_control.cen(p_) == 2) {
      // The size is fixed before the loop because each accepted image lengthens the list.
      const std::size_t m0 = stored_.size();
      for (std::size_t i = 0; i < m0; ++i) {
        V3 c(-stored_[i](1), -stored_[i](2), -stored_[i](3));
        for (int m = 1; m <= 3; ++m) {
          if (c(m) >= 0.99999f) c(m) -= 1.0f;
          if (c(m) < 0.0f) c(m) += 1.0f;
        }
        if (!stored_from_last(c)) plain(c);
      }
    }
    // Taken after the inversion step, so the centring also acts on the inverted images. Two
    // positions in a lattice of four points can grow to eight.
    const std::size_t m1 = stored_.size();
    for (int k = 2; k <= f_.lattice_count; ++k)
      for (std::size_t j = 0; j < m1; ++j) {
        const V3& cv = f_.centring[k - 1];
        V3 c(stored_[j](1) + cv(1), stored_[j](2) + cv(2), stored_[j](3) + cv(3)), t;
        fold(c, t);
        if (!stored_from_last(c)) plain(c);
      }
  }

  void plain(const V3& v) {
    stored_.push_back(v);
    rt::write_formatted(atm_unit, "(a8,1x,3f8.5)",
                        rt::OutList(name_of(label(), static_cast<int>(stored_.size())), v(1), v(2), v(3)));
  }

  std::string label() const { return std::string(atom_texts.label[a_ - 1].view()); }
  std::string type() const { return std::string(atom_texts.typ[a_ - 1].view()); }

  void moments(int first_atom) {
    const auto& cell = phase_cells(p_);
    if (f_.conical) {
      // The three axes are worked out once per phase from the first atom's angles, in degrees.
      // With both angles zero they lie along x, y and z, each scaled by its cell length.
      if (a_ == first_atom) {
        const float phi = slot(a_, 9) * 0.017453292f, theta = slot(a_, 10) * 0.017453292f;
        const float la = cell.lengths(1), lb = cell.lengths(2), lc = cell.lengths(3);
        e1_ = V3(la * std::cos(phi) * std::cos(theta), lb * std::sin(phi) * std::cos(theta), -lc * std::sin(theta));
        e2_ = V3(-la * std::sin(phi), lb * std::cos(phi), 0.0f);
        e3_ = V3(la * std::cos(phi) * std::sin(theta), lb * std::sin(phi) * std::sin(theta), lc * std::cos(theta));
      }
      const float m = slot(a_, 6), f = slot(a_, 7) * 0.017453292f;
      const auto times = [&](float s, const V3& e) {
        V3 v(s * e(1), s * e(2), s * e(3)), out;
        for (int r = 1; r <= 3; ++r)
          out(r) = cell.Orth_Cr_cel(r, 1) * v(1) + cell.Orth_Cr_cel(r, 2) * v(2) + cell.Orth_Cr_cel(r, 3) * v(3);
        return out;
      };
      // The moment m is split by the half-angle: m sin f turns in the plane of e1 and e2, and m
      // cos f stays along e3. At 0 degrees all of it lies along the axis.
      mom_.r = times(m * std::sin(f), e1_);
      mom_.i = times(m * std::sin(f), e2_);
      mom_.f = phase_control.irf(p_)(1) == 0 ? times(m * std::cos(f), e3_) : V3(0.0f, 0.0f, 0.0f);
      return;
    }
    mom_.r = V3(slot(a_, 6), slot(a_, 7), slot(a_, 8));
    mom_.i = V3(slot(a_, 9), slot(a_, 10), slot(a_, 11));
    const int jbt = phase_control.jbt(p_);
    // A negative type means the six moment slots hold spherical components, so both vectors read
    // above are replaced by their converted values.
    if (jbt == -1 || jbt == -10 || jbt == -15) {
      moment_spherical_to_crystal(slot(a_, 6), slot(a_, 7), slot(a_, 8), cell.Orth_Cr_cel, cell.lengths, mom_.r);
      moment_spherical_to_crystal(slot(a_, 9), slot(a_, 10), slot(a_, 11), cell.Orth_Cr_cel, cell.lengths, mom_.i);
    }
  }

  int vector_index() const {
    const int vek = atom_state.vek[a_ - 1];
    int kv = vek > 0 ? vek : 1;
    // Negative numbers mean -k. In a 'Y' phase these vectors sit in the second half of the table:
    // with 4 vectors, -1 gives 3. Otherwise -1 gives 2. A result outside 1 to 48 falls back to 1.
    if (vek < 0) kv = phase_control.pm_k(p_) == 'Y' ? -vek + phase_control.nvk(p_) / 2 : -vek + 1;
    return kv < 1 || kv > 48 ? 1 : kv;
  }

  float k_dot(const V3& v) const {
    if (phase_control.nvk(p_) == 0) return 0.0f;
    float s = 0.0f;
    for (int c = 1; c <= 3; ++c) s += propagation_vectors.value(c, kv_, p_) * v(c);
    return s;
  }

  // True when rotation r sends the atom's vector k to -k and not to k (up
  // to a lattice vector).
  bool reverses_k(const M3& r) const {
    if (phase_control.nvk(p_) == 0) return false;
    const V3 k(propagation_vectors.value(1, kv_, p_), propagation_vectors.value(2, kv_, p_),
               propagation_vectors.value(3, kv_, p_));
    return image_sign(k, r) < 0;
  }

  void record(const Operator& op, const V3& xyz0, const V3& local, const V3& t, const V3& u,
              const std::array<int, 3>& cell) {
    const int jdi = phase_control.jdi(p_);
    const int mag = atom_state.mag[a_ - 1], vek = atom_state.vek[a_ - 1];
    const float biso = slot(a_, 4);
    V3 r = mom_.r, im = mom_.i;
    float phi = 0.0f;
    if (f_.conical) {
      // Since t is the folded position minus the unfolded one, k.t - k.xyz0 is just -k.x for the
      // atom's own position, and the phase does not depend on the folding.
      phi = k_dot(t) + slot(a_, 12) + slot(a_, 8) - k_dot(xyz0);
    } else if (f_.magnetic || jdi == -1) {
      M3 rot = magnetic_rotation<float>(1);
      float ph = 0.0f;
      if (mag != 0) {
        // The inverted operators take the codes of the operators they invert.
        const auto o = static_cast<std::size_t>(op.number - 1);
        const auto m = static_cast<std::size_t>(std::min(mag, phase_limits::matrices) - 1);
        const int c = phase_state.mag_code(p_)[o][m];
        // Code 0 falls back to rotation 1, the same one used when the atom has no magnetic set.
        rot = magnetic_rotation<float>(c == 0 ? 1 : c);
        ph = phase_state.mag_phase(p_)[o][m];
      }
      apply_operator(rot, mom_.r, r, V3(0.0f, 0.0f, 0.0f), 0);
      apply_operator(rot, mom_.i, im, V3(0.0f, 0.0f, 0.0f), 0);
      // Folding across whole cells changes the phase: with k = (1/2, 0, 0) a shift of one cell
      // along x adds 0.5.
      phi = k_dot(t) + slot(a_, 12) + ph;
      // An operator that sends k to -k (the inversion among them) gives its
      // image the conjugate coefficient with the opposite phase.
      if (reverses_k(op.r)) {
        // Subtracting from zero keeps a zero component from becoming a negative zero, which a
        // formatted write could show with a minus sign.
        im = V3(0.0f - im(1), 0.0f - im(2), 0.0f - im(3));
        phi = k_dot(t) - slot(a_, 12) - ph;
      }
    }
    const std::string atom_line = "ATOM " + label();
    if (jdi == -1) {
      const auto mk = [&](int n, const V3& a, const V3& b, float c) {
        rt::write_formatted(atm_unit, "(a,i3,1x,6f9.3,f9.5)",
                            rt::OutList("MK_P ", n, a(1), a(2), a(3), b(1), b(2), b(3), c));
      };
      if (f_.conical) {
        rt::write_formatted(atm_unit, "(a,a,1x,5f9.5,5x,a)",
                            rt::OutList("ATOM ", label(), xyz0(1), xyz0(2), xyz0(3), biso, 1.0f, type()));
        if (phase_control.irf(p_)(1) == 0) {
          mk(1, mom_.f, V3(0.0f, 0.0f, 0.0f), 0.0f);
          mk(2, r, im, phi);
        } else {
          mk(std::max(std::abs(vek), 1), r, im, phi);
        }
      } else if (std::abs(vek) < 2) {
        rt::write_formatted(atm_unit, "(a,a,1x,5f9.5,5x,a,/a,i3,1x,6f9.3,f9.5)",
                            rt::OutList("ATOM ", label(), xyz0(1), xyz0(2), xyz0(3), biso, 1.0f, type(), "MK_P ",
                                        std::max(std::abs(vek), 1), r(1), r(2), r(3), im(1), im(2), im(3), phi));
      } else {
        mk(std::max(std::abs(vek), 1), r, im, phi);
      }
      return;
    }
    // The list refers to its texts: they live until the record is written.
    const std::string lab = label(), typ = type(), vek_text = vek_field(vek);
    if (f_.magnetic) {
      rt::OutList items(lab, typ, mag, vek_text, xyz0(1), xyz0(2), xyz0(3), biso, 1.0f, r(1), r(2), r(3));
      for (int s = 1; s <= 8; ++s) items.add(code(a_, s));
      items.add(im(1)).add(im(2)).add(im(3)).add(slot(a_, 13)).add(slot(a_, 14)).add(slot(a_, 15)).add(phi);
      // Same order as the values added just before: 9 to 11 for the imaginary part, then 13 to 15,
      // with 12 last because the phase closes the line.
      for (int s : {9, 10, 11, 13, 14, 15, 12}) items.add(code(a_, s));
      rt::write_formatted(atm_unit, "(a,1x,a,i3,a,1x,5f8.5,3f8.3,/16x,8f8.2,/,6f8.3,f8.5,/,7f8.2)", items);
      return;
    }
    // Reached only by type 15 with Jdi = 2, as its other forms are also magnetic and have returned
    // above. This record holds both the new-cell and the parent-cell position.
    if (f_.modulated) {
      rt::OutList items(lab, typ, mag, vek_text, local(1), local(2), local(3), biso, 1.0f, 0, 0, xyz0(1), xyz0(2),
                        xyz0(3));
      items.add(static_cast<float>(cell[0])).add(static_cast<float>(cell[1])).add(static_cast<float>(cell[2]));
      for (int s = 1; s <= 5; ++s) items.add(code(a_, s));
      items.add(u(1)).add(u(2)).add(u(3));
      rt::write_formatted(atm_unit, "(a,1x,a,i3,a,1x,5f8.5,2i5,3x,3f10.5,3f4.1,/16x,5f8.2,13x,3f10.5)", items);
      return;
    }
    rt::write_formatted(atm_unit, "(a8,1x,3f8.5)",
                        rt::OutList(name_of(label(), static_cast<int>(stored_.size())), local(1), local(2), local(3)));
  }

  int p_;
  const Phase_Frame& f_;
  int a_ = 0, kv_ = 1;
  Moments mom_;
  V3 e1_, e2_, e3_;
  std::vector<V3> stored_;  // the images of the current atom, as many as it has
};

}  // namespace

// Expects before to be the number of atoms in the earlier phases, so that before + 1 is this
// phase's first atom.
void write_atom_coordinate_file(int p, int before) {
  if (!phase_files::open_or_stop(18, 1, p)) return;
  Phase_Frame f;
  const int jbt = std::abs(phase_control.jbt(p)), jdi = phase_control.jdi(p);
  f.magnetic = jbt == 1 || jbt == 5 || jbt == 10 || (jbt == 15 && jdi != 2);
  f.modulated = jbt == 15;
  f.conical = jbt == 5;
  // Leaves its result in shared library variables, so they are copied into the frame straight away
  // and a later call cannot change them under the writer.
  klvr_crystallographic_symmetry::latsym(phase_state.sg_symbol(p).view());
  f.lattice_count = klvr_crystallographic_symmetry::current_lattice_count;
  f.centring = klvr_crystallographic_symmetry::current_lattice_vectors;
  header(p, f);
  const std::vector<Operator> ops = operator_list(p, f);
  Atom_Writer w(p, f);
  for (int l = 1; l <= phase_control.nat(p); ++l) w.atom(before + l, before + 1, ops);
  rt::close_unit(atm_unit);
}

}  // namespace tessaro
