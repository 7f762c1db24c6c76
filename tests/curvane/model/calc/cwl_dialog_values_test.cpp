// The parameter dialog of the constant-wavelength fit, its values and its
// close, without the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "curvane/model/calc/cwl_dialog_values.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

// Drives the fit's parameter dialog without a window: shown sets up a known fit and returns the
// texts and flags the dialog would display, a test edits them, and cwl_dialog_closed writes them
// back as the chosen button requires. The results are read from the global fit state. Building the
// values also changes that state, so shown must run before any check or edit.
class CwlDialog : public CwlFitTest {
 protected:
  // Three peaks at 30.5, 31.0, 31.5 on [30, 32], the dialog's values.
  Cwl_Dialog_Values shown() {
    set_peaks(30.0f, 32.0f, 10.0f, 10.0f, {{30.5f, 5.0f}, {31.0f, 6.0f}, {31.5f, 7.0f}});
    cw::pv(8) = 1.0e-5f;
    cw::code(8) = 1;
    alpha1 = 1.5406f;
    alpha2 = 1.54439f;
    return cwl_dialog_values();
  }
};

TEST_F(CwlDialog, ShowsTheDefaults) {
  const Cwl_Dialog_Values v = shown();
  // 15 general boxes, four for each of the three peaks, and the number of cycles last.
  ASSERT_EQ(v.edits.size(), 15u + 12u + 1u);
  EXPECT_FLOAT_EQ(cw::pv(8), 1.0e-4f);  // Eta0 shown as 1e-4, not flagged
  EXPECT_EQ(cw::code(8), 0);
  EXPECT_EQ(v.edits.back(), "60");
  cw::c.max_cycles = 0;
  EXPECT_EQ(cwl_dialog_values().edits.back(), "30");  // no cycles yet: 30
}

TEST_F(CwlDialog, CloseWithOk) {
  const struct {
    const char* what;
    std::function<void(Cwl_Dialog_Values&)> edit;
    std::function<void()> check;
  } cases[] = {
      {"no keep box checked keeps every peak", [](Cwl_Dialog_Values& v) { v.keep.assign(3, false); },
       [] { EXPECT_EQ(npeak, 3); }},
      {"a peak at Xmin is dropped", [](Cwl_Dialog_Values& v) { v.edits[0] = "30.5"; },
       [] {
         // A peak exactly on the lower limit is outside the range, so the one at 31.0 moves into
         // first place.
         EXPECT_EQ(npeak, 2);
         EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(1)), 31.0f);
         EXPECT_EQ(pekra_selected_point, 6);
       }},
      {"keep boxes keep their peaks, moved to the front",
       [](Cwl_Dialog_Values& v) { v.keep = {false, false, true}; },
       [] {
         EXPECT_EQ(npeak, 1);
         EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(1) + 1), 7.0f);
       }},
      {"lambda2 0 gives one wavelength", [](Cwl_Dialog_Values& v) { v.edits[3] = "0.0"; },
       [] {
         EXPECT_EQ(cw::jobtyp, 2);
         EXPECT_FLOAT_EQ(cw::rla, 1.0f);
       }},
      {"two wavelengths give the doublet", [](Cwl_Dialog_Values&) {},
       [] {
         EXPECT_EQ(cw::jobtyp, 1);
         // The ratio is 1.54439 / 1.5406 = 1.00246.
         EXPECT_FLOAT_EQ(cw::rla, alpha2 / alpha1);
         EXPECT_TRUE(pekra_calcul);
       }},
      {"150 cycles are 99", [](Cwl_Dialog_Values& v) { v.edits.back() = "150"; },
       [] { EXPECT_EQ(cw::c.max_cycles, 99); }},
      {"a typed Eta0 below 1e-4 becomes 2e-4", [](Cwl_Dialog_Values& v) { v.edits[13] = "0.00001"; },
       [] { EXPECT_FLOAT_EQ(cw::pv(8), 2.0e-4f); }},
      {"the U box is not taken over", [](Cwl_Dialog_Values& v) { v.flags[5] = true; },
       [] { EXPECT_EQ(cw::code(4), 0); }},
      {"an empty box reads 0.0", [](Cwl_Dialog_Values& v) { v.edits[7] = ""; },
       [] { EXPECT_FLOAT_EQ(cw::pv(2), 0.0f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    pekra_selected_point = 0;
    // Sets peaks, range, Eta0 and wavelengths afresh for each case. The cycle limit is not among
    // them: after the 150 case it stays at 99, which no later check reads.
    Cwl_Dialog_Values v = shown();
    c.edit(v);
    cwl_dialog_closed(cwl_button_ok, v);
    c.check();
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(CwlDialog, NoPeakInRangeWarns) {
  Cwl_Dialog_Values v = shown();
  // The range 33 to 34 leaves out all three peaks, which end at 31.5.
  v.edits[0] = "33";
  v.edits[1] = "34";
  cwl_dialog_closed(cwl_button_ok, v);
  EXPECT_EQ(npeak, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " !! No reflexions in the angular range !!");
  EXPECT_EQ(boxes[0].caption, "Curvane warning:");
}

TEST_F(CwlDialog, UnreadableBoxEndsTheCloseKeepingWhatWasRead) {
  Cwl_Dialog_Values v = shown();
  v.edits[0] = "30.2";
  v.edits[2] = "one";
  // Closing with OK and readable boxes sets this flag, so it is cleared here to show that the
  // close stopped early.
  pekra_calcul = false;
  cwl_dialog_closed(cwl_button_ok, v);
  // The boxes are taken over one by one: the lower limit before the bad text is already stored,
  // the wavelength keeps its old value, and no message appears.
  EXPECT_FLOAT_EQ(cw::ain, 30.2f);
  EXPECT_FLOAT_EQ(alpha1, 1.5406f);
  EXPECT_FALSE(pekra_calcul);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CwlDialog, OtherButtons) {
  int irf_asked = 0;
  cwl_fit_hooks.select_irf_file = [&](std::string_view t) { irf_asked += t == "fit"; };
  const Cwl_Dialog_Values v = shown();
  cwl_dialog_closed(cwl_button_load_irf, v);
  EXPECT_TRUE(load_irf_file);
  EXPECT_EQ(irf_asked, 1);
  // The same values serve all three buttons; each close must also clear what the one before it had
  // set.
  cwl_dialog_closed(7, v);  // "Add peak(s)"
  EXPECT_TRUE(add_peaks && pekra_calcul && !load_irf_file);
  cwl_dialog_closed(cwl_button_cancel, v);
  EXPECT_FALSE(add_peaks || pekra_calcul || load_irf_file);
}

}  // namespace
