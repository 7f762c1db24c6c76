// State of the atom lists (nuclear, rigid bodies, form factors, modes, magnetic, modulated),
// filled by the control-file reader and written back by its writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace limits {
inline constexpr int n_waves = 6;             // displacement waves of a modulated atom
inline constexpr int n_sash = 50;             // SASH objects of the run
inline constexpr int n_sash_terms = 12;       // index terms of one SASH object
inline constexpr int n_ff_objects = 50;       // multipolar / orbital form-factor objects
inline constexpr int n_amplitudes_max = 703;  // symmetry-mode amplitudes of a phase
}  // namespace limits

// A SASH form-factor object: index terms ("ylmp": three integers each,
// "klj": the first two of each entry) and an orientation matrix.
struct Sash_Object {
  rt::FixedText<4> kind{};  // "ylmp" or "klj " (lower case)
  std::int32_t n = 0;       // number of terms (<= 12)
  std::array<std::array<std::int32_t, 3>, limits::n_sash_terms> terms{};
  std::array<float, 9> matrix{};  // in reading order
};

// A multipolar or orbital form-factor object (MULT, DIPO, QUAD, HXAP, DISP).
struct Ff_Object {
  bool local_frame_given = false;  // frame given as "Ia Ip Atom1 .. Atom4"
  rt::FixedText<80> frame_line{};  // that line as read
  std::array<std::int32_t, 6> ns{};
  float angle = 0.0f;
  std::array<float, 3> axis{};
};

// One polarisation vector of a symmetry mode.
struct Pol_Vector {
  std::int32_t nm = 0;        // mode number
  rt::FixedText<6> atm{};     // atom label
  rt::FixedText<12> irrep{};  // irreducible-representation label
  float coeff = 0.0f;
  std::array<float, 3> v{};  // Vx, Vy, Vz
};

struct Atom_State {
  // Integers of the atom lines, atom a at [a - 1]. N_t is atom_texts.n_t.
  std::array<std::int32_t, limits::nats> in{}, fin{}, spc{}, mag{}, vek{}, nki{}, deg{}, kind{};
  // Wave j of atom a at [a - 1][j - 1].
  std::array<std::array<std::int32_t, limits::n_waves>, limits::nats> dep{}, dvek{};
  // The atom line's text from its first "#" on, 80 characters.
  std::vector<rt::FixedText<80>> atom_comment = std::vector<rt::FixedText<80>>(limits::nats);

  // Special form-factor objects, numbered over all phases in reading order.
  std::array<Sash_Object, limits::n_sash> sash_object{};
  std::int32_t sash_count = 0;
  std::array<Ff_Object, limits::n_ff_objects> ff_object{};
  std::int32_t ff_object_count = 0;

  // Cell transformation closing each atom list: columns 1..3 the matrix M,
  // column 4 the origin shift t; element (i, j) at [p - 1][i - 1][j - 1].
  Per_Phase<std::array<std::array<float, 4>, 3>> cell_transform{};

  // Layer-axis coordinates: true while the stored coordinate along the
  // phase's layer axis is fractional (the run set-up divided it by the cell
  // length); the writer multiplies back only then.
  Per_Phase<bool> layer_coordinates_divided{};
  // Rigid-body phases: true while the orientation and local angles of the
  // entries with DEG > 0 are held in radians (set by the run's set-up); the
  // writer converts them back to degrees only then.
  Per_Phase<bool> rigid_angles_in_radians{};

  // Symmetry modes (phases with |Jbt| = 6).
  Per_Phase<std::int32_t> n_vector_modes{};
  std::int32_t pol_rows = 0;            // rows per phase of pol_vectors
  std::vector<Pol_Vector> pol_vectors;  // (i, p) at [(p - 1) * pol_rows + i - 1]
  Pol_Vector& pol_vector(int i, int p) { return pol_vectors[static_cast<std::size_t>((p - 1) * pol_rows + i - 1)]; }
  Per_Phase<std::int32_t> n_amplitudes{};
  std::vector<std::int32_t> amplitude_flags =
      std::vector<std::int32_t>(static_cast<std::size_t>(limits::nats) * limits::npht, 0);
  std::int32_t& amplitude_flag(int p, int k) {
    return amplitude_flags[static_cast<std::size_t>((p - 1) * limits::nats + k - 1)];
  }
  std::vector<rt::FixedText<14>> amplitude_name =
      std::vector<rt::FixedText<14>>(static_cast<std::size_t>(limits::n_amplitudes_max) * limits::npht);
  rt::FixedText<14>& amplitude_name_at(int p, int k) {
    return amplitude_name[static_cast<std::size_t>((p - 1) * limits::n_amplitudes_max + k - 1)];
  }
  Per_Phase<bool> max_amplitude_given{};  // value in phase_parameters.max_amplitude
  bool modes_present = false;

  // -- fields added by other sections --

  // -- magnetic and modulated atom fields --
};

inline Atom_State atom_state;

// True when the moment of atom a of phase `phase` takes part in the
// reflections of its vector kv: Vek 0 (every vector), kv itself, or a
// negative Vek naming kv's partner (-k beside k, or in the second half of
// a list given with Nvk negative).
inline bool atom_in_vector(int a, int phase, int kv) {
  const int vek = atom_state.vek[static_cast<std::size_t>(a - 1)];
  if (vek == 0) return true;
  const int av = vek < 0 ? -vek : vek;
  if (kv == av) return true;
  if (vek > 0) return false;
  const int nvk = phase_control.nvk(phase);
  const int partner = nvk_negative(phase) == 'Y' ? av + nvk / 2 : av + 1;
  return kv == partner;
}

// True when atom a carries a moment: atoms of N_t 0 or 2 carry none.
inline bool carries_moment(int a) {
  const int nt = atom_texts.n_t[static_cast<std::size_t>(a - 1)];
  return nt != 0 && nt != 2;
}

// Back to the starting state (called by init_global_state). Rebuilt in
// place, so no copy of the whole block passes through the stack.
inline void reset_atom_state() {
  atom_state.~Atom_State();
  new (&atom_state) Atom_State();
}

}  // namespace tessaro
