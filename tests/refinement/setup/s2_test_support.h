// A small run for the tests of the phase, profile-block, reflection and
// closing stages of the set-up: one or more patterns with allocated
// arrays, units 7 and 8 on scratch files, phases given by cell, group and
// atoms, the screen lines captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "tests/support/files.h"

namespace s2_test {

inline std::vector<std::string> screen;  // message and value lines, as composed by the console

struct Atom {
  const char* label;
  const char* typ;
  float x, y, z, b, occ;
  int n_t = 0;
};

inline std::size_t ix(int i) { return static_cast<std::size_t>(i - 1); }

// Fresh state: npatt patterns, every array allocated, the listing on
// s2.out and the summary on s2.sum, the stop handler throwing.
inline void start_run(int npatt = 1, int maxreflx = 2000, int maxpoint = 200) {
  using namespace tessaro;
  rt::throw_on_stop();
  init_global_state();
  reset_reflection_state();
  reset_phase_setup_state();
  run_dimensions.npatt = npatt;
  run_dimensions.maxreflx = maxreflx;
  run_dimensions.maxpoint = maxpoint;
  run_dimensions.maxparam = 60;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  run_control.nph = 0;
  run_control.nref_par = 0;
  for (int n = 1; n <= npatt; ++n) {
    control_file_head.pattern_use_flag(n) = 1;
    pattern_control.job(n) = 1;
    pattern_control.npr(n) = 5;
  }
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  for (int u : {7, 8}) rt::close_unit(u);
  rt::open_unit(7, "s2.out", opt);
  rt::open_unit(8, "s2.sum", opt);
  screen.clear();
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { screen.push_back(prefixed_line(t, " => ")); };
  b.value_line = [](std::string_view t, std::int32_t i, float r, std::int32_t k) {
    screen.push_back(value_line_console(t, i, r, k));
  };
  b.stop_warning = [](std::string_view t, std::int32_t) { screen.push_back(std::string(t)); };
  install_sink_bodies(b);
  if (!klvr_scattering_tables::element_table.allocated()) klvr_scattering_tables::set_element_table();
}

// Closes both units and returns the lines of the listing (unit 7) or the
// summary (unit 8).
inline std::vector<std::string> finish(int unit = 7) {
  rt::close_unit(7);
  rt::close_unit(8);
  return klvr_test::read_lines(unit == 7 ? "s2.out" : "s2.sum");
}

// Adds phase p with its cell (also into the cell slots of every pattern it
// contributes to), group and atoms; it contributes to the given patterns.
inline void add_phase(int p, const char* symbol, float a, float b, float c, float al, float be, float ga,
                      const std::vector<Atom>& atoms, const std::vector<int>& patterns = {1}, int jbt = 0) {
  using namespace tessaro;
  run_control.nph = std::max(run_control.nph, p);
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(a, b, c), rt::Vec3<float>(al, be, ga), phase_cells(p));
  phase_cell_set(p) = true;
  klvr_crystallographic_symmetry::set_spacegroup(symbol, phase_space_groups(p));
  reflection_phases.symbol(p) = symbol;
  phase_control.jbt(p) = jbt;
  phase_control.nat(p) = static_cast<int>(atoms.size());
  int o = 0;
  for (int f = 1; f < p; ++f) o += phase_control.nat(f);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const int at = o + static_cast<int>(i) + 1;
    atom_texts.label[ix(at)] = atoms[i].label;
    atom_texts.typ[ix(at)] = atoms[i].typ;
    atom_texts.n_t[ix(at)] = atoms[i].n_t;
    atom_parameters.value(at, 1) = atoms[i].x;
    atom_parameters.value(at, 2) = atoms[i].y;
    atom_parameters.value(at, 3) = atoms[i].z;
    atom_parameters.value(at, 4) = atoms[i].b;
    atom_parameters.value(at, 5) = atoms[i].occ;
  }
  for (int n : patterns) {
    phase_control.ph_contr(p)(n) = 1;
    phase_control.job_phase(p)(n) = pattern_control.job(n);
    phase_state.npr(p)(n) = pattern_control.npr(n);
    const float cell[6] = {a, b, c, al, be, ga};
    for (int s = 0; s < 6; ++s) {
      phase_pattern_parameters.value(p, 6 + s, n) = cell[s];
      phase_pattern_state.cell_parameters(p)(n)[static_cast<std::size_t>(s)] = cell[s];
    }
  }
}

// The NaCl model of the tests: Fm-3m, a = 5.64, Na at 4a, Cl at 4b, the
// occupations written as m/M (exactly, so that the first site is full).
inline void add_nacl(int p = 1, const std::vector<int>& patterns = {1}) {
  add_phase(p, "F m -3 m", 5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f,
            {{"Na1", "NA", 0.0f, 0.0f, 0.0f, 0.6f, 1.0f / 48.0f}, {"Cl1", "CL", 0.5f, 0.5f, 0.5f, 0.8f, 1.0f / 48.0f}},
            patterns);
}

// Position of the first line equal to text (or -1).
inline int find_line(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) return static_cast<int>(i);
  return -1;
}
inline bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  return find_line(lines, text) >= 0;
}
inline bool has_text(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// The lines of one section ("[phase]", ...) of the golden file written by
// data/s2_golden.f90 with gfortran.
inline std::vector<std::string> golden(const std::string& section) {
  const auto all = klvr_test::read_lines(klvr_test::source_path("tests/refinement/setup/data/s2_golden.txt"));
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : all) {
    if (!l.empty() && l[0] == '[') {
      in = l == "[" + section + "]";
      continue;
    }
    if (in) out.push_back(l);
  }
  EXPECT_FALSE(out.empty()) << section;
  return out;
}

// Reopens units 7 and 8 on fresh scratch files (the state is kept).
inline void reopen_listing() {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  rt::open_unit(7, "s2.out", opt);
  rt::open_unit(8, "s2.sum", opt);
}

}  // namespace s2_test
