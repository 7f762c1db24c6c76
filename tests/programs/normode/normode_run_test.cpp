// The normode run through its main program: the command line and the
// choice of the input file, the reader's lines, the sites, the k line, the
// normalisation of the functions, the block file's columns, and the bad
// inputs with their messages and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/ftext.h"
#include "tests/programs/normode/normode_run_fixture.h"
#include "tests/support/number_words.h"

namespace {

namespace fs = std::filesystem;
using normode::run;
using normode_test::run_normode;
using normode_test::write_input;

const std::string kPnma = "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn 0.1 0.25 0.3\n";

struct Vec3fCopy {
  float x, y, z;
};

bool contains(const std::string& file, const std::string& text) {
  return klvr_test::read_file(file).find(text) != std::string::npos;
}

TEST(NormodeRun, CommandLineChoosesTheInputAndNamesTheOutputs) {
  struct Case {
    const char* argument;
    std::vector<const char*> files;  // inputs present
    const char* read;                // the input read
    const char* code;
  };
  const std::vector<Case> cases = {
      {"aa", {"aa.smb"}, "aa.smb", "aa"},           {"bb.smb", {"bb.smb"}, "bb.smb", "bb"},
      {"cc.qzf", {"cc.qzf"}, "cc.qzf", "cc"},       {"dd ! a comment", {"dd.smb"}, "dd.smb", "dd"},
      {"ee", {"ee.qzf", "ee.smb"}, "ee.qzf", "ee"},
  };
  for (const Case& c : cases) {
    for (const char* f : c.files) write_input(f, kPnma);
    EXPECT_EQ(run_normode(c.argument), 0) << c.argument;
    EXPECT_EQ(run.input_file, c.read) << c.argument;
    EXPECT_TRUE(fs::exists(std::string(c.code) + ".nrbx")) << c.argument;
    EXPECT_TRUE(fs::exists(std::string(c.code) + ".tsx")) << c.argument;
  }
}

// A dot in a folder name splits no code: "job.v2/ff" reads job.v2/ff.smb
// (it was reported missing) and names its outputs after it.
TEST(NormodeRun, DotInAFolderName) {
  fs::create_directories("job.v2");
  write_input("job.v2/ff.smb", kPnma);
  EXPECT_EQ(run_normode("job.v2/ff"), 0);
  EXPECT_EQ(run.input_file, "job.v2/ff.smb");
  EXPECT_EQ(run.file_code, "job.v2/ff");
  EXPECT_TRUE(fs::exists("job.v2/ff.nrbx"));
  EXPECT_TRUE(fs::exists("job.v2/ff.tsx"));
}

TEST(NormodeRun, MissingKvecOrAtomsEndsWithItsMessage) {
  write_input("nok.smb", "SPGR P n m a\nBASIR AXI\n");
  EXPECT_EQ(run_normode("nok"), 1);
  EXPECT_TRUE(contains("nok.nrbx", " => Calculation of IRreps omitted ... no KVEC keyword given! "));
  EXPECT_EQ(klvr_test::read_lines("nok.tsx").size(), 6u);
  // A missing input: the run stops before it makes any output.
  EXPECT_EQ(run_normode("absent"), 1);
  EXPECT_FALSE(fs::exists("absent.nrbx"));
  EXPECT_FALSE(fs::exists("absent.tsx"));
  write_input("noat.smb", "SPGR P n m a\nKVEC 0 0 0 GM\n");
  EXPECT_EQ(run_normode("noat"), 0);
  EXPECT_TRUE(contains("noat.nrbx", " => Calculation of basis functions omitted ... no ATOM keywords given! "));
}

TEST(NormodeRun, ReaderLines) {
  struct Case {
    const char* input;
    float k1, k2, k3;
    const char* label;
    int polar;
  };
  const std::vector<Case> cases = {
      {"   spgr P 21/c\n   kvec 0.3333 0 0.5 X\n", 1.0f / 3, 0.0f, 0.5f, " X", 1},
      {"SPGR P 21/c\nKVEC 0.5 0.5 0\nBASIR AXI CEL\n", 0.5f, 0.5f, 0.0f, " 0", 0},
      {"SPGR P 21/c\nKVEC 0.332 0 0 A\nBASIR\n", 0.332f, 0.0f, 0.0f, " A", 1},
      {"! SPGR P 1\nSPGR P 21/c\n# KVEC 0 0 0\nKVEC 0,0,0.5 Z\n", 0.0f, 0.0f, 0.5f, " Z", 1},
  };
  for (const Case& c : cases) {
    write_input("rd.smb", c.input);
    EXPECT_EQ(run_normode("rd"), 0) << c.input;
    EXPECT_EQ(run.spgr_symbol, "P 21/c") << c.input;
    EXPECT_EQ(run.kvec(1), c.k1) << c.input;
    EXPECT_EQ(run.kvec(2), c.k2) << c.input;
    EXPECT_EQ(run.kvec(3), c.k3) << c.input;
    EXPECT_EQ(run.kvec_label, c.label) << c.input;
    EXPECT_EQ(run.polar_vectors, c.polar) << c.input;
  }
}

// A tabulated SPGR symbol echoes its generators: they were once written into
// a text of no length, so the line came out empty for every symbol.
TEST(NormodeRun, SpgrEchoesTheTabulatedGenerators) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"P -6 m 2", "-y,x-y,z; x,y,-z; -y,-x,z"},
      {"P -6 2 m", "-y,x-y,z; x,y,-z; y,x,-z"},
      {"P n m a", "-x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z"},
      {"187", "-y,x-y,z; x,y,-z; -y,-x,z"},
  };
  for (const auto& [symbol, gens] : cases) {
    write_input("sg.smb", std::string("SPGR ") + symbol + "\nKVEC 0 0 0 GM\n");
    EXPECT_EQ(run_normode("sg"), 0) << symbol;
    EXPECT_NE(run.gen_text.find(gens), std::string::npos) << symbol << ": " << run.gen_text;
    EXPECT_TRUE(contains("sg.nrbx", " => List of space group generators: " + std::string(rt::trim(run.gen_text))))
        << symbol;
    EXPECT_FALSE(contains("sg.nrbx", " => List of space group generators: \n")) << symbol;
  }
}

