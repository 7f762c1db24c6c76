// What the annealing writes for the viewer and the live plot: the frames
// file header and nuclear frames, the current structure of a mode phase,
// simann.qvx and the live plot once per temperature.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "refinement/global_search/global_search.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/end_of_run_writers.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"
#include "tests/refinement/global_search/search_fixture.h"
#include "tests/support/files.h"

namespace search_test {
namespace {

std::vector<std::string> written(const std::string& name, void (*write)(int unit)) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(40, name, o), 0);
  write(40);
  rt::close_unit(40);
  auto lines = klvr_test::read_lines(name);
  std::filesystem::remove(name);
  return lines;
}

TEST_F(SearchRun, FramesHeaderOfCrystalAndConicalPhases) {
  t::control_file_head.title = rt::ftext(150, "Search test");
  t::phase_cells(1).lengths = {5.0f, 5.0f, 5.0f};
  t::phase_cells(1).angles = {90.0f, 90.0f, 90.0f};
  klvr_crystallographic_symmetry::set_spacegroup("I 2 3", t::phase_space_groups(1));
  t::tail_state.num_temps = 200;
  t::tail_state.ncyclm = 100;
  const auto crystal = written("crystal.snl", [](int u) { t::write_frames_header(1, 1, u); });
  const std::vector<std::string> expected = {
      "   Tessaro Simulated Annealing for: Search test",
      "NFRAMES 9999",
      "CELL    5.0000000   5.0000000   5.0000000  90.0000000  90.0000000  90.0000000",
      "LATT I",
      "Crystal Structure ",
  };
  EXPECT_EQ(crystal, expected);

  // A conical phase without intensities: the zero vector and its first
  // propagation vector, nk + 1 in the VECK line.
  t::phase_control.jbt(1) = -5;
  t::phase_control.irf(1)(1) = 0;
  t::phase_control.nvk(1) = 2;
  for (int c = 1; c <= 3; ++c) t::propagation_vectors.value(c, 1, 1) = 0.1f * static_cast<float>(c);
  const auto conical = written("conical.snl", [](int u) { t::write_frames_header(1, 1, u); });
  ASSERT_EQ(conical.size(), 8u);
  EXPECT_EQ(conical[4], "Magnetic Structure ");
  EXPECT_EQ(conical[5], "VECK   3");
  EXPECT_EQ(conical[6], "Vk_1    0.00000  0.00000  0.00000");
  EXPECT_EQ(conical[7], "Vk_2   0.10000  0.20000  0.30000");
}

TEST_F(SearchRun, NuclearFramesListTheOrbitsAndLabelTheFirstFrameOnly) {
  klvr_crystallographic_symmetry::set_spacegroup("P -1", t::phase_space_groups(1));
  t::atom_texts.label[1] = rt::FixedText<6>("Ca1");
  t::atom_texts.typ[1] = rt::FixedText<4>("CA");
  t::phase_control.nat(1) = 2;
  for (int c = 1; c <= 3; ++c) t::atom_parameters.value(2, c) = 0.25f;
  const auto frames = written("frames.snl", [](int u) {
    t::write_nuclear_frame(1, 0, u);
    t::write_nuclear_frame(1, 0, u);
  });
  // The atom at the origin has one position, the other two.
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_EQ(frames[0], "   ");
  EXPECT_EQ(frames[2], "    0.25000000    0.25000000    0.25000000          CA    Ca1       ");
  EXPECT_EQ(frames[3], "    0.75000000    0.75000000    0.75000000          CA    Ca1       ");
  EXPECT_EQ(frames[7], "    0.75000000    0.75000000    0.75000000                          ");
}

