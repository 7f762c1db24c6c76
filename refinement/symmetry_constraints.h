// Symmetry constraints of the control file: the VARY, FIX, FIX_, SAME and
// DLIM requests, the +-k completion of propagation vectors, the cell
// constraints and the site-symmetry constraints of positions and
// anisotropic displacement parameters, turned into refinement codewords
// before the parameters are numbered.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace tessaro {

using klvr_crystallographic_symmetry::Spg_Type;
using klvr_crystallographic_symmetry::Vec3f;

// A stabilizer as get_stabilizer gives it.
struct Site_Stabilizer {
  std::int32_t order = 1;
  std::array<std::int32_t, 48> ptr{};
  std::array<Vec3f, 48> atr{};
};

// Working values of the last call (module data).
inline std::array<std::string, 3> position_codes_string{"  x", "  y", "  z"};
inline std::string beta_codes_string = "abcdef";
inline rt::Mat3<float> beta_tot;

// Constrains the three coordinate codewords of an atom at x; Ipar is the
// running parameter counter. Without a stabilizer it is computed from x.
void Get_atompos_ctr(const Vec3f& x, const Spg_Type& spg, std::int32_t& ipar, std::array<float, 3>& codes,
                     const Site_Stabilizer* stabilizer = nullptr);
// Constrains the six beta codewords (beta11, beta22, beta33, beta12,
// beta13, beta23) and sets the tied and zero betas.
void get_atombet_ctr(const Vec3f& x, std::array<float, 6>& betas, const Spg_Type& spg, std::int32_t& ipar,
                     std::array<float, 6>& codes, const Site_Stabilizer* stabilizer = nullptr);

// betas = (Biso / 4) times the reciprocal metric of the phase's cell;
// codes: Biso's codeword, then 1.0 five times.
void biso_to_betas(std::int32_t phase, float biso, float biso_code, std::array<float, 6>& betas,
                   std::array<float, 6>& codes);

void symmetry_constraints();

}  // namespace tessaro
