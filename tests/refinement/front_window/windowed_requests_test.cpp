// A stop and a finish request (the stop-request file) arriving at each
// step of a cycle, the first, the second and the last (a run that
// converges and one that ends at NCY), in each kind of job the window runs
// (a powder pattern, monochromatic and Laue intensities, flipping ratios):
// the cycle in which the request comes is solved, listed and drawn before
// the run stops or finishes, so the listing holds every cycle solved and
// the plot the last one; a stop leaves the control file as it was; the
// request is taken out of its file, so the next run goes its whole way.
//
// Before, a stop was acted on where it was read, before the cycle's
// solution: the box came up after the cycle's first lines, the listing
// ended after the cycle before, and so did the plot. Later, a request that
// came after that reading ran the whole next cycle, one in the last cycle
// was lost (the run ended normally, the control file rewritten), and a
// request stayed in its file for the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/stop.h"
#include "refinement/data_file_numbers.h"
#include "refinement/front_window/resources.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/run_hooks.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/front_window/model/kind_files.h"
#include "tests/refinement/front_window/windowed_fixture.h"
#include "tests/refinement/run/run_text.h"

using klvr_gui_test::Modal;

namespace {

struct Job {
  const char* name;
  const char* code;
  std::string pcr;                                         // from the top of the tree
  std::vector<std::pair<std::string, std::string>> files;  // name, source ("laue": generated)
  std::vector<std::pair<std::string, std::string>> edits;  // of the control file
};

std::vector<Job> jobs() {
  return {
      {"powder", "nacl", "examples/nacl/nacl.pcr", {{"nacl.dat", "examples/nacl/nacl.dat"}}, {}},
      {"powder, Ls2 -4",
       "nacl",
       "examples/nacl/nacl.pcr",
       {{"nacl.dat", "examples/nacl/nacl.dat"}},
       {{"   0   0   1   0   4   0   3", "   0   0   1   0  -4   0   3"}}},
      {"powder, ending at NCY 3",
       "nacl",
       "examples/nacl/nacl.pcr",
       {{"nacl.dat", "examples/nacl/nacl.dat"}},
       {{"\n 15  0.10", "\n  3  0.10"}}},
      {"monochromatic",
       "mono_nacl",
       "tests/refinement/run/fixtures/mono_nacl.pcr",
       {{"nacl_sc.int", "examples/joint/nacl_sc.int"}},
       {{"nacl.int\n", "nacl_sc.int\n"}}},
      {"Laue", "laue_nacl", "tests/refinement/run/fixtures/laue_nacl.pcr", {{"nacl.dat", "laue"}}, {}},
      {"flipping ratios", "feal", "examples/flipping/feal.pcr", {{"feal.int", "examples/flipping/feal.int"}}, {}},
  };
}

// The number after the last occurrence of key (0 when there is none).
int last_number_after(const std::string& text, const std::string& key) {
  const std::size_t at = text.rfind(key);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
}

// The cycle number of a caption ("Cycle:  3     Chi2: ...").
int caption_cycle(const std::string& caption) { return last_number_after(caption, "Cycle:"); }

// The cycles the listing lists, in order.
std::vector<int> listed_cycles(const std::string& out) {
  std::vector<int> v;
  const std::string key = " => CYCLE No.: ";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
    v.push_back(std::atoi(out.c_str() + at + key.size()));
  return v;
}

std::vector<int> one_to(int n) {
  std::vector<int> v;
  for (int c = 1; c <= n; ++c) v.push_back(c);
  return v;
}

class WindowedRequests : public WindowedProgram, public ::testing::WithParamInterface<int> {
 protected:
  // The job's folder, every cycle listed (Sho 0); returns the control file.
  std::string write_job(const fs::path& dir, const Job& job) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string pcr = klvr_test::read_file(klvr_test::source_path(job.pcr));
    for (const auto& [from, to] : job.edits) pcr = run_text::replace_once(pcr, from, to);
    pcr = front_window_test::set_column(pcr, "!Mat Pcr NLI Rpa", "Sho", "0");
    klvr_test::write_file(dir / (std::string(job.code) + ".pcr"), pcr);
    for (const auto& [name, source] : job.files)
      klvr_test::write_file(dir / name, source == "laue" ? front_window_test::laue_observations(700)
                                                         : klvr_test::read_file(klvr_test::source_path(source)));
    return pcr;
  }

