// The nuclear atom grid of the editor with a phase of 830 atoms (the
// model's whole atom list), offscreen: the dialog opened and filled from
// the model, then closed by Cancel (the opening alone) or by OK (the
// opening, every cell and box read back and the atoms stored through the
// atom-list service); the opening also with every position, Biso and
// occupancy numbered.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "dossel/screens/atom_dialogs_internal.h"
#include "dossel/model/atom_grids.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace {

using namespace tessaro;

// One nuclear phase of 830 atoms: every fifth anisotropic, codes on the
// positions of every third; with all_numbered, every x, y, z, Biso and
// occupancy refined on a number of its own.
void make_model(bool all_numbered) {
  init_global_state();
  run_control.nph = 1;
  run_dimensions.npatt = 1;
  phase_control.jbt(1) = 0;
  phase_control.nat(1) = limits::nats;
  for (int a = 1; a <= limits::nats; ++a) {
    atom_texts.label[static_cast<std::size_t>(a - 1)] = "A" + std::to_string(a);
    atom_texts.typ[static_cast<std::size_t>(a - 1)] = "O";
    atom_texts.n_t[static_cast<std::size_t>(a - 1)] = a % 5 == 0 ? 2 : 0;
    for (int s = 1; s <= 5; ++s)
      atom_parameters.value(a, s) = 0.001f * static_cast<float>(a) + 0.1f * static_cast<float>(s);
    for (int s = 13; s <= 18; ++s) atom_parameters.value(a, s) = 0.001f;
    if (a % 3 == 0) atom_parameters.code(a, 1) = 10.0f * static_cast<float>(a) + 1.0f;
    if (all_numbered)
      for (int s = 1; s <= 5; ++s) atom_parameters.code(a, s) = 10.0f * static_cast<float>(5 * a + s) + 1.0f;
  }
}

void run_grid(benchmark::State& state, int button, bool all_numbered = false) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return;
  }
  gui::root_open("Bench", 800, 600);
  make_model(all_numbered);
  for (auto _ : state) {
    // The button is waiting when the dialog's loop starts.
    gui::Message m;
    m.type = gui::msg_push_button;
    m.value1 = button;
    m.dialog = 174;
    gui::post_message(m);
    dossel::open_atom_grid(1);
  }
  if (phase_control.nat(1) != limits::nats) state.SkipWithError("the atoms were not stored");
  state.counters["atoms"] = limits::nats;
}

void BM_NuclearAtomGridOpen(benchmark::State& state) { run_grid(state, gui::dialog_cancel); }
void BM_NuclearAtomGridOpenAndOk(benchmark::State& state) { run_grid(state, gui::dialog_ok); }
void BM_NuclearAtomGridOpenAllNumbered(benchmark::State& state) { run_grid(state, gui::dialog_cancel, true); }

}  // namespace

BENCHMARK(BM_NuclearAtomGridOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NuclearAtomGridOpenAndOk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NuclearAtomGridOpenAllNumbered)->Unit(benchmark::kMillisecond);
