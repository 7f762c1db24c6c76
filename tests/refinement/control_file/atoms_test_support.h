// Helpers of the atom-list tests: the phases as the control lines leave
// them, the atom lists of a fragment read and written back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace atoms_test {

namespace su = klvr_string_utilities;

// A phase as the control lines leave it.
struct Phase {
  int jbt = 0;
  int nat = 0;
  int jdi = 0;
  int layer_axis = 0;
};

// Fresh state with the given phases; the file's first line is line 1.
inline void set_phases(const std::vector<Phase>& phases) {
  tessaro::init_global_state();
  tessaro::run_control.nph = static_cast<int>(phases.size());
  for (std::size_t i = 0; i < phases.size(); ++i) {
    tessaro::phase_control.jbt(i + 1) = phases[i].jbt;
    tessaro::phase_control.nat(i + 1) = phases[i].nat;
    tessaro::phase_control.jdi(i + 1) = phases[i].jdi;
    tessaro::phase_state.layer_axis(i + 1) = phases[i].layer_axis;
  }
  su::init_findfmt(0);
  su::findfmt_status = 0;
}

// Reads the atom lists of phases 1 .. last from text; returns the status.
inline int read_lists(const std::string& text, int last = 1) {
  return control_file_test::read_fragment(text, [last] {
    for (int p = 1; p <= last; ++p) {
      int q = p;
      tessaro::read_atom_list(q);
      if (su::findfmt_status != 0) break;
    }
  });
}

inline float value(int a, int s) { return tessaro::atom_parameters.value(a, s); }
inline float code(int a, int s) { return tessaro::atom_parameters.code(a, s); }

}  // namespace atoms_test
