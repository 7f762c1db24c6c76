// The caption of the live plot on every kind of job the windowed program
// runs (a powder pattern, single-crystal integrated intensities, flipping
// ratios, Laue intensities): after the run it names the last cycle the
// text pane reports and the Chi2 of the pattern the summary lists, and
// during the run each cycle's last drawing shows the Chi2 the pane prints
// for that cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/run/run_refinement.h"
#include "tests/refinement/front_window/windowed_fixture.h"

namespace {

// The number that follows the last occurrence of key in text (after blanks
// and, for "x = y" lines, the last "=" before it), NaN when there is none.
double last_value_after(const std::string& text, const std::string& key, bool after_equals = false) {
  const std::size_t at = text.rfind(key);
  if (at == std::string::npos) return std::nan("");
  std::size_t from = at + key.size();
  if (after_equals) {
    const std::size_t eq = text.find('=', from);
    if (eq == std::string::npos) return std::nan("");
    from = text.rfind('=', text.find('\n', eq)) + 1;
  }
  return std::strtod(text.c_str() + from, nullptr);
}

// The number of the last cycle the text pane reports.
int last_cycle_of(const std::string& text) {
  const double c = last_value_after(text, "Writing results for cycle");
  return std::isnan(c) ? 0 : static_cast<int>(c);
}

// The cycle and Chi2 fields of a caption "Cycle:nnn     Chi2:xxxxxxxxxxname".
struct Caption {
  int cycle = -1;
  double chi2 = std::nan("");
};
Caption read_caption(const std::string& caption) {
  Caption c;
  const std::size_t at = caption.find("Cycle:");
  if (at == std::string::npos || caption.size() < at + 29) return c;
  c.cycle = std::atoi(caption.substr(at + 6, 3).c_str());
  EXPECT_EQ(caption.substr(at + 9, 10), "     Chi2:") << caption;
  c.chi2 = std::strtod(caption.substr(at + 19, 10).c_str(), nullptr);
  return c;
}

// The caption shows three significant digits.
void expect_three_digits(double shown, double listed) {
  EXPECT_NEAR(shown, listed, 0.0051 * std::fabs(listed) + 1e-6) << "shown " << shown << ", listed " << listed;
}

// Observations of a Laue job of NaCl (h k l F2 sigma u1 d u2 nu lambda u4
// u5), sin(theta)/lambda up to 0.78, with a few percent of ripple.
std::string laue_observations() {
  std::string t = "NaCl, Laue observations of the caption test\n";
  const double b_na = 0.363, b_cl = 0.9577, edge = 5.64;
  int k = 0;
  for (int h = 0; h <= 6; ++h)
    for (int kk = 0; kk <= h; ++kk)
      for (int l = 0; l <= kk; ++l) {
        if (h + kk + l == 0 || h % 2 != kk % 2 || kk % 2 != l % 2) continue;
        const double s = std::sqrt(double(h * h + kk * kk + l * l)) / (2 * edge);
        if (s > 0.78) continue;
        ++k;
        double lambda = 0.8 + 1.7 * std::fmod(0.37 * k, 1.0);
        if (s * lambda >= 0.95) lambda = 0.9 / s;
        const double f = 4 * (h % 2 == 0 ? b_na + b_cl : b_na - b_cl);
        const double i = 700 * f * f * (1 + 0.03 * std::sin(1.3 * k));
        char line[200];
        std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, i, 0.01 * i,
                      1 / (2 * s), 10 + k % 20, lambda);
        t += line;
      }
  return t;
}

class LiveCaption : public WindowedProgram {
 protected:
  // The engine's run, with every caption the live plot draws recorded.
  void record_captions() {
    tessaro::set_window_run([this](std::int32_t source, std::optional<std::int32_t> reader) {
      tessaro::Sink_Bodies b;
      b.live_plot = [this](std::int32_t count) {
        tessaro::refresh_live_plot_window(count);
        if (count > 0) captions_.push_back(std::string(rt::trim(tessaro::live_plot.caption)));
      };
      tessaro::install_sink_bodies(b);
      tessaro::run_refinement(source, reader);
    });
  }
  std::vector<std::string> captions_;
};

