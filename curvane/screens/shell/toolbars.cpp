/*
 * Builds the records of both toolbars from tables of Button rows and puts either bar on the main
 * window. Each definition joins common_start, its own middle rows and common_end into one table,
 * which fill turns into panelo records, loading a bitmap for each button without a standard image.
 * The results stay in the shared vectors powder_toolbar and single_crystal_toolbar, so a
 * definition has to run before the matching set routine. The resources named here are registered
 * by add_toolbar_pictures, which has to come before the definitions.
 */
#include "curvane/screens/shell/toolbars.h"

#include <deque>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "panelo/paint_bitmaps.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// A button of a table: a standard image (std > 0) or a resource picture,
// its command, whether it starts hidden and its tooltip; a separator has
// no id.
struct Button {
  // Wins over resource when above 0; the rows that use it leave resource null.
  int std_image = 0;
  const char* resource = nullptr;
  int id = 0;
  bool hidden = false;
  std::string tip;
};
// A default Button has id 0, the mark by which fill knows a separator.
Button separator() { return {}; }

// One tool-bitmap record per resource, kept for the life of the program.
std::deque<panelo::tool_bitmap_t> resource_bitmaps;

// Each call loads the bitmap and adds a record, even for a name already loaded. When the load
// gives 0 no record is added, and the button gets a null bitmap pointer but keeps its id and
// tooltip.
panelo::tool_bitmap_t* resource_bitmap(const char* name) {
  const int bitmap = panelo::load_bitmap({.resource = name});
  if (bitmap == 0) return nullptr;
  // A deque leaves its elements in place when it grows at the end, so the pointers handed out
  // earlier stay valid; a vector could move them.
  panelo::tool_bitmap_t& r = resource_bitmaps.emplace_back();
  panelo::set_tool_bitmap_item(r, {.bitmap = bitmap});
  return &r;
}

void fill(std::vector<panelo::toolbar_t>& bar, const std::vector<Button>& table) {
  // Sizes the bar to the table and blanks it, so bar[k] answers to table[k] and a second
  // definition keeps nothing of the first.
  bar.assign(table.size(), panelo::toolbar_t{});
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Button& b = table[k];
    if (b.id == 0) {
      panelo::set_toolbar_item(bar[k], {.style = panelo::tbstyle_sep, .state = panelo::tbstate_enabled});
      continue;
    }
    panelo::tool_bitmap_t* bitmaps = b.std_image > 0 ? &panelo::std_small_bitmaps : resource_bitmap(b.resource);
    // A resource record holds a single picture, hence image 1; a standard button gives its own
    // number within the shared std_small_bitmaps.
    panelo::set_toolbar_item(bar[k], {.bitmaps = bitmaps,
                                      .image = b.std_image > 0 ? b.std_image : 1,
                                      .id = b.id,
                                      .style = panelo::tbstyle_button,
                                      .state = b.hidden ? panelo::tbstate_hidden : panelo::tbstate_enabled,
                                      .tooltip = b.tip});
  }
}

// The buttons both toolbars begin with.
std::vector<Button> common_start() {
  // Nine rows, two of them separators. A row gives the standard image, resource, id, hidden flag
  // and tooltip in that order, with 0 first when the picture is a resource.
  return {{8, nullptr, 101, false, "This button will open a file in a scrolling window"},
          {9, nullptr, 129, false, "This button will save the Curvane setings"},
          separator(),
          {15, nullptr, 130, false, "This button will print a plot"},
          separator(),
          {0, "focus", 201, false, "Access to the focus option"},
          {0, "zoom", 202, false, "Access to the zoom option"},
          {0, "frame_increase", 214, false, "Increase the frame width"},
          {0, "frame_decrease", 215, false, "Decrease the frame width"}};
}
std::vector<Button> common_end() {
  return {{0, "DOS", 901, false, "Access to the DOS shell"},
          {0, "run_explorer", 902, false, "Run the Windows explorer"},
          {0, "RESET", 127, false, "Reset all the arrays"},
          {0, "exit", 16385, false, "Exit the Curvane program"}};
}

}  // namespace

