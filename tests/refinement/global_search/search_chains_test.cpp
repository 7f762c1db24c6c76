// The searches on the threads: the Monte Carlo trials in fixed chains, the
// annealing's costs by blocks of reflections. For one seed the files of
// best solutions, the listing (but for its clock lines), the screen lines,
// the progress files and the rewritten control file are the same on 1, 4
// and 15 threads; a chain that stops stops the run with its own box.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/parallel.h"
#include "platform/runtime/stop.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/global_search/global_search.h"
#include "refinement/sinks.h"
#include "tests/refinement/global_search/example_run.h"
#include "tests/refinement/global_search/search_fixture.h"
#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"

namespace search_test {
namespace {

namespace fs = std::filesystem;

using run_text::replace_once;
using run_text::without_clock;

struct Run_Files {
  std::vector<std::string> files;
  std::string screen;
};

// The search example with 20,000 trials on the given thread count, in a
// folder of its own.
Run_Files run_example(int threads) {
  const fs::path back = fs::current_path();
  const fs::path dir = back / ("chains_" + std::to_string(threads));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  copy_search_example();
  klvr_test::write_file("pbso4.pcr", replace_once(klvr_test::read_file("pbso4.pcr"), "  100000       3       0       1",
                                                  "   20000       3       0       1"));
  rt::set_worker_count(threads);
  std::string said;
  Run_Files r;
  tessaro::Sink_Bodies screen;
  screen.message_line = [&](std::string_view t) { r.screen += std::string(t) + "\n"; };
  tessaro::install_sink_bodies(screen);
  EXPECT_TRUE(run_job("pbso4", said, 4711)) << said;
  rt::set_worker_count(0);
  for (const char* f : {"pbso4.so1", "pbso4.so2", "pbso4.so3", "pbso4.pcr", "pbso4.sum", "pbso4.out"})
    r.files.push_back(without_clock(klvr_test::read_file(f)));
  fs::current_path(back);
  return r;
}

TEST(SearchChains, MonteCarloSearchGivesTheSameFilesOnOneFourAndFifteenThreads) {
  const Run_Files one = run_example(1);
  ASSERT_NE(one.files[0].find("Pb1"), std::string::npos) << one.files[0];
  // The listing holds the search: its title and 20,000 trials' best.
  ASSERT_NE(one.files[5].find("BEST STARTING CONFIGURATIONS FOR PHASE"), std::string::npos);
  ASSERT_NE(one.screen.find("MONTECARLO SEARCH FOR STARTING CONFIGURATION"), std::string::npos);
  EXPECT_EQ(tessaro::search_counts.trials, 20000);
  for (const int threads : {4, 15}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const Run_Files other = run_example(threads);
    for (std::size_t k = 0; k < one.files.size(); ++k) EXPECT_EQ(other.files[k], one.files[k]) << k;
    EXPECT_EQ(without_clock(other.screen), without_clock(one.screen));
  }
}

// 2,456 reflections: with blocks of 512 terms the annealing's costs go to
// the threads in nine blocks.
class WideSearch : public SearchRun {
 protected:
  WideSearch() {
    max_reflections = 2500;
    index_limit = 8;
  }
  void TearDown() override {
    t::annealing_block_terms = 8192;
    SearchRun::TearDown();
  }
};

// The annealing's files and its solutions from one Seed_Random: with the
// costs in blocks on 1, 4 and 15 threads the same as with each cost in one
// piece.
TEST_F(WideSearch, AnnealingGivesTheSameFilesOnOneFourAndFifteenThreads) {
  const auto run = [&](int threads, long block_terms) {
    SetUp();
    set_observations({0.31, 0.17, 0.42});
    t::tail_state.num_temps = 20;
    t::annealing_block_terms = block_terms;
    rt::set_worker_count(threads);
    t::simulated_annealing(1, 3);
    rt::set_worker_count(0);
    std::vector<std::string> files;
    for (const char* f : {"search_case.anl", "search_case.cfg", "search_case.so1", "search_case.so2"})
      files.push_back(klvr_test::read_file(f));
    return files;
  };
  const auto whole = run(1, 1L << 40);
  ASSERT_FALSE(whole[2].empty());
  for (const int threads : {1, 4, 15}) EXPECT_EQ(run(threads, 512), whole) << threads << " threads";
}

// A trial whose kernel stops the run (a rigid-body phase whose kernel is
// not installed) stops it from inside its chain: the run shows the box of
// the chain and stops with its code.
TEST_F(SearchRun, ChainThatStopsStopsTheRunWithItsBox) {
  set_observations({0.31, 0.17, 0.42});
  t::run_control.cry = 2;
  t::tail_state.ncyclm = 100;
  t::phase_control.jbt(1) = 4;
  const auto kept = t::intensity_kernel_hooks.structure_factor_rigid_body;
  t::intensity_kernel_hooks.structure_factor_rigid_body = nullptr;
  std::vector<std::string> boxes;
  t::Sink_Bodies b;
  b.stop_warning = [&](std::string_view s, std::int32_t) { boxes.emplace_back(s); };
  t::install_sink_bodies(b);
  int code = 0;
  try {
    t::monte_carlo_search(1);
  } catch (const rt::ProgramStopped& e) {
    code = e.code;
  }
  t::reset_sink_bodies();
  t::intensity_kernel_hooks.structure_factor_rigid_body = kept;
  EXPECT_EQ(code, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], " Routine not available: structure_factor_rigid_body ");
}

}  // namespace
}  // namespace search_test
