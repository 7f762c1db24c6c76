// gnormode's model: the .smb lines (the group as symbol or generators, the
// k-vector and its label, the basis line, atoms and sublattices), records
// written and read back, files written by hand, and normode's own run on
// each file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/gnormode/model/smb_file.h"
#include "programs/normode/normode_run.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace gnormode;

// Base record for the tests: each takes its own copy and changes only the fields it is about. The
// k-vector, atoms_in_cell and explicit_sublattices are not set here, so they keep the values a new
// Normode_Input starts with.
Normode_Input pnma() {
  Normode_Input in;
  in.title = "P n m a at k = 0";
  in.space_group = "P n m a";
  in.zone_label = "GM";
  in.polar = 0;
  in.atom_count = 2;
  in.atoms[0] = {"Mn", 0.0f, 0.0f, 0.5f};
  in.atoms[1] = {"Fe", 0.25f, 0.25f, 0.25f};
  return in;
}

// The record a file reads into, from a cleared one.
Normode_Input loaded(const std::string& code, Smb_Load* out = nullptr) {
  // The order matters: clear_input also empties the shell's code, so the name has to be set after
  // it and before the load. The same string serves as path and code, which makes the file one in
  // the current folder.
  Normode_Input in;
  front_end_shell::Shell_State s;
  clear_input(in, s);
  s.path_and_code = code;
  s.code = code;
  const Smb_Load r = load_smb_file(in, s);
  // A failed load is not reported here; the record comes back either way, so a caller that cares
  // passes out and looks at it.
  if (out) *out = r;
  return in;
}

TEST(GnormodeSmbFile, TheLinesWritten) {
  Normode_Input in = pnma();
  // A list of coordinate triplets makes a GEN line, a symbol such as "P 21/c" further down an SPGR
  // line. Likewise polar 0 adds AXIAL to BASIR and atoms_in_cell 1 adds CEL; with polar 1 and
  // atoms_in_cell 0 the keyword stands alone.
  in.space_group = "x,y,z; -x,y,-z";
  in.k_vector = {0.5f, 0.0f, 0.5f};
  in.zone_label = "X";
  in.atoms_in_cell = 1;
  const std::vector<std::string> want{"TITLE P n m a at k = 0",
                                      "GEN  x,y,z; -x,y,-z",
                                      "KVEC   0.5000  0.0000  0.5000 X ",
                                      "BASIR AXIAL CEL",
                                      "ATOM Mn   Mn    0.00000  0.00000  0.50000",
                                      "ATOM Fe   Fe    0.25000  0.25000  0.25000"};
  EXPECT_EQ(smb_lines(in), want);
  // The columns are fixed: the 32 characters include the blank after the one-letter label X.
  EXPECT_EQ(smb_lines(in)[2].size(), 32u);
  EXPECT_EQ(smb_lines(in)[4].size(), 41u);
  in.space_group = "P 21/c";
  in.polar = 1;
  in.atoms_in_cell = 0;
  EXPECT_EQ(smb_lines(in)[1], "SPGR  P 21/c");
  EXPECT_EQ(smb_lines(in)[3], "BASIR");
  // Sublattices: runs of neighbouring atoms of one name.
  Normode_Input s = pnma();
  // The part of the label before the underscore names the sublattice, and only neighbours are
  // joined: Fe_1 and Fe_2 give "SUBL Fe 2", O_1 ends that run, and Fe_3 then opens a second Fe
  // block of 1 instead of joining the first.
  s.explicit_sublattices = 1;
  s.atom_count = 4;
  s.atoms[0] = {"Fe_1", 0.1f, 0.2f, 0.3f};
  s.atoms[1] = {"Fe_2", 0.4f, 0.5f, 0.6f};
  s.atoms[2] = {"O_1", 0.0f, 0.0f, 0.0f};
  s.atoms[3] = {"Fe_3", 0.5f, 0.5f, 0.5f};
  const std::vector<std::string> l = smb_lines(s);
  // The first four lines are the title, group, k-vector and basis; the atoms start after them.
  const std::vector<std::string> blocks(l.begin() + 4, l.end());
  const std::vector<std::string> want_blocks{"SUBL Fe       2", "At     0.10000  0.20000  0.30000",
                                             "At     0.40000  0.50000  0.60000", "SUBL O        1",
                                             "At     0.00000  0.00000  0.00000", "SUBL Fe       1",
                                             "At     0.50000  0.50000  0.50000"};
  EXPECT_EQ(blocks, want_blocks);
}