void powder_toolbar_definition() {
  // Formats 101 and 102 choose between two wordings; with any other format the tooltips made by
  // by_kind are empty. The choice is made while the table is built, so a later change of format
  // shows only after the definition runs again.
  const bool own = my_cmd_line_default_format_prf == 101, jana = my_cmd_line_default_format_prf == 102;
  auto by_kind = [&](const std::string& own_text, const std::string& jana_text) {
    return own ? own_text : jana ? jana_text : std::string();
  };
  std::vector<Button> t = common_start();
  // These 42 rows, the nine of common_start and the four of common_end make the 55 entries of the
  // bar. The buttons that act on a shown plot start hidden, while those that launch a program or
  // open a file start enabled.
  const std::vector<Button> rest = {
      {0, "left_stop", 2001, true, "Move the patterns to the left stop"},
      {0, "left_arrow", 2002, true, "Move the patterns to the left"},
      {0, "right_arrow", 2003, true, "Move the patterns to the right"},
      {0, "right_stop", 2004, true, "Move the patterns to the right stop"},
      {0, "right_left", 2005, true, "Shrink X range"},
      {0, "left_right", 2006, true, "Expand X range"},
      {0, "xmin_xmax", 2007, true, "Display all the X data"},
      {0, "bas_haut", 2008, true, "Shrink Y range"},
      {0, "haut_bas", 2009, true, "Expand Y range"},
      {0, "ymin_ymax", 2010, true, "Display all the Y data"},
      {0, "up_arrow", 2011, true, "Move the pattern to the top"},
      {0, "down_arrow", 2012, true, "Move the patterns to the low "},
      separator(),
      {0, "profile_fit", 612, true, "Profile peaks fitting"},
      separator(),
      {0, "edit_pcr", 904, false, "Edit .PCR file"},
      {0, "dossel", 927, false, "Run Dossel"},
      {0, "gvalsum", 928, false, "Run GValsum"},
      {0, "gdensel", 929, false, "Run GDensel"},
      {0, "tessaro", 917, false, "Run " + std::string(rt::trim(Tessaro)) + " Rietveld program"},
      {0, "open_PRF", 2017, false, by_kind("Open a Tessaro .PRF file", "Open a Jana2000/Jana2006 .PRF file")},
      {0, "vistel", 2020, false, "Launch Vistel for structure visualisation"},
      {0, "tsx_toolbar", 2021, false, "Launch Tessaro toolbar"},
      {0, "sievra", 2022, false, "Launch Sievra program"},
      {0, "view_cif", 948, false, "Display crystal structure from a CIF file"},
      {0, "tsx_seq", 918, false, "Run Tessaro in sequential mode"},
      {0, "tsx_plot_seq", 919, false, "Plot .SEQ file (Sequential Tessaro results)"},
      {0, "tsx_plot_seq_hkl", 920, false, "Plot HKL features from sequential refinement (Tessaro results)"},
      {0, "tsx_plot_seq_dis", 921, false, "Plot interatomic distances from sequential refinements (Tessaro results)"},
      {0, "tsx_plot_seq_mic", 922, false, "Plot microstructural parameters from sequential refinements (Tessaro results)"},
      separator(),
      {0, "dicvol", 923, false, "Run Dicvol program"},
      separator(),
      {0, "hkl_moins", 2013, true, "Display previous (hkl) reflexion"},
      {0, "hkl_plus", 2014, true, "Display next (hkl) reflexion"},
      separator(),
      {0, "PRF_moins", 2015, true,
       by_kind("Display previous Tessaro .PRF file present in folder",
               "Display previous Jana2000/Jana2006 .PRF file present in folder")},
      {0, "PRF_plus", 2016, true,
       by_kind("Display next Tessaro .PRF file present in folder",
               "Display next Jana2000/Jana2006 .PRF file present in folder")},
      separator(),
      {0, "DIST_moins", 2018, true, "Display previous interatomic distance"},
      {0, "DIST_plus", 2019, true, "Display next interatomic distance"},
      separator()};
  t.insert(t.end(), rest.begin(), rest.end());
  const std::vector<Button> end = common_end();
  t.insert(t.end(), end.begin(), end.end());
  fill(powder_toolbar, t);
}

void single_crystal_toolbar_definition() {
  std::vector<Button> t = common_start();
  // The fit and (hkl) buttons start enabled here, though they start hidden on the powder bar. Six
  // rows between the common nine and four give 19 entries.
  const std::vector<Button> middle = {separator(),
                                      {0, "profile_fit", 612, false, "Profile peaks fitting"},
                                      separator(),
                                      {0, "hkl_moins", 2013, false, "Display previous (hkl) reflexion"},
                                      {0, "hkl_plus", 2014, false, "Display next (hkl) reflexion"},
                                      separator()};
  t.insert(t.end(), middle.begin(), middle.end());
  const std::vector<Button> end = common_end();
  t.insert(t.end(), end.begin(), end.end());
  fill(single_crystal_toolbar, t);
}

// Run before the definition, this would put up a bar of blank records, since the vectors are
// created at full size.
void set_powder_toolbar() { panelo::set_toolbar(powder_toolbar); }
void set_single_crystal_toolbar() { panelo::set_toolbar(single_crystal_toolbar); }

}  // namespace curvane