TEST(NormodeRun, KLineOfTheExplanatoryBlock) {
  write_input("k0.smb", kPnma);
  ASSERT_EQ(run_normode("k0"), 0);
  EXPECT_TRUE(contains("k0.nrbx", "m(L,j) = Sk(j) for all L"));
  write_input("kd.smb", "SPGR P 21/c\nKVEC 0.5 0 0.5 D\nBASIR AXI\nATOM Co1 Co 0.1 0.2 0.3\n");
  ASSERT_EQ(run_normode("kd"), 0);
  EXPECT_TRUE(contains("kd.nrbx", "m(L,j) = Sk(j)(-1)^{1 L1 + 0 L2 + 1 L3 }"));
}

TEST(NormodeRun, SplitSitesAndTheirLabels) {
  // Under G_k of k = (0, 0, 1/2) in P m -3 m the 3d orbit splits in two.
  write_input("sp.smb", "SPGR P m -3 m\nKVEC 0 0 0.5 X\nBASIR AXI\nATOM Mn1 Mn 0.5 0 0\n");
  ASSERT_EQ(run_normode("sp"), 0);
  ASSERT_GE(run.n_sites, 2);
  EXPECT_EQ(run.sites[1].label[0], "Mn11_1");
  EXPECT_EQ(run.sites[2].label[0], "Mn12_1");
  EXPECT_TRUE(contains("sp.nrbx", "   -> The atom site: Mn1   is split in  2 orbits"));
  EXPECT_TRUE(contains("sp.nrbx", "   -> The total number of sites has been increased consequently"));
}

TEST(NormodeRun, NormalisationCases) {
  klvr_math_general::set_epsg(0.002f);
  using cf = std::complex<float>;
  struct Case {
    std::vector<cf> in, want;
    std::vector<float> constants;
  };
  const std::vector<Case> cases = {
      {{cf(0.5f, 0), cf(-1.0f, 0), cf(0, 0)}, {cf(1, 0), cf(-2, 0), cf(0, 0)}, {}},
      {{cf(1.0f / 3, 0), cf(0.5f, 0), cf(0, 0)}, {cf(1, 0), cf(1.5f, 0), cf(0, 0)}, {}},
      {{cf(0, 0.5f), cf(0, 1.0f), cf(0, 0)}, {cf(0, 1), cf(0, 2), cf(0, 0)}, {}},
      {{cf(0.866f, 0), cf(0.5f, 0), cf(0, 0)}, {cf(0.866f, 0), cf(0.5f, 0), cf(0, 0)}, {0.866f, 0.5f}},
      {{cf(2.0f, 0), cf(0.866f, 0), cf(0, 0)}, {cf(1, 0), cf(0.433f, 0), cf(0, 0)}, {0.433f}},
  };
  for (const Case& c : cases) {
    std::vector<cf> f = c.in;
    std::vector<float> constants;
    normode::normalise_function(f.data(), int(f.size()), constants);
    for (size_t i = 0; i < f.size(); ++i) {
      EXPECT_NEAR(f[i].real(), c.want[i].real(), 1e-4) << i;
      EXPECT_NEAR(f[i].imag(), c.want[i].imag(), 1e-4) << i;
    }
    ASSERT_EQ(constants.size(), c.constants.size());
    for (size_t i = 0; i < constants.size(); ++i) EXPECT_NEAR(constants[i], c.constants[i], 1e-4);
  }
}