TEST_F(SearchRun, CurrentStructureOfAModePhase) {
  t::phase_state.sg_symbol(1) = rt::FixedText<20>("P 1");
  t::phase_cells(1).lengths = {5.0f, 5.0f, 5.0f};
  t::phase_cells(1).angles = {90.0f, 90.0f, 90.0f};
  t::atom_texts.label[0] = rt::FixedText<6>("O1");
  t::atom_texts.typ[0] = rt::FixedText<4>("O");
  t::atom_texts.label[1] = rt::FixedText<6>("Ca1");
  t::atom_texts.typ[1] = rt::FixedText<4>("CA");
  t::atom_parameters.value(2, 1) = -0.125f;
  t::atom_parameters.value(2, 2) = 0.5f;
  t::atom_parameters.value(2, 3) = 0.75f;
  t::atom_state.atom_comment[0] = rt::FixedText<80>("# bond O1 Ca1 0.0 2.5");
  t::atom_state.atom_comment[1] = rt::FixedText<80>("# radius 0.5 color red");
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(30, "current.qvx", o), 0);
  t::write_current_structure(1);
  rt::close_unit(30);
  const auto lines = klvr_test::read_lines("current.qvx");
  std::filesystem::remove("current.qvx");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "!Title: Current Structure output by Simulated Annealing");
  EXPECT_EQ(lines[1], rt::ftext(80, "SPACEG P 1"));
  EXPECT_EQ(lines[2], rt::ftext(80, "CELL      5.00000     5.00000     5.00000      90.000      90.000      90.000"));
  EXPECT_EQ(lines[3], "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
  EXPECT_EQ(lines[4], "Atom O1     O    0.00000     0.00000     0.00000  ");
  EXPECT_EQ(lines[5], "Atom Ca1    CA  -0.12500     0.50000     0.75000   radius 0.5 color  1.00 0.00 0.00 1.00");
  EXPECT_EQ(lines[6], "bond O1 Ca1 0.0 2.5" + std::string(59, ' '));
}