TEST(GnormodeSmbFile, RoundTripsAndNormodeRunsOnEachFile) {
  Normode_Input symbol = pnma();
  Normode_Input generators = pnma();
  generators.space_group = "-x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z";
  generators.polar = 1;
  generators.atoms_in_cell = 1;
  Normode_Input sublattices = pnma();
  // The SUBL block holds just the name Mn and a count, no numbered labels, so getting Mn_1 and
  // Mn_2 back shows that the reader numbers the atoms itself.
  sublattices.explicit_sublattices = 1;
  sublattices.atoms[0].label = "Mn_1";
  sublattices.atoms[1].label = "Mn_2";
  sublattices.atoms[1] = {"Mn_2", 0.5f, 0.0f, 0.0f};
  sublattices.k_vector = {0.0f, 0.0f, 0.5f};
  sublattices.zone_label = "Z";
  int k = 0;
  for (const Normode_Input* r : {&symbol, &generators, &sublattices}) {
    const std::string code = "rt" + std::to_string(++k);
    ASSERT_EQ(write_smb_file(*r, code), "");
    const std::string first = klvr_test::read_file(code + ".smb");
    Smb_Load o;
    const Normode_Input back = loaded(code, &o);
    ASSERT_TRUE(o.loaded);
    EXPECT_EQ(back.title, r->title);
    EXPECT_EQ(back.space_group, r->space_group);
    EXPECT_EQ(back.k_vector, r->k_vector);
    EXPECT_EQ(back.zone_label, r->zone_label);
    EXPECT_EQ(back.polar, r->polar);
    EXPECT_EQ(back.atoms_in_cell, r->atoms_in_cell);
    EXPECT_EQ(back.explicit_sublattices, r->explicit_sublattices);
    ASSERT_EQ(back.atom_count, r->atom_count);
    for (int i = 0; i < r->atom_count; ++i) {
      // Only the label and z are compared atom by atom; x and y are covered by the comparison of
      // the two files below, to the digits printed.
      EXPECT_EQ(back.atoms[std::size_t(i)].label, r->atoms[std::size_t(i)].label);
      EXPECT_FLOAT_EQ(back.atoms[std::size_t(i)].z, r->atoms[std::size_t(i)].z);
    }
    // Writing the record just read must give the same text again, so nothing the file holds may be
    // lost or altered by reading.
    ASSERT_EQ(write_smb_file(back, code + "b"), "");
    EXPECT_EQ(klvr_test::read_file(code + "b.smb"), first);
    // normode on the file itself: a listing and a block file.
    EXPECT_EQ(normode::normode_main(code + ".smb"), 0) << code;
    EXPECT_TRUE(fs::exists(code + ".nrbx")) << code;
    EXPECT_TRUE(fs::exists(code + ".tsx")) << code;
  }
}

