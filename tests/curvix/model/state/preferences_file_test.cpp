// The preferences file: what is written reads back, the older layouts, the
// checked lines and their messages, and saves that fail.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/files/io_files.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Checks that the settings held in global crv variables survive a trip through the preferences
// file under HOME. The fixture gives each test a HOME folder of its own and sets the globals to
// their defaults. save() and load() wrap the writer and the reader, and lines() and write_lines()
// let a test edit the file in between. change_everything() moves the globals off their defaults,
// snapshot() copies them and expect_same() compares two copies. The globals outlive the write, so
// a test has to overwrite them before it reads, or a reader that did nothing would pass.
class CurvixPreferencesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = fs::current_path() / (std::string("home_") + info->name());
    // The folder is named after the test and no TearDown removes it, so what an earlier run left
    // is deleted here. A stale settings file would otherwise be there before the test writes one.
    fs::remove_all(home_);
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    crv::init_configure();
    crv::default_preferences();
    // The suite folder is blanked separately from the two resets above; the golden comparison
    // needs a text that does not depend on the machine.
    rt::assign(crv::suitedir, "");
  }
  // Both the "global" and the "local" scope are expected to write to this one path.
  fs::path file() const { return home_ / ".tsxs" / "cvn050.set"; }
  void save() {
    // Starts as true so that the writer has to clear it; a writer that left the flag alone would
    // fail the assertion. The ASSERT ends save() only, and the calling test runs on after a
    // failure.
    bool error = true;
    std::string message = rt::ftext(512);
    crv::write_preferences_file(error, message, "global");
    ASSERT_FALSE(error) << rt::trim(message);
  }
  // Reads the file; the message when it fails, "" otherwise.
  std::string load(const fs::path& path) {
    bool error = false;
    std::string message = rt::ftext(512);
    crv::read_preferences_file(path.string(), error, message);
    return error ? std::string(rt::trim(message)) : std::string();
  }
  std::vector<std::string> lines() const { return klvr_test::read_lines(file().string()); }
  void write_lines(const std::vector<std::string>& l) {
    std::string s;
    // Each entry gets its own newline, so an empty string becomes a blank line in the file and an
    // empty vector gives an empty file.
    for (const auto& x : l) s += x + "\n";
    klvr_test::write_file(file().string(), s);
  }
  fs::path home_;
};

// Changes every saved value away from its default (texts to full width).
void change_everything() {
  crv::mainwidth = 1024;
  crv::mainheight = 640;
  crv::startbackcolour = 123456;
  crv::starttextcolour = 654321;
  crv::confirmexit = false;
  crv::alwayssavecontext = true;
  crv::useinternaleditor = false;
  rt::assign(crv::suitedir, "/opt/suite dir");
  // 12 + 150 + 6 = 168 characters with leading blanks and a double blank inside. A reader that
  // trims on the left, squeezes blanks or stops at the first word would not give this text back.
  rt::assign(crv::editorprog, "  emacs -nw " + std::string(150, 'e') + "  tail");
  rt::assign(crv::browserprog, "lynx");
  rt::assign(crv::pdfviewerprog, "evince");
  rt::assign(crv::cifviewerprog, "cifview");
  rt::assign(crv::psviewerprog, "gv");
  rt::assign(crv::archiverprog, "xz -d");
  rt::assign(crv::programtable(1), "/usr/local/bin/wtessarun");
  rt::assign(crv::terminalprefix, "konsole -e");
  int v = 1;
  // Braced lists are evaluated from left to right, so v changes only after the earlier entries
  // have used it. The first style gets 1000, 2, 3, 7, 4, 10 and the second 2000, 2, 3, 14, 4, 11,
  // which makes two exchanged style lines show up.
  for (crv::ProfileStyle& s : crv::pref_profile) s = {v * 1000, 2, 3, v * 7, 4, 9 + v++, false};
  auto& g = crv::pref_graph2d;
  // 9 + 38 + 1 = 48 characters. The closing bar marks the last column, so a title cut by a single
  // character no longer compares equal.
  g.titlesingle = "  Single " + std::string(38, 's') + "|";
  g.titlemulti = "Many";
  // The list follows the member order of the struct, with the two titles set above passed through
  // in front. A member inserted in the middle shifts the numbers behind it.
  g = {g.titlesingle, g.titlemulti, 11, 12, 2, 4, 9, 13, 14, 15, 2, 3, 4, 5, 6, 7, 21, 22, 23, 1, 2,
       16, 17, 3, 4, 8, 9, 11, 13, 4, 2, 3, 14};
  auto& p = crv::pref_prf;
  p = {31, 32, 33, 1, 2, 4, 5, 3, 6, 7, 8, 9, true, false, 34, false, true, false};
  auto& c = crv::pref_contour;
  // 8 + 111 + 1 = 120 characters, again with a bar in the last column.
  c.title = "Contour " + std::string(111, 'c') + "|";
  c.backcolour = 41;
  c.areacolour = 42;
  c.minzcolour = 43;
  c.maxzcolour = 44;
  c.contourtype = 5;
  c.customlevels = 8;
  c.granularity = 45;
  // Twenty different colours, from 16777215 down to 16777196, so that levels read back in the
  // wrong order are noticed.
  for (int k = 0; k < 20; ++k) c.levelcolour[static_cast<std::size_t>(k)] = 16777215 - k;
  crv::pref_graph3d.title = "Three";
  crv::pref_graph3d.backcolour = 51;
  crv::pref_surface = {"Surface", 61, 62, 63, 64, 4};
  crv::pref_quickview = {71, 72, 73, false};
}