// Ls2 = 4: after each temperature's .anl line, the live plot is refreshed
// with the temperature's number, and simann.qvx holds the structure of
// the last cycle. The plot has one point per reflection (each its own
// cluster here), from the last down: its observed value, its sin(theta)/
// lambda and the calculated value of the temperature's configuration.
// Before, the point count was left as it was (none), and the plot drew an
// empty frame at every temperature.
TEST_F(SearchRun, LivePlotOncePerTemperatureAndViewerFileEveryCycle) {
  set_observations({0.31, 0.17, 0.42});
  t::tail_state.num_temps = 4;
  t::pattern_control.ls2(1) = 4;
  t::pattern_input.npts(1) = 0;
  std::vector<int> plots;
  t::Sink_Bodies bodies;
  bodies.live_plot = [&](std::int32_t nt) {
    plots.push_back(nt);
    const int n = static_cast<int>(hkls.size());
    ASSERT_EQ(t::pattern_input.npts(1), n);
    bool calculated = false;
    for (int m = 1; m <= n; ++m) {
      const int r = t::run_dimensions.maxreflx - m + 1;
      EXPECT_EQ(t::y(m, 1), t::fobs(r, 1)) << m;
      EXPECT_EQ(t::txv(m, 1), t::refs_at(r, 4, 1)) << m;
      EXPECT_TRUE(std::isfinite(t::yc(m, 1))) << m;
      calculated = calculated || t::yc(m, 1) > 0.0f;
    }
    EXPECT_TRUE(calculated);
  };
  t::install_sink_bodies(bodies);
  int viewer_calls = 0;
  t::end_of_run_writers.write_viewer_file = [&](int p, int offset, int unit, int mode) {
    ++viewer_calls;
    rt::write_record(
        unit, "phase " + std::to_string(p) + " offset " + std::to_string(offset) + " mode " + std::to_string(mode));
  };
  t::simulated_annealing(1, 3);
  t::reset_sink_bodies();
  t::end_of_run_writers.write_viewer_file = nullptr;
  const auto anl = klvr_test::read_lines("search_case.anl");
  const int temperatures = static_cast<int>(anl.size()) - 3;
  ASSERT_GE(temperatures, 1);
  std::vector<int> expected;
  for (int nt = 1; nt <= temperatures; ++nt) expected.push_back(nt);
  EXPECT_EQ(plots, expected);
  EXPECT_EQ(viewer_calls, temperatures * t::tail_state.ncyclm);
  EXPECT_EQ(klvr_test::read_file("simann.qvx"), "phase 1 offset 0 mode 0\n");
  std::filesystem::remove("simann.qvx");
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

// A magnetic phase is searched on its magnetic values: the cost's table
// of form factors feeds the value kernel, which gives what the full
// kernel gives, and the magnetic part goes to the background column.
TEST_F(SearchRun, MagneticPhaseCostUsesTheMagneticValues) {
  set_observations({0.31, 0.17, 0.42});
  t::phase_control.jbt(1) = 1;
  t::phase_control.magmat(1) = 1;
  t::phase_state.mag_code(1)[0][0] = 1;
  t::phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  t::scattering_tables.record(3, 1).species_coefficients = {};
  t::scattering_tables.record(3, 1).species_coefficients[6] = 1.0f;
  for (int a : {1, 2}) {
    t::atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
    t::atom_state.mag[static_cast<std::size_t>(a - 1)] = 1;
    t::scattering_tables.magnetic(a, 1) = 3;
  }
  t::atom_parameters.value(1, 6) = 2.0f;  // moment of atom 1 along a
  t::atom_parameters.value(2, 8) = 1.5f;  // moment of atom 2 along c
  for (int c = 1; c <= 3; ++c) t::atom_parameters.value(2, c) = 0.2f * static_cast<float>(c);
  const int n = t::reflection_phases.nrefl_int(1)(1);
  const int last = t::run_dimensions.maxreflx, first = last - n + 1;
  t::precompute_atom_reflection_terms(1, 1, 0, last, first);
  t::tail_state.nscalef = 0;
  t::annealing_cost(1, 1, 0, last, first, t::reflection_phases.sumf(1)(1));
  int non_zero = 0;
  for (int r = first; r <= last; ++r) {
    const int m = t::irefs(r, 1);
    const rt::Vec3<float> h(static_cast<float>(((m >> 16) & 255) - 128), static_cast<float>(((m >> 8) & 255) - 128),
                            static_cast<float>((m & 255) - 128));
    const float s = t::refs_at(r, 4, 1);
    t::sf::mag::first_call_flag(1) = 0;
    float full = 0.0f;
    t::structure_factor_magnetic<float>(1, r, 1, 1, 2, 0, 1, h, s * s, full);
    EXPECT_NEAR(t::ff(r, 1), full, 1e-4f * std::max(1.0f, full)) << "reflection " << r;
    EXPECT_EQ(t::bk(r + t::run_dimensions.maxpoint - t::run_dimensions.maxreflx, 1), t::ff(r, 1));
    if (t::ff(r, 1) > 1e-3f) ++non_zero;
  }
  EXPECT_GT(non_zero, n / 2);
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

// Phase 1 magnetic (Jbt 1) in P 1 with the centre implied, nat atoms, one
// moment set (the identity), a cubic cell of 5 A.
void centric_magnetic_phase(int nat) {
  klvr_crystallographic_symmetry::set_spacegroup("P 1", t::phase_space_groups(1));
  t::phase_control.jbt(1) = 1;
  t::phase_control.cen(1) = 2;
  t::phase_control.nat(1) = nat;
  t::phase_control.magmat(1) = 1;
  t::phase_state.mag_code(1)[0][0] = 1;
  t::phase_cells(1).lengths = {5.0f, 5.0f, 5.0f};
  t::phase_cells(1).angles = {90.0f, 90.0f, 90.0f};
}

// A centrosymmetric magnetic phase: two operators (the second the
// inversion, with the first's moment matrix); the header comes with the
// phase's first frame only; an image that falls on a written one is left
// out.
TEST_F(SearchRun, MagneticFramesListTheImagesWithTheirMoments) {
  centric_magnetic_phase(2);
  t::atom_texts.label[1] = rt::FixedText<6>("Ca1");
  t::atom_texts.typ[1] = rt::FixedText<4>("CA");
  t::atom_texts.n_t[0] = 0;  // not magnetic: passed over
  t::atom_texts.n_t[1] = 1;
  t::atom_state.mag[1] = 1;
  for (int c = 1; c <= 3; ++c) t::atom_parameters.value(2, c) = 0.25f;
  t::atom_parameters.value(2, 6) = 1.0f;
  t::atom_parameters.value(2, 10) = -2.0f;
  const auto lines = written("frames.snl", [](int u) {
    t::write_magnetic_frame(1, 0, u);
    t::write_magnetic_frame(1, 0, u);
  });
  const std::string atom1 = "ATOM Ca1         0.25000     0.25000     0.25000     CA  ";
  const std::string atom2 = "ATOM Ca1         0.75000     0.75000     0.75000     CA  ";
  const std::string moment =
      "Sk_j           1.00000     0.00000     0.00000     0.00000    -2.00000     0.00000  0.00000";
  const std::vector<std::string> frame = {"     2", atom1, moment, atom2, moment};
  std::vector<std::string> expected = {"MULT   2  1", "SYMM " + rt::ftext(40, "x,y,z")};
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(lines, expected);

  // An atom on the inversion centre has one image.
  for (int c = 1; c <= 3; ++c) t::atom_parameters.value(2, c) = 0.5f;
  const auto centred = written("centred.snl", [](int u) { t::write_magnetic_frame(1, 0, u); });
  ASSERT_EQ(centred.size(), 3u);
  EXPECT_EQ(centred[1], "ATOM Ca1         0.50000     0.50000     0.50000     CA  ");
}

// A modulated moment, k = (0.1, 0.2, 0.3), MagPh 0.1 and the operator's
// phase 0.05, with the centre implied: the centre sends k to -k, so its
// image carries the conjugate coefficient with the opposite phase. The
// image of the atom in cell L stands at -(x + L) with the moment of cell
// L; moved into the cell (x' = -x + (1, 1, 1)) it has the phase
// -(0.1 + 0.05) + k.(1, 1, 1) = 0.45, where the atom's own coefficient and
// phase (0.1 + 0.6, with the phase of no operator) had been written.
TEST_F(SearchRun, MagneticFramesConjugateTheImagesThatReverseK) {
  centric_magnetic_phase(1);
  t::phase_control.nvk(1) = 1;
  t::phase_state.mag_phase(1)[0][0] = 0.05f;
  for (int c = 1; c <= 3; ++c) t::propagation_vectors.value(c, 1, 1) = 0.1f * static_cast<float>(c);
  t::atom_texts.label[0] = rt::FixedText<6>("Fe1");
  t::atom_texts.typ[0] = rt::FixedText<4>("FE");
  t::atom_texts.n_t[0] = 1;
  t::atom_state.mag[0] = 1;
  for (int c = 1; c <= 3; ++c) t::atom_parameters.value(1, c) = 0.25f;
  t::atom_parameters.value(1, 6) = 1.0f;
  t::atom_parameters.value(1, 10) = -2.0f;
  t::atom_parameters.value(1, 12) = 0.1f;
  // The frame's last lines (a phase headed by an earlier frame of the
  // process has no header).
  auto lines = written("reversed.snl", [](int u) { t::write_magnetic_frame(1, 0, u); });
  ASSERT_GE(lines.size(), 5u);
  lines.erase(lines.begin(), lines.end() - 5);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "     2", "ATOM Fe1         0.25000     0.25000     0.25000     FE  ",
                       "Sk_j           1.00000     0.00000     0.00000     0.00000    -2.00000     0.00000  0.15000",
                       "ATOM Fe1         0.75000     0.75000     0.75000     FE  ",
                       "Sk_j           1.00000     0.00000     0.00000     0.00000     2.00000     0.00000  0.45000"}));
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