  // The window's sinks, each call of a cycle's message lines, value lines,
  // live plot and stop check counted as an event: at event `at` of cycle
  // `in` (counted from its CYCLE line; -1 never) the request is written;
  // events_ counts the events of that cycle, last_check_ is the last event
  // that is a stop check, heard_ the cycle whose check found the request.
  void install_events(int in, int at, const std::string& request) {
    cycle_ = 0;
    events_ = 0;
    heard_ = 0;
    last_check_ = -1;
    const auto event = [this, in, at, request] {
      if (cycle_ == in && events_++ == at) klvr_test::write_file(request_, request);
    };
    tessaro::Sink_Bodies b;
    b.message_line = [event](std::string_view t) {
      event();
      tessaro::window_line_body(t);
    };
    b.value_line = [this, event](std::string_view t, std::int32_t i, float r, std::int32_t k) {
      if (t.find(">>> CYCLE:") != std::string_view::npos) cycle_ = i;
      event();
      tessaro::window_values_body(t, i, r, k);
    };
    b.live_plot = [event](std::int32_t count) {
      event();
      tessaro::refresh_live_plot_window(count);
    };
    b.stop_request = [this, event, in](std::int32_t& cycle) {
      event();
      if (cycle_ == in) last_check_ = events_ - 1;
      // The cycle whose check first finds the request.
      if (heard_ == 0 && fs::exists(request_)) heard_ = cycle_;
      tessaro::check_stop_request_window(cycle);
    };
    tessaro::install_sink_bodies(b);
  }

  // The job loaded through the Load item, which runs it; for a stop, the
  // box's text, the pane and the caption when the box comes up.
  struct Outcome {
    bool stopped = false;
    std::string box, pane_at_box, caption_at_box;
  };
  Outcome load(const fs::path& pcr, bool box) {
    Outcome o;
    klvr_gui_test::on_next_modal([pcr](Modal& m) { m.choose_file(pcr.string()); });
    if (box)
      klvr_gui_test::on_next_modal([this, &o](Modal& m) {
        o.box = m.text();
        o.pane_at_box = pane();
        o.caption_at_box = std::string(rt::trim(tessaro::live_plot.caption));
        m.press("OK");
      });
    klvr_gui_test::click_menu(tessaro::menu_load);
    try {
      EXPECT_TRUE(handle_pending());
    } catch (const rt::ProgramStopped& e) {
      o.stopped = true;
      EXPECT_EQ(e.code, 1);
    }
    rt::close_all_units();
    tessaro::user_stop_requested = false;
    return o;
  }

  // A search loaded with a request to come: the pane's lines of its run,
  // and those listed when the box came up (all of them without a stop);
  // the request is taken, and the run stops when it is a stop.
  struct Search_Outcome {
    Outcome o;
    std::string text, listed;
  };
  Search_Outcome run_search(const fs::path& pcr, bool stop) {
    Search_Outcome r;
    const std::size_t before = pane().size();
    r.o = load(pcr, stop);
    r.text = pane().substr(before);
    EXPECT_FALSE(fs::exists(request_));
    EXPECT_EQ(r.o.stopped, stop);
    r.listed = stop ? r.o.pane_at_box.substr(before) : r.text;
    return r;
  }

  // Every cycle drawn when it is listed (a second of the plot's clock
  // between two refreshes), so that the events of a cycle do not depend on
  // the time it takes.
  void SetUp() override {
    WindowedProgram::SetUp();
    tessaro::set_live_plot_clock([t = 0.0]() mutable { return t += 1.0; });
  }
  void TearDown() override {
    tessaro::set_live_plot_clock({});
    WindowedProgram::TearDown();
  }

