// vistel's model at the sizes a user shows:
//  - read_viewer_file of a 1,000-atom structure in P 1 (a 10 x 10 x 10
//    supercell of a 4 A cube, one atom a cell, its bond rule included);
//  - generate_atom_positions for 1,000 atoms at general positions in
//    F m -3 m (192 operators each).
// With the scene (a build with the window layer; on an X server, Mesa's
// llvmpipe under xvfb-run), 400 x 400 off-screen frames of the same
// structure with its bond rule (about 3,000 bonds):
//  - draw_scene of a turning view, 100 frames, at the quality 20 and 60;
//  - a change of box, then the frame that compiles the lists again;
//  - a drag in vistel's window (800 x 600, the pane below its bars): the
//    mouse messages through vistel_handle, each turning the view and
//    drawing the frame with the coarse shapes, copied into the pane.
// Run in a scratch folder of its own (the first benchmark writes its file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "programs/vistel/model/vistel_model.h"
#include "tests/support/files.h"
#ifdef KLVR_VISTEL_SCENE
#include "platform/gui/gl.h"
#include "platform/gui/gui.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/system.h"
#include "programs/vistel/scene/vistel_scene.h"
#include "programs/vistel/screens/vistel_screens.h"
#endif

namespace {

// 1,000 C atoms on a 4 A grid in a 40 A cell of P 1, bonded to their six
// neighbours.
std::string p1_structure() {
  std::string text = "CELL 40 40 40 90 90 90\nSPACEG P 1\nBOX 0 1 0 1 0 1\n";
  int n = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        const std::string label = "C" + std::to_string(++n);
        text += "ATOM " + label + " C " + std::to_string(0.1 * i + 0.01) + " " + std::to_string(0.1 * j + 0.02) + " " +
                std::to_string(0.1 * k + 0.03) + "\n";
      }
  return text;
}

void BM_Read1000AtomsP1(benchmark::State& st) {
  klvr_test::write_file("vistel_bench_p1.qvx", p1_structure());
  vistel::Quaternion q = vistel::identity_quaternion;
  for (auto _ : st) {
    vistel::reset_model();
    vistel::read_viewer_file("vistel_bench_p1.qvx", &q);
    benchmark::DoNotOptimize(vistel::model().atoms.size());
  }
  st.counters["atoms"] = static_cast<double>(vistel::model().atoms.size());
  std::filesystem::remove("vistel_bench_p1.qvx");
}
BENCHMARK(BM_Read1000AtomsP1)->Unit(benchmark::kMillisecond);

void BM_Positions1000AtomsFm3m(benchmark::State& st) {
  vistel::reset_model();
  vistel::set_space_group_symbol("F m -3 m");
  const vistel::Spg_Type& g = *vistel::model().space_group;
  std::vector<vistel::Viewer_Atom_Type> atoms(1000);
  for (int i = 0; i < 1000; ++i) atoms[static_cast<std::size_t>(i)].position =
      vistel::Vec3f(0.011f + 0.0003f * i, 0.173f + 0.0002f * i, 0.291f + 0.0001f * i);
  long positions = 0;
  for (auto _ : st) {
    positions = 0;
    for (auto& a : atoms) {
      vistel::generate_atom_positions(a, g, false);
      positions += a.multiplicity;
    }
    benchmark::DoNotOptimize(positions);
  }
  st.counters["positions"] = static_cast<double>(positions);
  st.counters["atoms/s"] = benchmark::Counter(1000.0 * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Positions1000AtomsFm3m)->Unit(benchmark::kMillisecond);

#ifdef KLVR_VISTEL_SCENE

// A context of its own for each benchmark, ended before the window layer
// goes.
bool scene_ready() {
  if (!gui::started() && !gui::init()) return false;
  if (!gui::gl_offscreen_begin(400, 400)) return false;
  klvr_test::write_file("vistel_bench_bonds.qvx", p1_structure() + "CONN C C 3.5 4.5\n");
  vistel::reset_model();
  vistel::read_viewer_file("vistel_bench_bonds.qvx", &vistel::model().view_quaternion);
  std::filesystem::remove("vistel_bench_bonds.qvx");
  vistel::model().viewport_width = vistel::model().viewport_height = 400;
  vistel::init_scene();
  return true;
}

void scene_end() {
  vistel::release_scene();
  gui::gl_offscreen_end();
}

long drawn_bonds() {
  long n = 0;
  for (const auto& s : vistel::model().bond_sets) n += static_cast<long>(vistel::bond_segments_in_box(s).size());
  return n;
}

void BM_DrawRotating1000AtomsWithBonds(benchmark::State& st) {
  if (!scene_ready()) {
    st.SkipWithError("no OpenGL: run under xvfb-run");
    return;
  }
  vistel::set_quadric_quality(static_cast<int>(st.range(0)));
  vistel::draw_scene();  // the shapes at this quality
  const vistel::Quaternion step = vistel::quat_from_axis_angle(3.6f, {0.3f, 1.0f, 0.2f});
  for (auto _ : st) {
    vistel::model().view_quaternion = vistel::quat_product(step, vistel::model().view_quaternion);
    vistel::draw_scene();
  }
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["bonds"] = static_cast<double>(drawn_bonds());
  scene_end();
}
BENCHMARK(BM_DrawRotating1000AtomsWithBonds)->Arg(20)->Arg(60)->Iterations(100)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CompileAfterABoxChange(benchmark::State& st) {
  if (!scene_ready()) {
    st.SkipWithError("no OpenGL: run under xvfb-run");
    return;
  }
  vistel::set_quadric_quality(20);
  int n = 0;
  for (auto _ : st) {
    const float lo = (++n % 2) ? -0.05f : 0.0f;
    vistel::set_box(lo, 1, lo, 1, lo, 1);
    vistel::draw_scene();
  }
  scene_end();
}
BENCHMARK(BM_CompileAfterABoxChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// A message on the pane at a pixel, as the mouse posts it.
gui::Message pane_message(int type, int x, int y) {
  gui::Message m{.type = type, .window = vistel::window_state().pane, .value1 = 1};
  gui::gr_select(m.window);
  gui::gr_from_pixel(x, y, m.gx, m.gy);
  return m;
}

void BM_DragInTheWindow1000AtomsWithBonds(benchmark::State& st) {
  klvr_test::write_file("vistel_bench_drag.qvx", p1_structure() + "CONN C C 3.5 4.5\n");
  rt::set_command_line({"vistel", "vistel_bench_drag"});
  vistel::set_splash_hundredths(0);
  if (!vistel::vistel_start()) {
    st.SkipWithError("no window: run under xvfb-run");
    return;
  }
  const int w = gui::window_width(vistel::window_state().pane), h = gui::window_height(vistel::window_state().pane);
  vistel::vistel_handle(pane_message(gui::msg_mouse_down, w / 2, h / 2));
  int n = 0;
  for (auto _ : st) {
    // Back and forth across the middle third of the pane.
    const int x = w / 3 + (++n % 40) * (w / 120);
    vistel::vistel_handle(pane_message(gui::msg_mouse_move, x, h / 2 + (n % 7)));
  }
  vistel::vistel_handle(pane_message(gui::msg_mouse_up, w / 2, h / 2));
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["bonds"] = static_cast<double>(drawn_bonds());
  vistel::vistel_end();
  std::filesystem::remove("vistel_bench_drag.qvx");
}
BENCHMARK(BM_DragInTheWindow1000AtomsWithBonds)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif


}  // namespace