// With 50 limited parameters the progress files carry the first 46: the
// headers name them, the .cfg line holds NT, T, C and 46 values, the .anl
// line NT, five statistics and 46 averages.
TEST_F(SearchRun, ProgressFilesCarryTheFirst46Parameters) {
  set_observations({0.31, 0.17, 0.42});
  auto& ts = t::tail_state;
  t::run_control.nre = 50;
  for (int n = 4; n <= 50; ++n) {
    // Parameters of unused phase slots: they move, the cost does not see
    // them.
    ts.limit_param_number.push_back(n);
    ts.limit_step.push_back(0.1f);
    ts.limit_step_negative.push_back(0);
    ts.limit_bound_cond.push_back(1);
    t::phase_pattern_parameters.number(1, 196 + n, 1) = static_cast<float>(n);
    t::phase_pattern_parameters.code(1, 196 + n, 1) = 1.0f;
    t::vlim1(n) = 0.0f;
    t::vlim2(n) = 1.0f;
    t::nampar(n) = rt::FixedText<20>("Par" + std::to_string(n) + "_long_name");
  }
  ts.num_temps = 1;
  ts.ncyclm = 3;
  ts.num_th_cyc = 1;
  t::simulated_annealing(1, 50);
  const auto anl = klvr_test::read_lines("search_case.anl");
  const auto cfg = klvr_test::read_lines("search_case.cfg");
  ASSERT_EQ(anl.size(), 4u);
  ASSERT_EQ(cfg.size(), 2u + 3u);
  EXPECT_EQ(anl[0], "! Simulated Anneling Run from Tessaro 2000");
  EXPECT_EQ(cfg[0], anl[0]);
  std::string names;
  for (const char* n : {"Atom2_x", "Atom2_y", "Atom2_z"}) names += "  " + rt::ftext(8, n);
  for (int n = 4; n <= 46; ++n) names += "  " + rt::ftext(8, ("Par" + std::to_string(n) + "_long_name").substr(0, 8));
  EXPECT_EQ(anl[1], "! " + rt::ftext(30, ""));
  EXPECT_EQ(anl[2], "! NT    Temp  <R-Factor>   %Accpt     <Step>     Cp   " + names);
  EXPECT_EQ(cfg[1], "! NT    Temp   R-optimum" + names);
  EXPECT_EQ(cfg[2].size(), 4u + 48u * 10u);
  EXPECT_EQ(cfg[2].substr(0, 14), "   1   10.0000");
  EXPECT_EQ(anl[3].size(), 4u + 51u * 10u);
  EXPECT_EQ(anl[3].substr(0, 14), "   1   10.0000");
}

