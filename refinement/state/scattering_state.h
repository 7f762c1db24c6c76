// The scattering records of a run: per pattern a short list of chemical
// species, each with one scattering record, and per atom and pattern the
// species of its nuclear and of its magnetic scattering.
//
// Everything is flat so that the structure-factor kernels read a record
// without any look-up: species s of pattern p is records[(p - 1) * 16 + s - 1]
// (record(s, p)), and the species of atom a (numbered over all phases) in
// pattern p is nuclear_species[(p - 1) * 830 + a - 1] (nuclear(a, p)), the
// same for magnetic_species. Species indices are 1-based; a negative index
// -k names species k for an atom with a generalised form factor (nuclear)
// or a multipole expansion (magnetic); 0 means unset.
//
// Layout of species_coefficients (slot k at [k - 1]):
//   X-ray or electron species of the internal table: 1-9 a1 b1 a2 b2 a3 b3
//     a4 b4 c, 10 f(0) = a1 + a2 + a3 + a4 + c, 11 Z;
//   magnetic <j0> species: 1-7 A a B b C c D;
//   multipole species: 1-7 <j0>, 8-14 <j2>, 15-21 <j4>, 22-28 <j6>;
//   supplied with coefficients: 1-9 as given;
//   supplied as a table: 1..table_points the values F(R*), with their
//     abscissae R* = 1000/d in table_abscissa.
//
// The supplied species (the first |Nsc| of a pattern) are taken from the
// control-file entries (control_file_head.scattering) by the supplied-factor
// stage of the set-up; the set-up adds the others phase by phase.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Scattering_Record {
  rt::FixedText<4> species_symbol{};  // four blanks when unset
  float dfp = 0.0f;                   // f' (X-rays) or the scattering length (neutrons)
  float dfpp = 0.0f;                  // f'' or the imaginary part of the length
  std::array<float, limits::n_form> species_coefficients{};
  std::array<float, limits::n_form> table_abscissa{};
  std::int32_t table_points = 0;
  std::int32_t species_kind = 0;  // kind given with a supplied species (0, 1, 2)
};

struct Scattering_Tables {
  std::vector<Scattering_Record> records =
      std::vector<Scattering_Record>(static_cast<std::size_t>(limits::n_spe) * limits::npatt);
  // Used by the set-up only.
  Per_Pattern<std::int32_t> species_count{};
  Per_Pattern<std::int32_t> anode_index{};  // column 1..5, 0 for neither X-ray nor electron
  std::vector<std::int32_t> nuclear_species =
      std::vector<std::int32_t>(static_cast<std::size_t>(limits::nats) * limits::npatt, 0);
  std::vector<std::int32_t> magnetic_species =
      std::vector<std::int32_t>(static_cast<std::size_t>(limits::nats) * limits::npatt, 0);

  static std::size_t record_at(int s, int p) {
    return static_cast<std::size_t>(p - 1) * limits::n_spe + static_cast<std::size_t>(s - 1);
  }
  static std::size_t atom_at(int a, int p) {
    return static_cast<std::size_t>(p - 1) * limits::nats + static_cast<std::size_t>(a - 1);
  }
  Scattering_Record& record(int s, int p) { return records[record_at(s, p)]; }
  const Scattering_Record& record(int s, int p) const { return records[record_at(s, p)]; }
  std::int32_t& nuclear(int a, int p) { return nuclear_species[atom_at(a, p)]; }
  std::int32_t nuclear(int a, int p) const { return nuclear_species[atom_at(a, p)]; }
  std::int32_t& magnetic(int a, int p) { return magnetic_species[atom_at(a, p)]; }
  std::int32_t magnetic(int a, int p) const { return magnetic_species[atom_at(a, p)]; }
};

inline Scattering_Tables scattering_tables;

// Back to the starting state: every symbol four blanks, every other value
// zero (run before each control file is read, with init_global_state).
inline void reset_scattering_tables() {
  scattering_tables.~Scattering_Tables();
  new (&scattering_tables) Scattering_Tables();
}

}  // namespace tessaro