// Holds copies rather than references, so a snapshot taken before a write keeps its values when
// the globals are reset and read again.
struct Snapshot {
  int32_t w, h, back, text;
  bool confirm, save, editor;
  std::string suite, editorprog, browser, pdf, cif, ps, archiver, slot1, prefix;
  std::array<crv::ProfileStyle, 12> styles;
  crv::Graph2D_Preferences g;
  crv::PRF_Preferences p;
  crv::Contour_Preferences c;
  crv::Graph3D_Preferences g3;
  crv::Surface_Preferences s;
  crv::QuickView_Preferences q;
};

Snapshot snapshot() {
  // The values are matched to the Snapshot members by position. Many neighbours share a type, so
  // two exchanged entries would compile and put a value under the wrong name; keep both lists in
  // the same order.
  return {crv::mainwidth,     crv::mainheight,        crv::startbackcolour, crv::starttextcolour, crv::confirmexit,
          crv::alwayssavecontext, crv::useinternaleditor, crv::suitedir,  crv::editorprog,      crv::browserprog,
          crv::pdfviewerprog, crv::cifviewerprog,     crv::psviewerprog,    crv::archiverprog,    crv::programtable(1),
          crv::terminalprefix, crv::pref_profile,     crv::pref_graph2d,    crv::pref_prf,        crv::pref_contour,
          crv::pref_graph3d,  crv::pref_surface,      crv::pref_quickview};
}