  // The program started with the request file in the folder TESSARO
  // names, its runs the engine's.
  bool start_with_requests() {
    request_ = home_ / "suite" / "tessaro.tmp";
    fs::create_directories(request_.parent_path());
    setenv("TESSARO", request_.parent_path().c_str(), 1);
    tessaro::set_window_run(
        [](std::int32_t source, std::optional<std::int32_t> option) { tessaro::run_refinement(source, option); });
    return start(home_, {});
  }

  fs::path request_;
  int cycle_ = 0, events_ = 0, heard_ = 0, last_check_ = -1;
};

// A stop and a finish request in a step of the annealing search (its
// third temperature), written while the step is listed or at its check:
// the step is listed and drawn first; a stop then shows its box and leaves
// the control file as it was, a finish ends the search there and the run
// goes on with its best configurations and its end; the request is taken.
// Before, the search heard no request at all.
TEST_F(WindowedRequests, AnnealingStepListedAndDrawnBeforeTheRequest) {
  ASSERT_TRUE(start_with_requests());
  const fs::path dir = home_ / "pbso4";
  for (const char* request : {"TESSARO STOP REQUIRED", "TESSARO FINISH REQUIRED"})
    for (const bool at_check : {false, true}) {
      const bool stop = request[8] == 'S';
      SCOPED_TRACE(std::string(request) + (at_check ? " at the step's check" : " while the step is listed"));
      fs::remove(request_);
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/search/pbso4.pcr"));
      pcr = run_text::replace_once(pcr, "\n   1   0   0   3   2   0   0\n", "\n   1   0   0   3   3   0   0\n");
      pcr = run_text::replace_once(pcr, "! Nconfg   Nsolu  Num_Ref  Nscalef\n  100000       3       0       1\n",
                                   "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
                                   "   8.000   0.900   0.010       12        2        0         4711\n"
                                   "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
                                   "      20       3       0       1       0\n"
                                   "! ISwap     Var-Real/Imag\n"
                                   "       0       0\n");
      klvr_test::write_file(dir / "pbso4.pcr", pcr);
      fs::copy_file(klvr_test::source_path("examples/search/pbso4.int"), dir / "pbso4.int");
      // The request written at the third temperature.
      int checks = 0;
      tessaro::Sink_Bodies b;
      const std::string line = std::string(request) + "\n";
      b.message_line = [this, at_check, line](std::string_view t) {
        if (!at_check && t.find(" => NT:  3") != std::string_view::npos) klvr_test::write_file(request_, line);
        tessaro::window_line_body(t);
      };
      b.stop_request = [this, at_check, line, &checks](std::int32_t& cycle) {
        if (at_check && ++checks == 3) klvr_test::write_file(request_, line);
        tessaro::check_stop_request_window(cycle);
      };
      tessaro::install_sink_bodies(b);
      const auto [o, text, listed] = run_search(dir / "pbso4.pcr", stop);
      EXPECT_NE(listed.find(" => NT:  3"), std::string::npos) << listed;
      EXPECT_EQ(listed.find(" => NT:  4"), std::string::npos) << listed;
      if (stop) {
        EXPECT_EQ(o.box, "TESSARO INTERRUPTED");
        EXPECT_EQ(last_number_after(o.caption_at_box, "evaluations:"), 3) << o.caption_at_box;
        EXPECT_EQ(klvr_test::read_file(dir / "pbso4.pcr"), pcr);
      } else {
        EXPECT_NE(text.find(" => Termination forced by user at temperature       3"), std::string::npos) << text;
        EXPECT_NE(text.find("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:"), std::string::npos);
        EXPECT_NE(klvr_test::read_file(dir / "pbso4.pcr"), pcr);
        EXPECT_EQ(last_number_after(std::string(rt::trim(tessaro::live_plot.caption)), "evaluations:"), 3);
      }
    }
}

// The Monte Carlo search's trials, seeded, on the search of the runs.
void (*search_of_the_program)(int) = nullptr;

// The numbers after each occurrence of key, in order.
std::vector<int> numbers_after(const std::string& text, const std::string& key) {
  std::vector<int> v;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    v.push_back(std::atoi(text.c_str() + at + key.size()));
  return v;
}