TEST(NormodeRun, FactorVectorText) {
  EXPECT_EQ(normode::factor_vector_text({"r0.u", "-r0.v", "0"}), "r0.(u,-v,0)");
  EXPECT_EQ(normode::factor_vector_text({"u-v", "-2w", "0"}), "(u-v,-2w,0)");
  EXPECT_EQ(normode::factor_vector_text({"r0.u-r1.v", "r0.v", "0"}), "(r0.u-r1.v,r0.v,0)");
}

TEST(NormodeRun, BlockFileColumns) {
  write_input("bk.smb", "SPGR P m -3 m\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Fe Fe 0 0 0\n");
  ASSERT_EQ(run_normode("bk"), 0);
  const std::vector<std::string> lines = klvr_test::read_lines("bk.tsx");
  bool seen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("BASR", 0) != 0) continue;
    seen = true;
    // Three functions of three integers: columns 6-14, 16-24, 26-34.
    EXPECT_EQ(lines[i].size(), 34u) << lines[i];
    EXPECT_EQ(lines[i - 4], "     1     1     1    -1     3");
    EXPECT_EQ(lines[i + 1], "BASI   0  0  0   0  0  0   0  0  0");
  }
  EXPECT_TRUE(seen);
}

TEST(NormodeRun, SitesAndTheirExpressions) {
  struct Case {
    const char* name;
    const char* input;
    int sites;
    std::vector<const char*> listing;  // lines of the listing
    std::vector<const char*> block;    // lines of the block file
  };
  const std::vector<Case> cases = {
      // G_k is the identity alone: every ATOM line is a site of one atom.
      {"identity",
       "SPGR P 1\nKVEC 0 0 0 GM\nBASIR\nATOM A A 0.1 0.2 0.3\nATOM B B 0.4 0.5 0.6\n",
       2,
       {" -> GAMMA(Mechanic):   3 Irep_k( 1)", "       Sk(1): (u,v,w)"},
       {"     1     1     1    -1     3", "  0  0  0",
        "SYMM x,y,z                                                       ", "BASR   1  0  0   0  1  0   0  0  1"}},
      // -6m2 with a along -a: the fifth atom gets (1, -2, 0) in function 1
      // and (0, 0, 1) in function 2.
      {"hexagonal",
       "GEN  y,-x-y,-z ; -x-y,y,z\nKVEC 0 0 0 GM\nBASIR\nATOM A A 0.5 0 0.25\n",
       1,
       {"       Sk(5): (u,-2u,v)"},
       {}},
  };
  for (const Case& c : cases) {
    write_input("st.smb", c.input);
    ASSERT_EQ(run_normode("st"), 0) << c.name;
    EXPECT_EQ(run.n_sites, c.sites) << c.name;
    const std::vector<std::string> listing = klvr_test::read_lines("st.nrbx");
    const std::vector<std::string> block = klvr_test::read_lines("st.tsx");
    for (const char* l : c.listing)
      EXPECT_NE(std::find(listing.begin(), listing.end(), l), listing.end()) << c.name << ": " << l;
    for (const char* l : c.block)
      EXPECT_NE(std::find(block.begin(), block.end(), l), block.end()) << c.name << ": " << l;
  }
}

