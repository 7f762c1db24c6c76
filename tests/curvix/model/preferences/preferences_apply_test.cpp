// The preferences' Apply without a window: each text row of the 2-D graph
// takes its own position, font, style and size; the colours, line styles
// and pitches come from the working copy, the markers, sizes, check boxes,
// titles and environment texts from the fields; what the dialog does not
// edit is left alone. And the working copy's rules for every slot.
#include <gtest/gtest.h>

#include <string>

#include "curvix/model/preferences/preferences_apply.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"

namespace {

// Runs Apply and the slot rules on the global preferences and on the global working copy,
// pref_working. A test edits the working copy, fills a Pref_Fields for what the dialog's fields
// hold, calls apply_preferences and reads the live preferences back. Defaults are restored before
// and after each test, so that no test sees the values of another.
class CurvixPreferencesApply : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::default_preferences();
    // Must follow the defaults: the copy is taken from the live preferences, and an earlier one
    // would carry old values into Apply.
    crv::take_working_copy();
  }
  void TearDown() override { crv::default_preferences(); }
};

// Nearly every value is a different number, so that a field landing in its neighbour's place shows
// as a wrong number and not as a chance match.
TEST_F(CurvixPreferencesApply, FieldsAndWorkingCopyGoWhereTheyBelong) {
  crv::Pref_Working& w = crv::pref_working;
  w.profile[3].linecolour = 0x010203;
  w.profile[3].linestyle = 2;
  w.profile[3].linewidth = 4;
  w.graph2d.backcolour = 11;
  w.graph2d.yscalecolour = 12;
  w.prf.calclinestyle = 3;
  // The opposite of the live value, so the check after Apply can hold only if the flag was really
  // copied, whatever its default is.
  w.prf.livereflections = !crv::pref_prf.livereflections;
  w.prf.exclcolour = 13;
  w.contour.customlevels = 12;
  // The last of the 20 level colours. It has to arrive although customlevels is only 12: the
  // colours are copied beyond the number of levels in use.
  w.contour.levelcolour[19] = 14;
  w.surface.surfacetype = 3;
  w.quickview.backcolour = 15;
  // The dialog does not edit these: Apply leaves them.
  w.quickview.maskregions = !crv::pref_quickview.maskregions;
  w.graph2d.xscaleformat = 16;
  // Both live values are kept before Apply, while the working copy already holds different ones.
  // Equality afterwards proves that Apply passed over these two fields.
  const bool mask = crv::pref_quickview.maskregions;
  const int32_t format = crv::pref_graph2d.xscaleformat;

  crv::Pref_Fields f;
  for (std::size_t k = 0; k < crv::n_profile_styles; ++k) {
    // Types run 1 .. 8 and start again at slot 8; sizes rise by one per slot. Slot 3 gets type 3 %
    // 8 + 1 = 4 and size 23, the numbers checked below.
    f.markertype[k] = static_cast<int32_t>(k % 8) + 1;
    f.markersize[k] = static_cast<int32_t>(k) + 20;
  }
  f.titlemulti = "Many";
  f.titlesingle = "One";
  // Four positions but six fonts, styles and sizes. The shared order is title, x label, y label,
  // legend; entries 4 and 5 are the x and y scales, which have no position.
  f.position = {1, 2, 3, 4};
  f.font = {11, 12, 13, 14, 15, 16};
  f.style = {21, 22, 23, 24, 25, 26};
  f.size = {31, 32, 33, 34, 35, 36};
  f.calcmarker = 5;
  f.diffmarker = 6;
  f.calcmarkersize = 7;
  f.diffmarkersize = 8;
  f.showexclregions = f.exclmatcharea = f.excltrimsides = f.hidenegative = true;
  f.title3d = "Solid";
  f.title_contour = "Levels";
  f.title_surface = "Surface";
  // Ends up in pref_contour.granularity, not in customlevels, which comes from the working copy.
  // The checks expect 17 and 12 for the two.
  f.contour_levels = 17;
  f.suitedir = "/opt/suite";
  f.program = "/opt/suite/tessarun";
  f.editor = "ed";
  f.browser = "www";
  f.pdfviewer = "pdf";
  f.cifviewer = "cif";
  f.psviewer = "ps";
  f.archiver = "zip";
  f.terminalprefix = "xterm -e";
  crv::apply_preferences(f);

  const crv::ProfileStyle& s = crv::pref_profile[3];
  EXPECT_EQ(s.linecolour, 0x010203);
  EXPECT_EQ(s.linestyle, 2);
  EXPECT_EQ(s.linewidth, 4);
  EXPECT_EQ(s.markertype, 4);
  EXPECT_EQ(s.markersize, 23);
  const crv::Graph2D_Preferences& g = crv::pref_graph2d;
  // The stored texts have a fixed width and are padded with blanks, hence the trim before
  // comparing.
  EXPECT_EQ(rt::trim(g.titlemulti.view()), "Many");
  EXPECT_EQ(rt::trim(g.titlesingle.view()), "One");
  // The rows stand in the order of the field arrays, so row r must hold r + 1, 11 + r, 21 + r and
  // 31 + r. For the legend, r = 3, that is 4, 14, 24 and 34.
  const int32_t rows[][4] = {{g.titlepos, g.titlefont, g.titlestyle, g.titlesize},
                             {g.xlabelpos, g.xlabelfont, g.xlabelstyle, g.xlabelsize},
                             {g.ylabelpos, g.ylabelfont, g.ylabelstyle, g.ylabelsize},
                             {g.legendpos, g.legendfont, g.legendstyle, g.legendsize}};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(rows[r][0], r + 1) << r;
    EXPECT_EQ(rows[r][1], 11 + r) << r;
    EXPECT_EQ(rows[r][2], 21 + r) << r;
    EXPECT_EQ(rows[r][3], 31 + r) << r;
  }
  // Entry 4 of the fonts is the x scale's; the two lines below take entry 5 of the styles and
  // sizes for the y scale.
  EXPECT_EQ(g.xscalefont, 15);
  EXPECT_EQ(g.yscalestyle, 26);
  EXPECT_EQ(g.yscalesize, 36);
  EXPECT_EQ(g.backcolour, 11);
  EXPECT_EQ(g.yscalecolour, 12);
  EXPECT_EQ(g.xscaleformat, format);
  const crv::PRF_Preferences& r = crv::pref_prf;
  EXPECT_EQ(r.calcmarker, 5);
  EXPECT_EQ(r.diffmarker, 6);
  EXPECT_EQ(r.calcmarkersize, 7);
  EXPECT_EQ(r.diffmarkersize, 8);
  EXPECT_EQ(r.calclinestyle, 3);
  EXPECT_EQ(r.livereflections, w.prf.livereflections);
  EXPECT_TRUE(r.showexclregions && r.exclmatcharea && r.excltrimsides && r.hidenegative);
  EXPECT_EQ(r.exclcolour, 13);
  EXPECT_EQ(crv::pref_quickview.backcolour, 15);
  EXPECT_EQ(crv::pref_quickview.maskregions, mask);
  EXPECT_EQ(rt::trim(crv::pref_graph3d.title.view()), "Solid");
  EXPECT_EQ(rt::trim(crv::pref_contour.title.view()), "Levels");
  EXPECT_EQ(crv::pref_contour.granularity, 17);
  EXPECT_EQ(crv::pref_contour.customlevels, 12);
  EXPECT_EQ(crv::pref_contour.levelcolour[19], 14);
  EXPECT_EQ(rt::trim(crv::pref_surface.title.view()), "Surface");
  EXPECT_EQ(crv::pref_surface.surfacetype, 3);
  EXPECT_EQ(rt::trim(crv::suitedir), "/opt/suite");
  // The program's path goes into entry 1 of the table, which is counted from 1.
  EXPECT_EQ(rt::trim(crv::programtable(1)), "/opt/suite/tessarun");
  EXPECT_EQ(rt::trim(crv::editorprog), "ed");
  EXPECT_EQ(rt::trim(crv::archiverprog), "zip");
  EXPECT_EQ(rt::trim(crv::terminalprefix), "xterm -e");
}

