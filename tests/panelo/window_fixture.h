// The fixture of Panelo's offscreen window tests: a started layer and empty
// tables before each test, every window gone after it, and a few rounds of
// the loop on demand.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>

#include "panelo/errors.h"
#include "panelo/records.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

class PaneloWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    panelo::reset_windows();
    panelo::SelfDiagnose = 1;
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
    panelo::reset_windows();
  }
  // Runs the loop's rounds for a while (or until the quit).
  static void run_for(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && panelo::process_messages()) QApplication::processEvents();
  }
};