// The BASR and BASI lines of every atom, by its position in the cell, for
// each irrep block of the block file.
std::map<std::string, std::vector<std::string>> lines_by_position(const std::string& tsx) {
  std::map<std::string, std::vector<std::string>> by;
  std::vector<std::string> positions;
  size_t atom = 0;
  for (const std::string& l : klvr_test::read_lines(tsx)) {
    if (l.rfind(" -> ", 0) == 0) {
      float x, y, z;
      std::sscanf(l.c_str() + 14, "%f %f %f", &x, &y, &z);
      char key[64];
      auto cell = [](float v) { return v - std::floor(v + 1e-4f); };
      std::snprintf(key, sizeof key, "%.4f %.4f %.4f", cell(x), cell(y), cell(z));
      positions.push_back(key);
    } else if (l.rfind("SYMM ", 0) == 0) {
      ++atom;
    } else if (l.rfind("BASR", 0) == 0 || l.rfind("BASI", 0) == 0) {
      by[positions.at(atom - 1)].push_back(l);
    } else if (l.rfind(" => Basis functions", 0) == 0) {
      atom = 0;
    }
  }
  return by;
}

TEST(NormodeRun, SublatticeInAnotherOrderGivesTheSameFunctions) {
  // The 4c orbit of P n m a from an ATOM line, then the same positions in
  // SUBL blocks in other orders (the first one kept, as the functions are
  // projected from it), and with two positions moved by a lattice vector.
  write_input("at.smb", kPnma);
  ASSERT_EQ(run_normode("at"), 0);
  ASSERT_EQ(run.sites[1].natoms, 4);
  std::vector<Vec3fCopy> xyz;
  for (int j = 0; j < 4; ++j)
    xyz.push_back({run.sites[1].xyz[size_t(j)](1), run.sites[1].xyz[size_t(j)](2), run.sites[1].xyz[size_t(j)](3)});
  const std::array<int, 4> counts{run.irrep_count[0], run.irrep_count[1], run.irrep_count[2], run.irrep_count[3]};
  const auto want = lines_by_position("at.tsx");
  ASSERT_EQ(want.size(), 4u);
  struct Order {
    std::array<int, 4> at;
    std::array<float, 4> shift;  // added to x of each listed position
  };
  const std::vector<Order> orders = {
      {{0, 3, 2, 1}, {0, 0, 0, 0}}, {{0, 2, 3, 1}, {0, 0, 0, 0}}, {{0, 1, 3, 2}, {0, 1, -1, 0}}};
  for (const Order& o : orders) {
    std::string input = "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nSUBL Mn1 4\n";
    for (int k = 0; k < 4; ++k) {
      char line[96];
      const Vec3fCopy& p = xyz[size_t(o.at[size_t(k)])];
      std::snprintf(line, sizeof line, "At  %.4f %.4f %.4f\n", p.x + o.shift[size_t(k)], p.y, p.z);
      input += line;
    }
    write_input("sb.smb", input);
    ASSERT_EQ(run_normode("sb"), 0) << input;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run.irrep_count[size_t(i)], counts[size_t(i)]) << input;
    EXPECT_EQ(lines_by_position("sb.tsx"), want) << input;
  }
}

TEST(NormodeRun, LittleGroupBlockIsEchoedInTheListing) {
  // The block of P -1 at k = 0 with the inversion's phases on a line of
  // their own for irrep 2; the phase line of the identity holds 0 and is
  // echoed all the same.
  const std::vector<std::string> block = {"LITTLE_GROUP 2 2 1 -1", "SYMM_K(1) x,y,z", "IRREP(1)  1",
                                          "IRREP(2)  1",           "PHASE(2)  0",     "SYMM_K(2) -x,-y,-z",
                                          "IRREP(1)  1",           "IRREP(2)  1",     "PHASE(2)  0.5"};
  std::string input = "SPGR P -1\n";
  for (const std::string& l : block) input += l + "\n";
  input += "KVEC 0 0 0 GM\nBASIR AXI\nATOM Fe Fe 0.1 0.2 0.3\n";
  write_input("lge.smb", input);
  ASSERT_EQ(run_normode("lge"), 0);
  const std::vector<std::string> lines = klvr_test::read_lines("lge.nrbx");
  auto at = std::find(lines.begin(), lines.end(), "  LIST OF READ LITTLE GROUP OPERATORS AND IRREPS");
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 13);
  EXPECT_EQ(at[-1], "  " + std::string(46, '-'));
  EXPECT_EQ(at[1], at[-1]);
  EXPECT_EQ(at[2], "");
  EXPECT_EQ(at[3], " => The conventional k-vector is: (  0.00000  0.00000  0.00000 )  with label: GM");
  EXPECT_EQ(at[4], "");
  for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(at[5 + long(i)], rt::ftext(130, block[i])) << i;
  // The irreps read are those of the run: three functions of each.
  EXPECT_EQ(run.irrep_count[0], 3);
  EXPECT_EQ(run.irrep_count[1], 3);
}