TEST_F(CurvixPreferencesApply, RulesOfTheSlots) {
  crv::Pref_Working& w = crv::pref_working;
  // The defaults let every marker match its line. Switching that off first leaves slot 2 as the
  // only matching one after the call below.
  for (auto& s : w.profile) s.matchcolour = false;
  w.profile[2].linecolour = 5;
  crv::set_marker_matching(2, true);
  // Turning the matching on copies the line's present colour at once, without waiting for the next
  // change of the line.
  EXPECT_EQ(w.profile[2].markercolour, 5);
  crv::set_line_colour(2, 6);
  crv::set_line_colour(4, 7);
  EXPECT_EQ(w.profile[2].markercolour, 6);
  EXPECT_NE(w.profile[4].markercolour, 7);
  // One marker colour: neither the first slot nor one that matches its line.
  const int32_t first = w.profile[0].markercolour;
  crv::set_all_marker_colours(9);
  EXPECT_EQ(w.profile[0].markercolour, first);
  EXPECT_EQ(w.profile[2].markercolour, 6);
  EXPECT_EQ(w.profile[11].markercolour, 9);
  // One line colour: the matching markers follow.
  crv::set_all_line_colours(8);
  EXPECT_EQ(w.profile[2].markercolour, 8);
  EXPECT_EQ(w.profile[11].markercolour, 9);
  EXPECT_EQ(w.profile[11].linecolour, 8);
  crv::set_all_line_styles(-1);
  crv::set_all_line_widths(3);
  crv::set_all_markers(2);
  // Unlike the common marker colour, the common line style, width and marker type reach every
  // slot, the first included.
  for (const auto& s : w.profile) {
    EXPECT_EQ(s.linestyle, -1);
    EXPECT_EQ(s.linewidth, 3);
    EXPECT_EQ(s.markertype, 2);
  }
}

}  // namespace
