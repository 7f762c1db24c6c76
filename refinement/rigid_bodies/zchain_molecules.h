// The refinement program's own small molecule module: the molecule record
// of the Z-matrix chains (group option 4), its conversions, the placing of
// the chains of a phase in the crystal, its listing, and the way back from
// Cartesian coordinates to a Z-matrix.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/rigid_bodies/rigid_bodies.h"

namespace tessaro {

struct Rigid_Molecule_Type {
  std::string name = rt::ftext(80);
  std::int32_t natoms = 0;
  bool in_crystal = false;
  bool connected = false;
  char coor_type = ' ';            // C, F, S or Z
  std::string therm_type = "   ";  // T, L, S letters of the tensors present
  rt::Vec3<float> xcentre{};       // fractional centre of the molecule frame
  rt::Vec3<float> orient{};        // PHI, THETA, CHI in degrees
  std::array<float, 6> t_tls{}, l_tls{};
  rt::Mat3<float> s_tls{}, euler{};
  // Per-atom arrays, atom n at [n - 1]; allocated is false while they are
  // released.
  bool allocated = false;
  std::vector<rt::FixedText<6>> at_name;
  std::vector<rt::FixedText<4>> at_type;
  std::vector<rt::Vec3<float>> i_coor;
  std::vector<float> biso, occ;
  std::vector<std::array<std::int32_t, 3>> conn;
};

inline bool rigid_molecule_error = false;
inline std::string rigid_molecule_error_message = rt::ftext(132);

// One record per chain of the run, chains of phase 1 first.
inline std::vector<Rigid_Molecule_Type> zchain_molecules(rigid_limits::groups);

void reset_zchain_molecules();

void init_rigid_molecule(Rigid_Molecule_Type& mol, int n);
void allocate_rigid_molecule(Rigid_Molecule_Type& mol, int n);
void molecule_zmatrix_to_cartesian(Rigid_Molecule_Type& mol);
void molecule_cartesian_to_fractional(Rigid_Molecule_Type& mol, const klvr_crystal_metrics::Cell_Type& cell);
// ci = (distance, bond angle, torsion), degrees; xj, xk, xl the reference
// atoms N1, N2, N3.
void zmatrix_atom_to_cartesian(const rt::Vec3<float>& ci, rt::Vec3<float>& xi, const rt::Vec3<float>& xj,
                               const rt::Vec3<float>& xk, const rt::Vec3<float>& xl);
void cartesian_atom_to_zmatrix(rt::Vec3<float>& ci, const rt::Vec3<float>& xi, const rt::Vec3<float>& xj,
                               const rt::Vec3<float>& xk, const rt::Vec3<float>& xl);
// The chains of the phase into the atom slots, atom_cart and atom_sph;
// listed in cycle 1. Stops the run on a chain it cannot place.
void build_zchain_molecules(int phase);
void list_rigid_molecule(const Rigid_Molecule_Type& mol, std::optional<int> unit = std::nullopt);
void Connectivity(Rigid_Molecule_Type& mol, std::optional<float> dmin = std::nullopt,
                  std::optional<float> dmax = std::nullopt);
void Cartesian_to_Zmatrix(Rigid_Molecule_Type& mol, const klvr_crystal_metrics::Cell_Type& cell,
                          std::optional<float> dmin = std::nullopt, std::optional<float> dmax = std::nullopt);

}  // namespace tessaro