TEST(NormodeRun, BadInputGivesItsMessageAndStatus) {
  struct Case {
    const char* name;
    const char* input;
    const char* message;  // in the listing
  };
  const std::vector<Case> cases = {
      {"kvec", "SPGR P n m a\nKVEC 0 zero 0\n", " => Error reading the propagation vector at line 2 of file bad.smb"},
      {"nospg", "KVEC 0 0 0\n", " => No information on space group is given, please provide SPGR/GEN before KVEC !"},
      {"subl", "SPGR P n m a\nKVEC 0 0 0\nSUBL Mn 2\nAt  0.1 0.25 0.3\nAt  0.2 0.3 0.4\n",
       " => The atom at (  0.2000  0.3000  0.4000) does not belong to the same sublattice"},
      {"group", "SPGR X q 7\nKVEC 0 0 0\n", " => Error building the group of k from line 2 of file bad.smb"},
      {"atom", "SPGR P n m a\nKVEC 0 0 0\nATOM Mn Mn 0.1\n", " => Error reading the ATOM line 3 of file bad.smb"},
      {"order", "SPGR P n m a\nATOM Mn Mn 0.1 0.2 0.3\nKVEC 0 0 0\n", " => ATOM line before KVEC at line 2"},
      // A count beyond the integers (converted before its test).
      {"count", "SPGR P n m a\nKVEC 0 0 0\nSUBL Mn1 1e10\nAt  0.1 0.25 0.3\n",
       " => The SUBL block Mn1 of line 3 of file bad.smb exceeds the capacity"},
  };
  for (const Case& c : cases) {
    write_input("bad.smb", c.input);
    EXPECT_EQ(run_normode("bad"), 1) << c.name;
    EXPECT_TRUE(contains("bad.nrbx", c.message)) << c.name << "\n" << klvr_test::read_file("bad.nrbx");
  }
  // A LITTLE_GROUP block that ends early stops with the line on the console.
  write_input("lg.smb", "SPGR P -1\nLITTLE_GROUP 2 2 1 1\nSYMM_K(1) x,y,z\n 1\n 1\n");
  EXPECT_EQ(run_normode("lg"), 1);
  // Counts of its head that are no whole numbers in range stop the same way
  // (a dimension of 1e10 was converted unchecked).
  for (const char* head : {"1 1 1e10", "1 1 -1e10", "1 1 2.5", "1e10 1 1", "1 1e10 1", "1 1 7", "1 1 0"}) {
    write_input("lg.smb", std::string("SPGR P -1\nLITTLE_GROUP ") + head + "\nSYMM_K(1) x,y,z\n 1\n");
    EXPECT_EQ(run_normode("lg"), 1) << head;
  }
  // A matrix element whose modulus is above 1 is no element of a unitary
  // irrep (99999999 and -9999 ran to the end with stars in the listing);
  // -1 and 0.70711 are read.
  const auto block_of = [](const char* modulus) {
    return std::string("SPGR P -1\nLITTLE_GROUP 2 2 1 1\nSYMM_K(1) x,y,z\nIRREP(1)  1\nIRREP(2)  1\n") +
           "SYMM_K(2) -x,-y,-z\nIRREP(1)  1\nIRREP(2)  " + modulus + "\nKVEC 0 0 0 GM\nATOM Fe1 Fe 0.1 0.2 0.3\n";
  };
  for (const char* modulus : {"99999999", "2147483648", "-9999", "1.01"}) {
    write_input("lgm.smb", block_of(modulus));
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_normode("lgm"), 1) << modulus;
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find(" => Error reading IRREP(2)  " + std::string(modulus) +
                          " (line 8 of file lgm.smb): a matrix element of modulus beyond 1"),
              std::string::npos)
        << screen;
  }
  for (const char* modulus : {"-1", "0.70711"}) {
    write_input("lgm.smb", block_of(modulus));
    EXPECT_EQ(run_normode("lgm"), 0) << modulus;
  }
  // A coordinate beyond a hundred cells (2e7 looped for ever in single
  // precision), or no finite number, and a component of k beyond a hundred
  // (listed as stars) are refused.
  for (const char* atom : {"2e7 0.25 0.3", "0.1 1e39 0.3", "0.1 0.2 -100", "0.1 0.2 nan"}) {
    write_input("far.smb", std::string("SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn ") + atom + "\n");
    EXPECT_EQ(run_normode("far"), 1) << atom;
    EXPECT_TRUE(contains("far.nrbx", " => Error reading the ATOM line 4 of file far.smb")) << atom;
  }
  write_input("far.smb", "SPGR P n m a\nKVEC 0 -9999 0 GM\nBASIR AXI\nATOM Mn1 Mn 0.1 0.2 0.3\n");
  EXPECT_EQ(run_normode("far"), 1);
  EXPECT_TRUE(contains("far.nrbx", " => Error reading the propagation vector at line 2 of file far.smb"));
  // Images far from the cell are brought into it in one step.
  write_input("far.smb", "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn 99.5 0.25 0.3\n");
  EXPECT_EQ(run_normode("far"), 0);
  // Lines of 132 characters and more are cut and read.
  write_input("long.smb", "TITLE " + std::string(200, 'x') + "\n" + kPnma);
  EXPECT_EQ(run_normode("long"), 0);
  EXPECT_EQ(run.title.size(), 125u);
}

