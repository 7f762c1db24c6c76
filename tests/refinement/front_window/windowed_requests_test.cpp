// A stop and a finish request (the stop-request file) arriving at each
// step of a cycle, before, during and after it, in each kind of job the
// window runs (a powder pattern, monochromatic and Laue intensities,
// flipping ratios): the cycle that hears the request is solved, listed and
// drawn before the run stops or finishes, so the listing holds every cycle
// solved and the plot the last one; a stop leaves the control file as it
// was.
//
// Before, a stop was acted on where it was read, before the cycle's
// solution: the box came up after the cycle's first lines, the listing
// ended after the cycle before, and so did the plot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "refinement/data_file_numbers.h"
#include "refinement/front_window/resources.h"
#include "refinement/run/run_refinement.h"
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

class WindowedRequests : public WindowedProgram {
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
  // live plot and stop check counted as an event: at event `at` of cycle 2
  // (counted from its CYCLE line; -1 never) the request is written; events_
  // counts the events of cycle 2, heard_ the cycle whose check found it.
  void install_events(int at, const std::string& request) {
    cycle_ = 0;
    events_ = 0;
    heard_ = 0;
    const auto event = [this, at, request] {
      if (cycle_ == 2 && events_++ == at) klvr_test::write_file(request_, request);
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
    b.stop_request = [this, event](std::int32_t& cycle) {
      event();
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

  fs::path request_;
  int cycle_ = 0, events_ = 0, heard_ = 0;
};

TEST_F(WindowedRequests, EveryCycleSolvedIsListedAndTheLastDrawn) {
  request_ = home_ / "suite" / "tessaro.tmp";
  fs::create_directories(request_.parent_path());
  setenv("TESSARO", request_.parent_path().c_str(), 1);
  tessaro::set_window_run(
      [](std::int32_t source, std::optional<std::int32_t> option) { tessaro::run_refinement(source, option); });
  ASSERT_TRUE(start(home_, {}));
  for (const Job& job : jobs()) {
    SCOPED_TRACE(job.name);
    const fs::path dir = home_ / job.code;
    const fs::path pcr = dir / (std::string(job.code) + ".pcr");
    // The job without a request: the events of its second cycle, and a
    // third cycle to hear a request that comes after the second's check.
    fs::remove(request_);
    write_job(dir, job);
    install_events(-1, "");
    ASSERT_FALSE(load(pcr, false).stopped);
    const int events = events_;
    ASSERT_GE(last_number_after(pane(), ">>> CYCLE:"), 3);
    ASSERT_GT(events, 8);

    for (const char* request : {"TESSARO STOP REQUIRED", "TESSARO FINISH REQUIRED"}) {
      const bool stop = request[8] == 'S';
      for (int at = 0; at < events; ++at) {
        SCOPED_TRACE(std::string(request) + " at event " + std::to_string(at) + " of cycle 2");
        fs::remove(request_);
        const std::string written = write_job(dir, job);
        install_events(at, std::string(request) + "\n");
        const std::size_t before = pane().size();
        const Outcome o = load(pcr, stop);
        const std::string text = pane().substr(before);
        // The request comes in the second cycle: its check or the third's
        // hears it.
        ASSERT_TRUE(heard_ == 2 || heard_ == 3) << heard_;
        const int last = heard_;
        EXPECT_EQ(o.stopped, stop);
        const std::string out = klvr_test::read_file(dir / (std::string(job.code) + ".out"));
        EXPECT_EQ(listed_cycles(out), one_to(last));
        if (stop) {
          EXPECT_EQ(o.box, "TESSARO INTERRUPTED");
          // The box comes once the cycle is listed and drawn, before
          // another begins.
          const std::string at_box = o.pane_at_box.substr(before);
          EXPECT_EQ(last_number_after(at_box, "Writing results for cycle"), last) << at_box;
          EXPECT_EQ(last_number_after(at_box, ">>> CYCLE:"), last);
          EXPECT_EQ(caption_cycle(o.caption_at_box), last) << o.caption_at_box;
          EXPECT_EQ(klvr_test::read_file(pcr), written);
        } else {
          EXPECT_NE(text.find(" => Termination forced by user at cycle" + rt::fmt("(i8)", last)), std::string::npos)
              << text;
          EXPECT_EQ(last_number_after(text, "Writing results for cycle"), last);
          EXPECT_EQ(caption_cycle(std::string(rt::trim(tessaro::live_plot.caption))), last);
          EXPECT_NE(klvr_test::read_file(dir / (std::string(job.code) + ".sum")).find(" ==> RESULTS OF REFINEMENT:"),
                    std::string::npos);
        }
      }
    }
  }
}

}  // namespace