void expect_same(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.w, b.w);
  EXPECT_EQ(a.h, b.h);
  EXPECT_EQ(a.back, b.back);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.confirm, b.confirm);
  EXPECT_EQ(a.save, b.save);
  EXPECT_EQ(a.editor, b.editor);
  // Only the first element names std::pair; the type of the list is deduced from it and the other
  // braces are converted to it. Pointers keep the strings from being copied.
  for (auto [x, y] : {std::pair{&a.suite, &b.suite}, {&a.editorprog, &b.editorprog}, {&a.browser, &b.browser},
                      {&a.pdf, &b.pdf}, {&a.cif, &b.cif}, {&a.ps, &b.ps}, {&a.archiver, &b.archiver},
                      {&a.slot1, &b.slot1}, {&a.prefix, &b.prefix}}) {
    // Comparing the lengths as well makes a text that lost its padding easy to recognise, since
    // trailing blanks are hard to see in the printed strings.
    EXPECT_EQ(x->size(), y->size());
    EXPECT_EQ(*x, *y);
  }
  for (int k = 0; k < 12; ++k) {
    const auto &s = a.styles[static_cast<std::size_t>(k)], &t = b.styles[static_cast<std::size_t>(k)];
    EXPECT_TRUE(s.linecolour == t.linecolour && s.linestyle == t.linestyle && s.linewidth == t.linewidth &&
                s.markercolour == t.markercolour && s.markertype == t.markertype && s.markersize == t.markersize &&
                s.matchcolour == t.matchcolour)
        << "style " << k + 1;
  }
  // Compares the bytes from backcolour to the end of the struct, so a number added there is
  // covered without a change here. The titles lie in front of it and are compared as texts below.
  // A member that holds a pointer, or one that brings padding bytes, must not be placed behind
  // backcolour, because equal values could then differ in their bytes.
  EXPECT_EQ(std::memcmp(&a.g.backcolour, &b.g.backcolour, sizeof(a.g) - offsetof(crv::Graph2D_Preferences, backcolour)),
            0);
  EXPECT_EQ(a.g.titlesingle, b.g.titlesingle);
  EXPECT_EQ(a.g.titlemulti, b.g.titlemulti);
  const auto &p = a.p, &r = b.p;
  EXPECT_TRUE(p.calccolour == r.calccolour && p.diffcolour == r.diffcolour && p.tickcolour == r.tickcolour &&
              p.calclinestyle == r.calclinestyle && p.difflinestyle == r.difflinestyle &&
              p.calclinewidth == r.calclinewidth && p.difflinewidth == r.difflinewidth &&
              p.ticklinewidth == r.ticklinewidth && p.calcmarker == r.calcmarker && p.diffmarker == r.diffmarker &&
              p.calcmarkersize == r.calcmarkersize && p.diffmarkersize == r.diffmarkersize &&
              p.livereflections == r.livereflections && p.showexclregions == r.showexclregions &&
              p.exclcolour == r.exclcolour && p.exclmatcharea == r.exclmatcharea &&
              p.excltrimsides == r.excltrimsides && p.hidenegative == r.hidenegative);
  EXPECT_EQ(a.c.title, b.c.title);
  EXPECT_TRUE(a.c.backcolour == b.c.backcolour && a.c.areacolour == b.c.areacolour &&
              a.c.minzcolour == b.c.minzcolour && a.c.maxzcolour == b.c.maxzcolour &&
              a.c.contourtype == b.c.contourtype && a.c.customlevels == b.c.customlevels &&
              a.c.granularity == b.c.granularity && a.c.levelcolour == b.c.levelcolour);
  EXPECT_EQ(a.g3.title, b.g3.title);
  EXPECT_EQ(a.g3.backcolour, b.g3.backcolour);
  EXPECT_EQ(a.s.title, b.s.title);
  EXPECT_TRUE(a.s.backcolour == b.s.backcolour && a.s.latticecolour == b.s.latticecolour &&
              a.s.minzcolour == b.s.minzcolour && a.s.maxzcolour == b.s.maxzcolour &&
              a.s.surfacetype == b.s.surfacetype);
  EXPECT_TRUE(a.q.backcolour == b.q.backcolour && a.q.areacolour == b.q.areacolour &&
              a.q.regioncolour == b.q.regioncolour && a.q.maskregions == b.q.maskregions);
}

TEST_F(CurvixPreferencesFile, RoundTripOfDefaultsAndOfEveryFieldChanged) {
  for (const char* scope : {"global", "local"}) {
    SCOPED_TRACE(scope);
    // Removes the folder the previous scope created, so that the first write of this scope has to
    // create it again.
    fs::remove_all(home_ / ".tsxs");
    crv::init_configure();
    crv::default_preferences();
    rt::assign(crv::suitedir, "");
    for (bool changed : {false, true}) {
      if (changed) change_everything();
      const Snapshot written = snapshot();
      bool error = true;
      std::string message = rt::ftext(512);
      crv::write_preferences_file(error, message, scope);
      ASSERT_FALSE(error);
      ASSERT_TRUE(fs::is_regular_file(file()));  // HOME/.tsxs created on Linux for either scope
      // The count is the same for default and changed values: a blank text still takes its line,
      // which keeps the later lines at fixed numbers.
      EXPECT_EQ(lines().size(), 59u);
      crv::init_configure();
      crv::default_preferences();
      if (changed) {
        // The globals are back at their defaults here, so the changed values can come from nowhere
        // but the file.
        rt::assign(crv::suitedir, "");
        EXPECT_EQ(load(file()), "");
      } else {
        // In the pass with defaults the reset alone would already match the snapshot. Two values,
        // one near the start of the file and one in the PRF section, are spoiled so that the read
        // has something to restore.
        crv::mainwidth = 1;
        crv::pref_prf.tickcolour = 2;
        EXPECT_EQ(load(file()), "");
      }
      expect_same(written, snapshot());
    }
  }
}