// Every word of the suite's table of numbers as an ATOM line's y: a word
// that is no number stops the run at its line ("1e" had been read as 1,
// "4.5.3" as 4.53, ".e5" as 0); a number is read as it is written.
TEST(NormodeRun, EveryWordOfTheNumberTableAsACoordinate) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    SCOPED_TRACE(std::string(w.word));
    write_input("word.smb", "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn 0.1 " + std::string(w.word) + " 0.3\n");
    if (!w.value) {
      EXPECT_EQ(run_normode("word"), 1);
      EXPECT_TRUE(contains("word.nrbx", " => Error reading the ATOM line 4 of file word.smb"));
    } else if (std::fabs(*w.value) < 100.0) {
      EXPECT_EQ(run_normode("word"), 0);
    }
  }
}

// An atom on a centre of Pnma (site 4a): the inversion leaves its four
// atoms in place, and the characters of the mechanic representation under
// it are -3 x 4 = -12, too wide for their F4.1. They keep their columns
// with fewer places; no field of the listing is stars.
TEST(NormodeRun, CharactersOfFourAtomsOnCentresKeepTheirColumns) {
  write_input("centres.smb", "SPGR P n m a\nKVEC 0 0 0 GM\nATOM Sr1 Sr 0.0 0.0 0.0\n");
  ASSERT_EQ(run_normode("centres"), 0);
  const std::string listing = klvr_test::read_file("centres.nrbx");
  EXPECT_NE(listing.find("Ch(V): -3.0  Chr(P):  4.0  Chr(T): -12."), std::string::npos);
  EXPECT_NE(listing.find(" -12.-0.0 "), std::string::npos) << "the character of GAMMA under -1";
  EXPECT_EQ(listing.find("****"), std::string::npos);
}

// Tabs are white space in the input: before the first word, between words
// and after the last, the run is that of the file with blanks (ATOM<TAB>Mn
// had left the site out, BASIR<TAB>AXI was passed over).
TEST(NormodeRun, TabsReadAsBlanks) {
  const std::string tabbed = "SPGR\tP n m a\n\tKVEC 0\t0 0 GM\nBASIR\tAXI\t\nATOM\tMn1\tMn 0.1 0.25\t0.3\n";
  write_input("tb.smb", kPnma);
  ASSERT_EQ(run_normode("tb"), 0);
  const std::string block = klvr_test::read_file("tb.tsx");
  const int sites = run.n_sites, polar = run.polar_vectors;
  write_input("tb.smb", tabbed);
  ASSERT_EQ(run_normode("tb"), 0);
  EXPECT_EQ(run.spgr_symbol, "P n m a");
  EXPECT_EQ(run.n_sites, sites);
  EXPECT_EQ(run.n_sites, 1);
  EXPECT_EQ(run.polar_vectors, polar);
  EXPECT_EQ(run.polar_vectors, 0);
  EXPECT_EQ(klvr_test::read_file("tb.tsx"), block);
}

// A symbol longer than the 20 characters the reader takes is refused at its
// line (it had been cut to 20 and read as another group).
TEST(NormodeRun, ASymbolLongerThanTheReaderTakesIsRefused) {
  write_input("ls.smb", "SPGR P 2ac 2ac -1ac 2ac 2ac\nKVEC 0 0 0 GM\nATOM Mn1 Mn 0.1 0.25 0.3\n");
  EXPECT_EQ(run_normode("ls"), 1);
  EXPECT_TRUE(contains("ls.nrbx", " => The space-group symbol P 2ac 2ac -1ac 2ac 2ac at line 1 of file ls.smb is "
                                  "longer than the 20 characters the reader takes"));
}

}  // namespace
