// The reader of instrumental resolution files (.irf) for the fit dialogs:
// every keyword group a dialog might take starting values from, each with
// its own found flag, into one record cleared at each reading.
#pragma once

#include <array>
#include <string>

namespace crv {

// The found flags, in the order of the record.
enum Irf_Found {
  irf_jobt,
  irf_prof,
  irf_geom,
  irf_thrg,
  irf_six,
  irf_wave,
  irf_cthm,
  irf_rkk,
  irf_asym,
  irf_tofrg,
  irf_sigma,
  irf_d2tot,
  irf_alfbe,
  irf_alfbt,
  irf_twoth,
  irf_d2tof,
  irf_gamma,
  irf_found_count
};

inline constexpr int max_irf_three = 60;

struct IrfFit_Info {
  std::array<int, irf_found_count> found{};
  std::string title = " ";
  int ireso = 0;
  int job = 0;       // 1 XR, 2 XRC, 3 NEUT, 4 NEUC, 5 TOF, 6 TOFC
  int profile = 0;   // PROF
  int geometry = 0;  // 1 BRAG, 2 DEBY, 3 SYNC, 4 PSD, 5 TRMB, 6 TRMF
  int single = 0;    // a line of exactly one number
  int nsix = 0;      // lines of exactly six numbers (two kept)
  float geom_value = 0, cthm = 0, rkk = 0, twoth = 0;
  std::array<float, 2> asym{}, d2tof{};
  std::array<float, 3> prof{}, range{}, wave{}, sigma{}, gamma{};
  std::array<float, 4> d2tot{}, alfbe{}, alfbt{};
  // six[k] = the k-th number of the first and of the second such line.
  std::array<std::array<float, 2>, 6> six{};
  int nthree = 0;
  std::array<std::array<float, 3>, max_irf_three> three{};
};
inline IrfFit_Info irffit_info;

// Reads the file name + ".irf" into irffit_info; status 0 when read to its
// end, 1 when it does not open or its first line is unreadable (shown in
// the error box). A six-number line beyond the second and a three-number
// line beyond the sixtieth are not kept: one error box names them.
void Read_Fit_IRF(const std::string& name, int& status);

}  // namespace crv