TEST_F(CurvixPreferencesFile, GoldenOfTheDefaults) {
  save();
  const std::string golden = klvr_test::source_path("tests/curvix/model/state/golden/cvn050_defaults.set");
  // With the variable set, the golden file is replaced by the file just written and the comparison
  // below then holds by construction; the changed golden has to be looked at by hand.
  if (std::getenv("KLVR_UPDATE_GOLDENS")) fs::copy_file(file(), golden, fs::copy_options::overwrite_existing);
  EXPECT_EQ(klvr_test::read_file(file().string()), klvr_test::read_file(golden));
}

// Slot 1 of the program table naming a program without "tessarun" was
// written, then taken as the terminal prefix, and the file failed on its
// first style line.
TEST_F(CurvixPreferencesFile, SlotOneNotNamingTessarunReadsBack) {
  rt::assign(crv::programtable(1), "/opt/tx/bin/refine");
  rt::assign(crv::terminalprefix, "xterm -hold -e");
  // The first style line follows the program lines closely, so this value comes back only if the
  // reader is still on the right line after them.
  crv::pref_profile[0].linecolour = 4242;
  save();
  // Both program values are set to something other than what was saved, so the expectations below
  // depend on the read.
  rt::assign(crv::programtable(1), "wtessarun");
  rt::assign(crv::terminalprefix, "xterm -e");
  crv::default_preferences();
  EXPECT_EQ(load(file()), "");
  EXPECT_EQ(rt::trim(crv::programtable(1)), "/opt/tx/bin/refine");
  EXPECT_EQ(rt::trim(crv::terminalprefix), "xterm -hold -e");
  EXPECT_EQ(crv::pref_profile[0].linecolour, 4242);
}