// A search over the points of a profile (Ipr -1): the plot call puts each
// point in the pattern's points, its observed value, its calculated value
// (the one the cost takes) and its abscissa; the cost is that of a call
// without the plot. Before, the plot call filled nothing.
TEST_F(SearchRun, PlotCallOfProfilePointsFillsThePattern) {
  set_observations({0.31, 0.17, 0.42});
  const int n = t::reflection_phases.nrefl_int(1)(1);
  const int last = t::run_dimensions.maxreflx, first = last - n + 1;
  t::precompute_atom_reflection_terms(1, 1, 0, last, first);
  t::tail_state.nscalef = 0;
  t::pattern_control.ipr(1) = -1;
  t::profile_points.clear();
  t::sum_yobs = 0.0f;
  for (int i = 0; i < 7; ++i) {
    t::Profile_Point_Type pt;
    pt.x_value = 10.0f + 0.5f * static_cast<float>(i);
    pt.yobs = 100.0f + 10.0f * static_cast<float>(i);
    pt.n_contrib = 2;
    pt.ref1_from_end = first + 2 * i;
    pt.contrib = {0.5f, 0.25f};
    t::sum_yobs += pt.yobs;
    t::profile_points.push_back(pt);
  }
  t::pattern_input.npts(1) = 0;
  const float without = t::annealing_cost(1, 1, 0, last, first, t::reflection_phases.sumf(1)(1));
  EXPECT_EQ(t::pattern_input.npts(1), 0);
  const float with = t::annealing_cost(1, 1, 0, last, first, t::reflection_phases.sumf(1)(1), true);
  EXPECT_EQ(with, without);
  ASSERT_EQ(t::pattern_input.npts(1), 7);
  for (int i = 1; i <= 7; ++i) {
    const t::Profile_Point_Type& pt = t::profile_points[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(t::y(i, 1), pt.yobs) << i;
    EXPECT_EQ(t::yc(i, 1), pt.ycal) << i;
    EXPECT_EQ(t::txv(i, 1), pt.x_value) << i;
    // The calculated value by its two reflections.
    const float expected = 0.5f * t::ff(pt.ref1_from_end + 1, 1) + 0.25f * t::ff(pt.ref1_from_end, 1);
    EXPECT_NEAR(t::yc(i, 1), expected * t::phase_pattern_parameters.value(1, 1, 1), 1e-4f * std::fabs(expected)) << i;
  }
  t::profile_points.clear();
}

}  // namespace
}  // namespace search_test
