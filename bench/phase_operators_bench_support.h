// The operators of a phase from their x,y,z texts, stored as the
// control-file reader stores them (rotation code and translation), for the
// benchmarks that set a model up by hand.
#pragma once

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace refinement_bench {

inline void set_phase_operators(int phase, const std::vector<std::string>& ops) {
  namespace cs = klvr_crystallographic_symmetry;
  for (std::size_t j = 0; j < ops.size(); ++j) {
    cs::Mat3i r;
    cs::Vec3f tr;
    cs::read_xsym(ops[j], 1, r, rt::View1<float>(tr));
    int code = 0;
    cs::searchop(r, 1, 24, code);
    tessaro::phase_state.rot_code(phase)[j] = code;
    tessaro::phase_state.rot_trans(phase)[j] = {tr(1), tr(2), tr(3)};
  }
  tessaro::phase_control.nsym(phase) = static_cast<int>(ops.size());
}

}  // namespace refinement_bench
