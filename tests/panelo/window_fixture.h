// The fixture of Panelo's offscreen window tests: a started layer and empty
// tables before each test, every window gone after it, and a few rounds of
// the loop on demand; every Panelo dialog shown checked for texts that do
// not read whole (dialog_texts.h).
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "panelo/errors.h"
#include "panelo/records.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "tests/panelo/dialog_texts.h"
#include "tests/support/gui_driver.h"

class PaneloWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    texts = std::make_unique<panelo_test::DialogTextsWatch>();
    panelo::reset_windows();
    panelo::SelfDiagnose = 1;
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(texts->found, std::vector<std::string>{}) << "texts of dialogs that do not read whole";
    texts.reset();
    gui::finish();
    panelo::reset_windows();
  }
  std::unique_ptr<panelo_test::DialogTextsWatch> texts;
  // Runs the loop's rounds for a while (or until the quit).
  static void run_for(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && panelo::process_messages()) QApplication::processEvents();
  }
};