// A stop and a finish request in a Monte Carlo search of 1,600 trials (16
// chains of 100), on one thread and on four: written while the first
// chain's best trials are listed, or at the check after the third chain.
// The request is heard once the chain is listed: a stop shows its box with
// no trial of a later chain listed and the control file as it was; a
// finish ends the search with the best trials of the chains up to it, the
// same on either thread count, then the run's end; the request is taken.
// Before, the search heard no request: the run went to its end and the
// request stayed in its file.
TEST_F(WindowedRequests, MonteCarloSearchHearsTheRequestAfterEachChain) {
  ASSERT_TRUE(start_with_requests());
  search_of_the_program = tessaro::run_hooks.monte_carlo_search;
  tessaro::run_hooks.monte_carlo_search = [](int p) {
    tessaro::tail_state.seed_random = 4711;
    tessaro::tail_state.seed_array.fill(4711);
    search_of_the_program(p);
  };
  struct Restore {
    ~Restore() {
      tessaro::run_hooks.monte_carlo_search = search_of_the_program;
      rt::set_worker_count(0);
    }
  } const restore;
  const fs::path dir = home_ / "pbso4_mc";
  for (const char* request : {"TESSARO STOP REQUIRED", "TESSARO FINISH REQUIRED"})
    for (const int at_check : {0, 3}) {
      std::string one_thread;
      for (const int threads : {1, 4}) {
        const bool stop = request[8] == 'S';
        SCOPED_TRACE(std::string(request) + (at_check ? " at the check after chain 3" : " while chain 1 is listed") +
                     ", " + std::to_string(threads) + " threads");
        rt::set_worker_count(threads);
        fs::remove(request_);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/search/pbso4.pcr"));
        pcr = run_text::replace_once(pcr, "  100000       3       0       1", "    1600       3       0       1");
        klvr_test::write_file(dir / "pbso4.pcr", pcr);
        fs::copy_file(klvr_test::source_path("examples/search/pbso4.int"), dir / "pbso4.int");
        int checks = 0;
        bool written = false;
        tessaro::Sink_Bodies b;
        const std::string line = std::string(request) + "\n";
        b.message_line = [&](std::string_view t) {
          if (!at_check && !written && t.find(" => RF2-Factor for the best") != std::string_view::npos) {
            klvr_test::write_file(request_, line);
            written = true;
          }
          tessaro::window_line_body(t);
        };
        b.stop_request = [&](std::int32_t& cycle) {
          if (at_check && ++checks == at_check) klvr_test::write_file(request_, line);
          tessaro::check_stop_request_window(cycle);
        };
        tessaro::install_sink_bodies(b);
        const int chain = at_check ? at_check : 1;
        const auto [o, text, listed] = run_search(dir / "pbso4.pcr", stop);
        const std::vector<int> trials = numbers_after(listed, "configuration no.:");
        ASSERT_FALSE(trials.empty()) << listed;
        for (const int t : trials) EXPECT_LE(t, chain * 100);
        if (stop) {
          EXPECT_EQ(o.box, "TESSARO INTERRUPTED");
          EXPECT_EQ(listed.find("BEST STARTING CONFIGURATIONS"), std::string::npos) << listed;
          EXPECT_EQ(klvr_test::read_file(dir / "pbso4.pcr"), pcr);
        } else {
          EXPECT_NE(text.find(" => Termination forced by user at trial" + rt::fmt("(i8)", chain * 100)),
                    std::string::npos)
              << text;
          const std::size_t best = text.find("BEST STARTING CONFIGURATIONS FOR PHASE:");
          ASSERT_NE(best, std::string::npos) << text;
          EXPECT_NE(klvr_test::read_file(dir / "pbso4.pcr"), pcr);
          EXPECT_EQ(last_number_after(std::string(rt::trim(tessaro::live_plot.caption)), "evaluations:"),
                    chain * 100 + 1)
              << tessaro::live_plot.caption;
          // The search's solutions, the same on either thread count.
          const std::string solutions = text.substr(best, text.find("RF2-Factor for the best solution", best) - best);
          if (threads == 1) one_thread = solutions;
          else
            EXPECT_EQ(solutions, one_thread);
        }
      }
    }
}