// The older layouts: without the slot-1 line (the prefix on line 14), and
// without either line; a blank prefix keeps the value.
TEST_F(CurvixPreferencesFile, OlderLayoutsOfTheProgramLines) {
  // A value from the QuickView section, the last in the file. Getting 777 back shows that the
  // reader kept its place to the end, whichever program lines were present.
  crv::pref_quickview.regioncolour = 777;
  save();
  const std::vector<std::string> full = lines();
  struct Case {
    std::vector<std::string> program_lines;
    std::string slot1, prefix;
  };
  // A single line that names wtessarun is read as slot 1, and another text as the prefix. What the
  // lines do not give keeps its default, wtessarun or "xterm -e".
  const std::vector<Case> cases = {
      {{"konsole -e"}, "wtessarun", "konsole -e"},
      {{}, "wtessarun", "xterm -e"},
      {{""}, "wtessarun", "xterm -e"},
      {{"/usr/bin/wtessarun"}, "/usr/bin/wtessarun", "xterm -e"},  // the first reader took it as slot 1
      {{"/opt/wtessarun", ""}, "/opt/wtessarun", "xterm -e"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> l(full.begin(), full.begin() + 13);
    l.insert(l.end(), c.program_lines.begin(), c.program_lines.end());
    l.insert(l.end(), full.begin() + 15, full.end());
    write_lines(l);
    // Needed in each round because a missing or blank prefix leaves the current one: without the
    // reset, "konsole -e" from the first case would still stand in the second.
    crv::init_configure();
    crv::pref_quickview.regioncolour = 0;
    EXPECT_EQ(load(file()), "") << c.program_lines.size();
    EXPECT_EQ(rt::trim(crv::programtable(1)), c.slot1);
    EXPECT_EQ(rt::trim(crv::terminalprefix), c.prefix);
    EXPECT_EQ(crv::pref_quickview.regioncolour, 777);
  }
}

TEST_F(CurvixPreferencesFile, FileCutAfterLine40) {
  change_everything();
  save();
  std::vector<std::string> l = lines();
  l.resize(40);
  write_lines(l);
  crv::default_preferences();
  EXPECT_EQ(load(file()), "Error reading PRF preferences values");
  EXPECT_EQ(crv::pref_prf.calccolour, 31);            // line 40
  EXPECT_EQ(crv::pref_graph2d.yscalesize, 13);        // line 38
  EXPECT_EQ(crv::pref_prf.diffcolour, 65536 * 255);   // line 41 not there: default kept
  EXPECT_EQ(crv::pref_contour.title.trimmed(), "Plot 2D contour multi file");
}

// A checked line that does not read names its section; the lines before it
// stay applied. An unchecked line that does not read is passed over.
TEST_F(CurvixPreferencesFile, CheckedLinesNameTheirSection) {
  // The file holds values that differ from the defaults, so a line that was applied can be told
  // from one that was not.
  change_everything();
  save();
  const std::vector<std::string> good = lines();
  struct Case {
    int line;
    std::string text;  // what replaces it
    std::string message;
  };
  const std::vector<Case> cases = {
      {4, "  wide  tall", "Error reading main window preferences values"},
      {17, "red", "Error reading setting of profiles data"},
      {28, "         1         2         3         4         5         6  X", "Error reading setting of profiles data"},
      {38, "x", "Error reading graphic 2D preferences values"},
      {43, "       abc  T  F  T  F", "Error reading PRF preferences values"},
      {48, "levels", "Error reading graphic 2D contour preferences values"},
      {51, "3d", "Error reading graphic 3D preferences values"},
      {55, "type", "Error reading graphic 3D Surface preferences values"},
      {59, "grey", "Error reading QuickView preferences values"},
      {33, "not a number", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> l = good;
    l[static_cast<std::size_t>(c.line - 1)] = c.text;
    write_lines(l);
    crv::init_configure();
    crv::default_preferences();
    EXPECT_EQ(load(file()), c.message);
    if (c.line > 4) {
      EXPECT_EQ(crv::mainwidth, 1024);
    }
    if (c.line > 17) {
      EXPECT_EQ(crv::pref_profile[0].linecolour, 1000);
    }
    if (c.line == 33) {
      // The file was saved with 13 here; 65536 * 64 + 128 = 4194432 is the default set before the
      // load.
      EXPECT_EQ(crv::pref_graph2d.titlecolour, 65536 * 64 + 128);  // kept its default
      EXPECT_EQ(crv::pref_graph2d.xlabelcolour, 14);                // the next line was read
    }
  }
}

TEST_F(CurvixPreferencesFile, UnreadableFileChangesNothing) {
  fs::create_directories(home_ / "a_directory.set");
  for (const fs::path& p : {home_ / "missing.set", home_ / "a_directory.set"}) {
    crv::default_preferences();
    // Set after the defaults, so a reader that reset the settings before finding the file
    // unreadable would be caught as well.
    crv::mainwidth = 999;
    crv::pref_graph2d.legendsize = 33;
    EXPECT_EQ(load(p), "Unable to read setting file");
    EXPECT_EQ(crv::mainwidth, 999);
    EXPECT_EQ(crv::pref_graph2d.legendsize, 33);
  }
}

// A save that cannot complete writes nothing and leaves what stood there.
TEST_F(CurvixPreferencesFile, FailedSaveWritesNothing) {
  bool error = false;
  std::string message = rt::ftext(512);
  // The settings folder's place taken by a file: nothing can be created.
  klvr_test::write_file((home_ / ".tsxs").string(), "not a folder\n");
  crv::write_preferences_file(error, message, "global");
  EXPECT_TRUE(error);
  EXPECT_EQ(rt::trim(message), "Unable to write setting file");
  EXPECT_EQ(klvr_test::read_file((home_ / ".tsxs").string()), "not a folder\n");
  // The file's place taken by a folder: the temporary is removed again.
  fs::remove(home_ / ".tsxs");
  // Creates .tsxs and, inside it, a folder that bears the name of the settings file. The plain
  // file called .tsxs had to go first, as no folder can be created beneath it.
  fs::create_directories(file());
  // Cleared again, so that the true expected next comes from this call and not from the one
  // before.
  error = false;
  crv::write_preferences_file(error, message, "global");
  EXPECT_TRUE(error);
  EXPECT_TRUE(fs::is_directory(file()));
  // The one entry is the folder standing in the file's place; a temporary left behind would make
  // it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(home_ / ".tsxs"), fs::directory_iterator()), 1);
  // Without HOME there is no place at all.
  unsetenv("HOME");
  crv::write_preferences_file(error, message, "global");
  EXPECT_TRUE(error);
  // The environment belongs to the whole process, so HOME is put back for whatever runs after this
  // test.
  setenv("HOME", home_.c_str(), 1);
}

}  // namespace
