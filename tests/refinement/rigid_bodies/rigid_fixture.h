// A small rigid-body phase for the tests: the kernel run of the
// structure-factor tests, plus the cell matrices of the phase, atom lines
// given as labels with their 16 slots, and a rebuild of the groups before
// each evaluation (a new cycle number).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "refinement/refinable_families.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/phase_setup_state.h"
#include "tests/refinement/structure_factors/kernel_fixture.h"

namespace rigid_test {

namespace t = tessaro;

struct Line {
  std::string label;
  std::array<double, 16> slot{};  // slots 1 .. 16 at [0 .. 15]
  int kind = 0;
  const char* typ = "C   ";
  int species = 1;
};

class RigidRun : public kernel_test::KernelRun {
 protected:
  void SetUp() override {
    KernelRun::SetUp();
    t::reset_rigid_body_state();
    t::cycle_state.current_cycle = 1;
    t::run_control.nph = 1;
    t::run_control.ncy = 1;
    t::phase_control.jbt(1) = 4;
  }

  // The frame of the program's phase cells: x along a.
  static void set_cell(int phase, double a, double b, double c, double al, double be, double ga) {
    klvr_crystal_metrics::Cell_Type cell;
    klvr_crystal_metrics::set_crystal_cell(
        rt::Vec3<float>(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)),
        rt::Vec3<float>(static_cast<float>(al), static_cast<float>(be), static_cast<float>(ga)), cell, "A");
    t::phase_cells(phase) = cell;
    t::phase_setup_state.cr_orth(phase) = cell.Cr_Orth_cel;
    t::phase_setup_state.orth_cr(phase) = cell.Orth_Cr_cel;
  }

  // Atom lines of phase 1 from atom 1 on.
  static void set_lines(const std::vector<Line>& lines) {
    t::phase_control.nat(1) = static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int a = static_cast<int>(i) + 1;
      const Line& l = lines[i];
      kernel_test::Atom at;
      at.species = l.species;
      at.typ = l.typ;
      set_atom(a, at);
      t::atom_texts.label[i] = rt::FixedText<6>(l.label);
      for (int s = 1; s <= 16; ++s)
        t::atom_parameters.value(a, s) = static_cast<float>(l.slot[static_cast<std::size_t>(s - 1)]);
      t::atom_state.kind[i] = l.kind;
    }
  }

  static void rebuild() {
    ++t::cycle_state.current_cycle;
    t::rigid_body_state.ort_written = true;
  }

  static double value(const rt::Vec3<double>& h, int cen = 1) {
    rebuild();
    double r = 0;
    const double s2 = s2_of(h);
    t::rigid_body_structure_factor<double>(1, 1, 1, t::phase_control.nsym(1), t::phase_control.nat(1), 0, cen, h, s2,
                                           r);
    return r;
  }

  static double s2_of(const rt::Vec3<double>& h) {
    const auto& g = t::phase_cells(1).GR;
    double q = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) q += h(i) * g(i, j) * h(j);
    return q / 4.0;
  }
};

}  // namespace rigid_test