// One job per case (each kind of job runs many times).
TEST_P(WindowedRequests, EveryCycleSolvedIsListedAndTheLastDrawn) {
  ASSERT_TRUE(start_with_requests());
  {
    const Job job = jobs()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(job.name);
    const fs::path dir = home_ / job.code;
    const fs::path pcr = dir / (std::string(job.code) + ".pcr");
    // The job without a request: its number of cycles.
    fs::remove(request_);
    write_job(dir, job);
    install_events(-1, -1, "");
    ASSERT_FALSE(load(pcr, false).stopped);
    const int cycles = last_number_after(pane(), ">>> CYCLE:");
    ASSERT_GE(cycles, 3);
    const bool converged = pane().rfind("Convergence reached") != std::string::npos;

    for (const int in : {1, 2, cycles}) {
      SCOPED_TRACE("in cycle " + std::to_string(in));
      // The events of that cycle up to its last stop check: after it come
      // only the blank line before the next cycle's CYCLE line, or the end
      // of the run.
      fs::remove(request_);
      write_job(dir, job);
      install_events(in, -1, "");
      ASSERT_FALSE(load(pcr, false).stopped);
      const int events = last_check_ + 1;
      if (in < cycles) EXPECT_LE(events_ - events, 1);
      ASSERT_GT(events, 8);
      for (const char* request : {"TESSARO STOP REQUIRED", "TESSARO FINISH REQUIRED"}) {
        const bool stop = request[8] == 'S';
        for (int at = 0; at < events; ++at) {
          SCOPED_TRACE(std::string(request) + " at event " + std::to_string(at));
          fs::remove(request_);
          const std::string written = write_job(dir, job);
          install_events(in, at, std::string(request) + "\n");
          const std::size_t before = pane().size();
          const Outcome o = load(pcr, stop);
          const std::string text = pane().substr(before);
          // The cycle in which the request comes hears it, and takes it.
          ASSERT_EQ(heard_, in);
          EXPECT_FALSE(fs::exists(request_));
          EXPECT_EQ(o.stopped, stop);
          // Every cycle solved listed once; the cycle of a finish that came
          // after its first lines (or a convergence) once more, as the last.
          const std::string out = klvr_test::read_file(dir / (std::string(job.code) + ".out"));
          std::vector<int> listed = listed_cycles(out);
          if (listed.size() == static_cast<std::size_t>(in) + 1 && listed.back() == in) listed.pop_back();
          EXPECT_EQ(listed, one_to(in));
          if (stop) {
            EXPECT_EQ(o.box, "TESSARO INTERRUPTED");
            // The box comes once the cycle is listed and drawn, before
            // another begins.
            const std::string at_box = o.pane_at_box.substr(before);
            EXPECT_EQ(last_number_after(at_box, "Writing results for cycle"), in) << at_box;
            EXPECT_EQ(last_number_after(at_box, ">>> CYCLE:"), in);
            EXPECT_EQ(caption_cycle(o.caption_at_box), in) << o.caption_at_box;
            EXPECT_EQ(klvr_test::read_file(pcr), written);
          } else {
            // A finish in the last cycle once the run has found its
            // convergence or its last cycle has nothing left to shorten.
            const bool forced =
                text.find(" => Termination forced by user at cycle" + rt::fmt("(i8)", in)) != std::string::npos;
            EXPECT_TRUE(forced || in == cycles) << text;
            if (!forced) EXPECT_EQ(converged, text.find("Convergence reached") != std::string::npos);
            EXPECT_EQ(last_number_after(text, "Writing results for cycle"), in);
            EXPECT_EQ(caption_cycle(std::string(rt::trim(tessaro::live_plot.caption))), in);
            EXPECT_NE(klvr_test::read_file(dir / (std::string(job.code) + ".sum")).find(" ==> RESULTS OF REFINEMENT:"),
                      std::string::npos);
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachJob, WindowedRequests, ::testing::Range(0, static_cast<int>(jobs().size())));

}  // namespace