TEST_F(LiveCaption, LastCycleAndChi2OfThePatternOnEveryKindOfJob) {
  const struct {
    const char* kind;
    const char* code;
    std::vector<std::string> files;  // copied from the source tree
    std::function<void(const fs::path&)> more;
    // The pattern's Chi2 in the summary and in the pane's cycle listing
    // (empty for none): the key, and whether the value follows an "=".
    std::string sum_key, pane_key;
    bool after_equals;
  } jobs[] = {
      {"powder", "nacl", {"examples/nacl/nacl.pcr", "examples/nacl/nacl.dat"}, nullptr, "", "", false},
      {"single-crystal integrated intensities",
       "nacl_cry1",
       {"tests/refinement/setup/data/full_listing/nacl_cry1.pcr", "tests/refinement/setup/data/full_listing/nacl_cry1.int"},
       nullptr,
       "Chi2(Intens):",
       "Chi2(Intens):",
       false},
      {"flipping ratios",
       "feal",
       {"examples/flipping/feal.pcr", "examples/flipping/feal.int"},
       nullptr,
       "Chi2(I+/I-)",
       "Chi2(I+/I-)       :",
       true},
      {"Laue intensities",
       "laue_nacl",
       {"tests/refinement/run/fixtures/laue_nacl.pcr"},
       [](const fs::path& d) { klvr_test::write_file(d / "nacl.dat", laue_observations()); },
       "Chi2(Intens):",
       "Chi2(Intens):",
       false},
  };
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.kind);
    const fs::path dir = home_ / job.code;
    fs::create_directories(dir);
    for (const std::string& f : job.files)
      fs::copy_file(klvr_test::source_path(f), dir / fs::path(f).filename(), fs::copy_options::overwrite_existing);
    if (job.more) job.more(dir);
    tessaro::live_plot = tessaro::Live_Plot_State{};
    captions_.clear();
    record_captions();
    ASSERT_TRUE(start(dir, {job.code}));
    const std::string text = pane();
    const int last = last_cycle_of(text);
    ASSERT_GE(last, 2) << text;

    // After the run: the last cycle and the pattern's Chi2 of the summary.
    const Caption c = read_caption(std::string(rt::trim(tessaro::live_plot.caption)));
    EXPECT_EQ(c.cycle, last) << tessaro::live_plot.caption;
    const std::string sum = klvr_test::read_file(dir / (std::string(job.code) + ".sum"));
    double listed = 0;
    if (job.sum_key.empty()) {
      // The profile Chi2 of all non-excluded points.
      const std::size_t block = sum.rfind("RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS");
      ASSERT_NE(block, std::string::npos);
      listed = std::strtod(sum.c_str() + sum.find("Chi2:", block) + 5, nullptr);
    } else {
      listed = last_value_after(sum, job.sum_key, job.after_equals);
    }
    ASSERT_FALSE(std::isnan(listed));
    ASSERT_GT(listed, 0.0);
    expect_three_digits(c.chi2, listed);

    // During the run: the last drawing of each cycle shows that cycle's
    // Chi2 of the pane.
    if (job.pane_key.empty()) continue;
    const std::string key = "Writing results for cycle";
    for (std::size_t from = text.find(key); from != std::string::npos;) {
      const int cycle = std::atoi(text.c_str() + from + key.size());
      SCOPED_TRACE("cycle " + std::to_string(cycle));
      const std::size_t to = text.find(key, from + key.size());
      const std::string part = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
      from = to;
      Caption shown;
      for (const std::string& cap : captions_)
        if (read_caption(cap).cycle == cycle) shown = read_caption(cap);
      ASSERT_EQ(shown.cycle, cycle);
      expect_three_digits(shown.chi2, last_value_after(part, job.pane_key));
    }
  }
}

}  // namespace
