// The sequential-mode dialog of the refinement program driven offscreen:
// the argument line of the worked example as a golden string, numbers too
// wide for their six columns, an empty temperature field, Cancel, and the
// picked control file without its extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "curvix/screens/run/run_programs_sequential.h"
#include "platform/gui/dialogs.h"
#include "tests/curvix/screens/calc/calc_session.h"
#include "tests/support/files.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;
namespace si = crv::seq_ids;

class CurvixSequentialDialog : public CalcSession {};

TEST_F(CurvixSequentialDialog, ArgumentLines) {
  const bool prf_only[4] = {true, false, false, false};
  const bool all[4] = {true, true, true, true};
  EXPECT_EQ(crv::sequential_arguments("/data/series", "data_", 1, 20, prf_only, "temps.dat"),
            "cyc /data/series data_      1     20 Y N N N -temp temps.dat");
  EXPECT_EQ(crv::sequential_arguments("s", "d", 1234567, 2, all, ""), "cyc s d ******      2 Y Y Y Y");
  EXPECT_EQ(crv::sequential_arguments("s", "d", 1, 2, all, "   "), "cyc s d      1      2 Y Y Y Y");
  // Empty fields leave one blank between their neighbours.
  EXPECT_EQ(crv::sequential_arguments("", "", 3, 4, all, ""), "cyc      3      4 Y Y Y Y");
  EXPECT_EQ(crv::sequential_arguments(std::string(300, 'a'), "d", 1, 2, all, "").size(), 250u);
}

TEST_F(CurvixSequentialDialog, TheDialogBuildsTheLine) {
  klvr_test::write_file("series.pcr", "COMM series\n");
  const std::string picked = (std::filesystem::current_path() / "series.pcr").string();
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Sequential mode of Tessaro:");
    EXPECT_EQ(m.spin_value(si::first), 1);
    EXPECT_EQ(m.spin_value(si::last), 2);
    m.press_button(si::select_pcr);
  });
  on_next_modal([&picked](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Select PCR file");
    m.choose_file(picked);
  });
  on_next_modal([](Modal& m) {
    m.set_field_text(si::data_code, "data_");
    m.set_spin(si::last, 20);
    m.set_check(si::save_prf, true);
    m.set_field_text(si::temperatures, "temps.dat");
    m.press("OK");
  });
  std::string arguments;
  bool failed = true;
  std::string message;
  crv::SeqRefinement_Config(arguments, failed, message);
  ASSERT_FALSE(failed);
  EXPECT_EQ(message, " ");
  const std::string stem = picked.substr(0, picked.size() - 4);
  EXPECT_EQ(arguments, "cyc " + stem + " data_      1     20 Y N N N -temp temps.dat");
  // Cancel.
  on_next_modal([](Modal& m) { m.press("Cancel"); });
  crv::SeqRefinement_Config(arguments, failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Cancelled");
}

}  // namespace
