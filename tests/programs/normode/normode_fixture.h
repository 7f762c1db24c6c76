// Helpers of Normode's group-engine tests: building G_k for a group and k
// with its listing in the scratch directory, and the record of its irreps
// as text for the oracle scripts of this folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>

#include "library/math/math_general.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/normode/little_group.h"

namespace normode_test {

inline constexpr int listing_unit = 2;

// Builds the space group, G_k and its irreps, listing on unit 2 into the
// scratch file; true when no error was raised.
inline bool build_gk(const std::string& symbol, float k1, float k2, float k3, const std::string& label = "GM",
                     bool gen_given = false, const std::string& listing = "gk.lis", bool with_listing = false) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  rt::open_unit(listing_unit, listing, opt);
  klvr_math_general::set_epsg(0.001f);
  normode::gk_data.n_gk = 0;
  const std::string text = rt::ftext(gen_given ? 120 : 20, symbol);
  normode::little_group_irreps(listing_unit, normode::Vec3f(k1, k2, k3), rt::ftext(5, label), text, gen_given);
  if (with_listing && !normode::err_normode) normode::list_little_group_irreps(listing_unit);
  rt::close_unit(listing_unit);
  return !normode::err_normode;
}

// The record as text: "ops n", n lines of 9 rotation and 3 translation
// numbers, "irreps m", the dimensions, then per irrep and element the
// matrix row by row as re im pairs.
inline std::string dump_gk(const std::string& name, const std::string& cctbx_symbol, float k1, float k2, float k3,
                           bool rotations_only = false) {
  normode::Little_Group_Irreps& g = normode::gk_data;
  std::ostringstream out;
  out.precision(9);
  out << "case " << name << "\n" << cctbx_symbol << "\n" << k1 << " " << k2 << " " << k3 << "\n";
  out << "ops " << g.n_gk << "\n";
  for (int e = 1; e <= g.n_gk; ++e) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) out << g.gk_rot[e - 1](i, j) << " ";
    out << g.gk_trans[e - 1](1) << " " << g.gk_trans[e - 1](2) << " " << g.gk_trans[e - 1](3) << "\n";
  }
  if (rotations_only) {
    out << "irreps 0\n\nend\n";
    return out.str();
  }
  out << "irreps " << g.n_irreps << "\n";
  for (int i = 1; i <= g.n_irreps; ++i) out << g.irrep_dim[i - 1] << (i == g.n_irreps ? "\n" : " ");
  for (int i = 1; i <= g.n_irreps; ++i)
    for (int e = 1; e <= g.n_gk; ++e) {
      const int d = g.irrep_dim[i - 1];
      for (int a = 1; a <= d; ++a)
        for (int b = 1; b <= d; ++b) {
          const double m = g.irrep_mat_mod(a, b, i, e), p = g.irrep_mat_phase(a, b, i, e);
          out << m * std::cos(2.0 * M_PI * p) << " " << m * std::sin(2.0 * M_PI * p) << " ";
        }
      out << "\n";
    }
  out << "end\n";
  return out.str();
}

}  // namespace normode_test
