// The library's peak models and width roots (library/profile_fit), by the
// names Curvix's fits use for them inside crv.
#pragma once

#include "library/lsq/optimization_lsq.h"
#include "library/profile_fit/peak_fit_models.h"
#include "library/profile_fit/peak_width_roots.h"

namespace crv {

namespace lsq = klvr_optimization_lsq;
namespace cw_diffraction_pv = klvr_profile_fit::cw_diffraction_pv;
namespace tof_diffraction = klvr_profile_fit::tof_diffraction;

using klvr_profile_fit::feta_root;
using klvr_profile_fit::fgau_root;
using klvr_profile_fit::fit_bx;
using klvr_profile_fit::fit_nbkg;
using klvr_profile_fit::fitchi2;
using klvr_profile_fit::fitconditions;
using klvr_profile_fit::fitparams;
using klvr_profile_fit::max_fit_bkg;
using klvr_profile_fit::max_model_peaks;
using klvr_profile_fit::zbrent;

}  // namespace crv
