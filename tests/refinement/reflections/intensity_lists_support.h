// Set-up shared by the tests of the integrated-intensity, Laue, cluster and
// merge routines: a run whose code is "run", one pattern of MaxREFLX 60 and
// MaxPOINT 80, a cubic phase, and the messages and stop text captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/files.h"

namespace reflections_test {

class Intensity_Fixture : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override {
    tessaro::reset_sink_bodies();
    rt::close_unit(15);
  }
  void start(const char* symbol = "P m -3 m", int maxreflx = 60, int maxpoint = 80) {
    using namespace tessaro;
    start_run(1, maxreflx, maxpoint);
    set_phase(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, symbol);
    run_identity.file_code = rt::ftext(512, "run");
    phase_control.irf(1)(1) = 4;
    messages.clear();
    stopped.clear();
    Sink_Bodies b;
    b.message_line = [this](std::string_view t) { messages.emplace_back(t); };
    b.value_line = [this](std::string_view t, std::int32_t iv, float, std::int32_t) {
      messages.push_back(std::string(t) + std::to_string(iv));
    };
    b.stop_warning = [this](std::string_view t, std::int32_t) { stopped = std::string(t); };
    install_sink_bodies(b);
  }
  bool said(const std::string& part) const {
    for (const auto& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  std::string all_messages() const {
    std::string s;
    for (const auto& m : messages) s += m + "\n";
    return s;
  }
  static std::string listing() {
    rt::flush_unit(7);
    return klvr_test::read_file("listing.out");
  }
  std::vector<std::string> messages;
  std::string stopped;
};

}  // namespace reflections_test
