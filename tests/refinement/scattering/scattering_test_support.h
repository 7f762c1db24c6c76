// A small run for the scattering set-up tests: the tables loaded, the state
// reset, the listing (unit 7) on a scratch file, the screen lines and stop
// texts captured, and helpers that put phases, atoms, patterns and supplied
// species into the state blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/tables/scattering_tables.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/scattering/scattering_coefficients.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace scattering_test {

namespace t = tessaro;
namespace st = klvr_scattering_tables;

struct Atom {
  const char* label;
  const char* typ;
  int n_t = 0;
};

class ScatteringRun : public ::testing::Test {
 protected:
  std::vector<std::string> screen;  // message lines; stop texts as "BOX:<text>"

  void SetUp() override {
    rt::throw_on_stop();
    t::init_global_state();
    t::reset_scattering_tables();
    st::set_element_table();
    st::set_anomalous_table();
    st::set_xray_ff_table();
    st::set_magnetic_ff_tables();
    t::Sink_Bodies b;
    b.message_line = [this](std::string_view s) { screen.emplace_back(s); };
    b.stop_warning = [this](std::string_view s, int) { screen.push_back("BOX:" + std::string(s)); };
    t::install_sink_bodies(b);
    open_listing();
  }
  void TearDown() override {
    rt::close_unit(7);
    t::reset_sink_bodies();
  }

  static void open_listing() {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    ASSERT_EQ(rt::open_unit(7, "listing.out", o), 0);
  }
  // The listing written since the last call (the file starts again).
  static std::vector<std::string> take_listing() {
    rt::close_unit(7);
    std::vector<std::string> lines = klvr_test::read_lines("listing.out");
    open_listing();
    return lines;
  }

  // Phases must be given in order: the atoms of a phase follow those of the
  // phases before it.
  static void set_phase(int phase, int jbt, const std::vector<Atom>& atoms) {
    int first = 0;
    for (int q = 1; q < phase; ++q) first += t::phase_control.nat(q);
    t::phase_control.nat(phase) = static_cast<int>(atoms.size());
    t::phase_control.jbt(phase) = jbt;
    if (phase > t::run_control.nph) t::run_control.nph = phase;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const std::size_t a = static_cast<std::size_t>(first) + i;
      t::atom_texts.label[a] = atoms[i].label;
      t::atom_texts.typ[a] = atoms[i].typ;
      t::atom_texts.n_t[a] = atoms[i].n_t;
    }
  }
  static int nat(int phase) { return t::phase_control.nat(phase); }

  static void set_pattern(int p, int job, float lambda, int nsc = 0) {
    if (p > t::run_dimensions.npatt) t::run_dimensions.npatt = p;
    t::pattern_control.job(p) = job;
    t::pattern_control.lambda1(p) = lambda;
    t::pattern_control.nsc(p) = nsc;
  }

  // A supplied species as the control-file reader leaves it: nine
  // coefficients (Nsc > 0) or table points (Nsc < 0) in f, abscissae in x.
  static t::Scattering_Entry& supply(int p, int s, const char* name, float dfp, float dfpp, int kind,
                                     const std::vector<float>& f = {}, const std::vector<float>& x = {}) {
    t::Scattering_Entry& e = t::control_file_head.entry(s, p);
    e = t::Scattering_Entry{};
    e.name = name;
    e.value1 = dfp;
    e.value2 = dfpp;
    e.type = kind;
    for (std::size_t i = 0; i < f.size(); ++i) e.f[i] = f[i];
    for (std::size_t i = 0; i < x.size(); ++i) e.x[i] = x[i];
    e.count = static_cast<int>(x.size());
    return e;
  }

  static const t::Scattering_Record& rec(int s, int p = 1) { return t::scattering_tables.record(s, p); }
  static int nuclear(int a, int p = 1) { return t::scattering_tables.nuclear(a, p); }
  static int magnetic(int a, int p = 1) { return t::scattering_tables.magnetic(a, p); }
  static int species_count(int p = 1) { return t::scattering_tables.species_count(p); }
  static float slot(int s, int k, int p = 1) { return rec(s, p).species_coefficients[static_cast<std::size_t>(k - 1)]; }
};

// The numbers of a line written with (1X,a,1X,nF9.4) after a symbol of four
// characters.
inline std::vector<float> f9_fields(const std::string& line) {
  std::vector<float> v;
  for (std::size_t i = 6; i + 9 <= line.size(); i += 9) v.push_back(std::stof(line.substr(i, 9)));
  return v;
}

}  // namespace scattering_test