TEST(GnormodeSmbFile, FilesWrittenByHand) {
  // Keywords are taken in lower case and after leading blanks, and whole numbers such as the
  // k-vector's 0 are accepted.
  klvr_test::write_file("hand.smb",
                        "  title  A job by hand\n  gen x,y,z; -x,-y,z\nkvec 0.5 0.5 0 M\nbasir\n"
                        "atom Cu1 Cu 0.1 0.2 0.3\natom Cu2 Cu 0.1 0.2\n");
  const Normode_Input h = loaded("hand");
  EXPECT_EQ(h.title, "A job by hand");
  EXPECT_EQ(h.space_group, "x,y,z; -x,-y,z");
  EXPECT_EQ(h.k_vector, (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(h.zone_label, "M");
  EXPECT_EQ(h.polar, 1);
  EXPECT_EQ(h.atoms_in_cell, 0);
  EXPECT_EQ(h.atom_count, 1);  // the line without three numbers is ignored
  // Of the two names on an atom line, the first becomes the label.
  EXPECT_EQ(h.atoms[0].label, "Cu1");

  // One line makes the whole file, so every field that line does not set must show its cleared
  // value: empty texts, a zero k-vector, polar 1 and atoms_in_cell 0.
  struct Case {
    std::string line;
    std::string group, zone;
    std::array<float, 3> k;
    int polar, in_cell;
  } cases[] = {
      {"GENERATORS x,y,z", "", "", {0, 0, 0}, 1, 0},  // not a GEN line
      {"KVEC 0.5 0 X", "", "X", {0, 0, 0}, 1, 0},       // two numbers: k stays
      {"BASIR AXIAL CEL", "", "", {0, 0, 0}, 0, 1},
      {"BASIR axial", "", "", {0, 0, 0}, 1, 0},        // the words keep their case
      {"SPGR P 21/c", "P 21/c", "", {0, 0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    klvr_test::write_file("one.smb", c.line + "\n");
    const Normode_Input in = loaded("one");
    EXPECT_EQ(in.space_group, c.group) << c.line;
    EXPECT_EQ(in.zone_label, c.zone) << c.line;
    EXPECT_EQ(in.k_vector, c.k) << c.line;
    EXPECT_EQ(in.polar, c.polar) << c.line;
    EXPECT_EQ(in.atoms_in_cell, c.in_cell) << c.line;
  }
  Smb_Load o;
  loaded("absent", &o);
  EXPECT_FALSE(o.loaded);
  EXPECT_EQ(o.error, "File not exists");
}

// Tabs are white space, as normode reads them: the file reads as with
// blanks (ATOM<TAB>Cu1 and KVEC<TAB> had been no keyword).
TEST(GnormodeSmbFile, TabsReadAsBlanks) {
  // Tabs stand before, between and after the words here. The one ending the spgr line must not
  // become part of the group, while the blank inside "P 21/c" stays.
  klvr_test::write_file("tabs.smb", "\ttitle\tA job by hand\nspgr\tP 21/c\t\nkvec\t0.5 0.5\t0 M\nbasir\tAXIAL\n"
                                    "atom\tCu1\tCu 0.1 0.2\t0.3\n");
  const Normode_Input h = loaded("tabs");
  EXPECT_EQ(h.title, "A job by hand");
  EXPECT_EQ(h.space_group, "P 21/c");
  EXPECT_EQ(h.k_vector, (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(h.zone_label, "M");
  EXPECT_EQ(h.polar, 0);
  ASSERT_EQ(h.atom_count, 1);
  EXPECT_EQ(h.atoms[0].label, "Cu1");
  EXPECT_FLOAT_EQ(h.atoms[0].z, 0.3f);
}

// Clearing resets the job but not the choice of sublattices. pnma() has polar 0 and two atoms, so
// the 1 and the 0 expected below can only come from clear_input.
TEST(GnormodeSmbFile, NewKeepsTheSublatticeBox) {
  Normode_Input in = pnma();
  in.explicit_sublattices = 1;
  front_end_shell::Shell_State s;
  s.code = "x";
  clear_input(in, s);
  EXPECT_EQ(in.polar, 1);
  EXPECT_EQ(in.k_vector, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(in.atom_count, 0);
  EXPECT_EQ(in.explicit_sublattices, 1);
  EXPECT_EQ(s.code, "");
}

}  // namespace
