// The pattern, section, counter and column selections and the format
// choices: what OK and Cancel leave.
#include <gtest/gtest.h>

#include "curvane/model/plot/format_dialogs.h"
#include "curvane/model/plot/selection_dialogs.h"
#include "curvane/model/settings/settings_file.h"
#include "tests/curvane/model/plot/plot_fixture.h"

namespace {

using namespace curvane;

// Each test calls the function that runs when a dialog closes, passing the OK flag and the box
// states by hand, and then reads the globals the call left. PlotDialogTest puts those globals at
// their start values before each test. Within a test the calls build on one another, so moving one
// changes what the later checks see.
class CurvaneSelectionDialogs : public PlotDialogTest {};

TEST_F(CurvaneSelectionDialogs, PatternSelectionOkAndCancel) {
  load_curves(4, {1.0f});
  sup = 1;
  // load_curves sets patterns 1 to 4; the computed pattern that sup adds is the fifth and has to
  // be set by hand.
  trace_pattern(5) = false;
  num_file_on_screen = 1;
  // Box j, counted from 0, stands for pattern j + 1. Boxes 2 and 3 are ticked, so patterns 3 and 4
  // are plotted, the count is 2 and the first of them becomes the one on screen.
  select_files_closed(true, {false, false, true, true, false});
  EXPECT_TRUE(select_files);
  EXPECT_EQ(nb_pattern_to_plot, 2);
  EXPECT_EQ(num_file_on_screen, 3);
  EXPECT_FALSE(trace_pattern(1));

  select_files_closed(true, std::vector<bool>(5, false));
  EXPECT_EQ(nb_pattern_to_plot, 0);
  EXPECT_TRUE(select_files);
  EXPECT_EQ(num_file_on_screen, 3) << "unchanged when none is chosen";

  // Switched on although its box below is false: Cancel must neither copy the boxes nor count this
  // pattern, so the count is 4 and not 5.
  trace_pattern(5) = true;
  select_files_closed(false, std::vector<bool>(5, false));
  EXPECT_FALSE(select_files);
  EXPECT_EQ(nb_pattern_to_plot, 4);
  EXPECT_TRUE(trace_pattern(5)) << "the computed pattern keeps its state";

  // One plotted in the shell's layout: its title becomes the main title.
  legend_main.text = "all";
  new_select_files_closed(true, {false, true, false, false, false});
  EXPECT_EQ(legend_main.text, "curve 2");
  // With this file type a single choice leaves the main title alone, so "all" must survive a call
  // like the one above.
  file_type.TSXSEQ_hkl = true;
  legend_main.text = "all";
  new_select_files_closed(true, {false, false, false, true, false});
  EXPECT_EQ(legend_main.text, "all");
  file_type.multicolonnes = true;
  EXPECT_EQ(select_files_title(), "Select columns to plot -");
}

TEST_F(CurvaneSelectionDialogs, SectionsSetTheirPatternsAndTheMainTitle) {
  // Seven sections of ten patterns reach pattern 70. The limit is raised first, then the arrays
  // are allocated and given their start values again.
  MaxCourbes = 80;
  allocate_arrays();
  init_param();
  EXPECT_EQ(section_caption(3), "section  3");
  const struct {
    std::array<bool, 7> boxes;
    int count;
    const char* title;
  } cases[] = {{{false, true, false, false, true, false, false}, 2, "Sections no: 2,5"},
               {{false, false, true, false, false, false, false}, 1, "Section no:  3"},
               {{true, true, true, true, true, true, true}, 7, ""},
               {{true, false, true, false, true, false, false}, 3, "Sections no: 1,3,5"}};
  for (const auto& c : cases) {
    // Cleared for each row, so that a true found below was written by this call and not left by
    // the row before.
    legend_filename.write = false;
    sections_closed(true, c.boxes);
    EXPECT_EQ(nb_section_to_plot, c.count);
    EXPECT_EQ(legend_main.text, c.title);
    // Section s holds patterns 10(s - 1) + 1 to 10s, so section 3 is 21 to 30. Both the patterns
    // switched on and those switched off are checked.
    for (int s = 1; s <= 7; ++s)
      for (int p = 10 * (s - 1) + 1; p <= 10 * s; ++p)
        EXPECT_EQ(static_cast<bool>(trace_pattern(p)), c.boxes[static_cast<std::size_t>(s - 1)]) << p;
    EXPECT_EQ(legend_filename.write, c.count == 1);
  }
  EXPECT_EQ(num_section_to_plot, 3);
  sections_closed(true, {});
  EXPECT_EQ(nb_section_to_plot, 3) << "nothing chosen keeps the count";

  // Counters are numbered within the chosen section: in section 3, counter 1 is pattern 21, and
  // boxes 1 and 3 switch on 21 and 23.
  num_section_to_plot = 3;
  EXPECT_EQ(counter_caption(1), "counter 21");
  counters_closed(true, {true, false, true});
  EXPECT_EQ(nb_pattern_to_plot, 2);
  EXPECT_TRUE(trace_pattern(21));
  EXPECT_FALSE(trace_pattern(22));
  // Cancel sets the count to 0 and ignores the ticked second box, so pattern 22 stays off.
  counters_closed(false, {true, true});
  EXPECT_EQ(nb_pattern_to_plot, 0);
  EXPECT_FALSE(trace_pattern(22));
}

TEST_F(CurvaneSelectionDialogs, ColumnsWithoutABoxSayItAndCountAsCancel) {
  load_curves(2, {1.0f});
  data_file(1).title = "a title longer than seventeen";
  // The number takes three places and the title is cut after 17 characters.
  EXPECT_EQ(column_label(1), "  1- a title longer th");
  // The two vectors start with sizes other than two, so the checks after OK show that they were
  // replaced as a whole.
  std::vector<bool> x, y{true};
  columns_closed(true, {false, false}, {false, false}, &x, y);
  EXPECT_FALSE(click_on_ok);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! No selected column !");
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  columns_closed(true, {true, false}, {false, true}, &x, y);
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(x, (std::vector<bool>{true, false}));
  EXPECT_EQ(y, (std::vector<bool>{false, true}));
  columns_closed(false, {false, false}, {true, true}, &x, y);
  EXPECT_FALSE(click_on_ok);
  EXPECT_EQ(y, (std::vector<bool>{false, true})) << "Cancel writes nothing";
}

TEST_F(CurvaneSelectionDialogs, FormatsFromTheSettingsTables) {
  read_curvane_set(false);
  const struct {
    Format_Family family;
    int first_selected, position, number;
    const char* caption;
    const char* filter;
  } cases[] = {
      {Format_Family::pattern, 1, 13, 13, "13. PANalytical / Philips formats", "*.UDF;*.XRDML;*.JCP;*.CSV"},
      {Format_Family::raw, 6, 6, 56, "56. UXD multiscans (Socabim)", "*.UXD"},
      {Format_Family::raw, 6, 4, 54, nullptr, "*.00"},
      {Format_Family::result, 2, 6, 105, "105: powder CIF file", "*.CIF"},
  };
  for (const auto& c : cases) {
    // Checked before the call, which changes the remembered choice. The first raw row picks
    // position 6 again, so the second still opens on 6; its own choice, position 4, is what
    // remains as 54 after the loop.
    EXPECT_EQ(remembered_position(c.family), c.first_selected);
    Filter_Pair filter{"old", "*.OLD"};
    Num_file_format = 0;
    // The position in the list becomes a format number by family: pattern 13 stays 13, raw 6
    // becomes 56 and result 6 becomes 105.
    format_closed(c.family, true, c.position, filter);
    EXPECT_EQ(Num_file_format, c.number);
    EXPECT_EQ(filter[1], c.filter);
    if (c.caption) EXPECT_EQ(filter[0], c.caption);
    else
      EXPECT_EQ(filter[0].substr(0, 4), "54. ");
  }
  EXPECT_EQ(my_PAT_default_format, 13);
  EXPECT_EQ(my_RAW_data_default_format, 54);
  EXPECT_EQ(my_PROF_default_format, 105);
  EXPECT_TRUE(prof_fit_type.CIF);
  EXPECT_FALSE(prof_fit_type.Tessaro || prof_fit_type.JANA2000_2006);
  EXPECT_TRUE(click_on_ok);

  // Cancel: the pattern dialog leaves the number, the others clear it.
  Filter_Pair filter{"kept", "*.K"};
  for (const auto family : {Format_Family::pattern, Format_Family::raw, Format_Family::result}) {
    Num_file_format = 7;
    format_closed(family, false, 2, filter);
    EXPECT_EQ(Num_file_format, family == Format_Family::pattern ? 7 : 0);
  }
  EXPECT_EQ(filter, (Filter_Pair{"kept", "*.K"}));
  EXPECT_FALSE(click_on_ok);

  // OK copies the second argument into the caller's flag. The Cancel that follows passes true, and
  // the flag must still be false.
  bool normalised = true;
  instrm11_closed(true, false, normalised);
  EXPECT_FALSE(normalised);
  instrm11_closed(false, true, normalised);
  EXPECT_FALSE(normalised);
  EXPECT_FALSE(click_on_ok);
}

}  // namespace
