// Fetcha's instruction file as Curvix writes it, run by the built fetcha
// with -fil on numors of the tests' own making: it takes the option line
// and writes one pattern per numor (or per block of numors).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/curvix/screens/files/numors_session.h"
#include "tests/programs/program_run.h"

namespace {

using namespace curvix_files_test;

class CurvixNumorsFetcha : public NumorsSession {};

std::vector<std::string> outputs_in(const fs::path& folder) {
  std::vector<std::string> v;
  for (const auto& n : names_in(folder))
    if (n.ends_with(".xys") || n.ends_with(".dat")) v.push_back(n);
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(CurvixNumorsFetcha, FetchaTakesTheWrittenFile) {
  const fs::path f = dir() / "F";
  for (int n = 7; n <= 10; ++n) write_numor(f, n);
  // The dialog's file, for each numor on its own.
  const fs::path out = dir() / "each";
  fs::create_directories(out);
  fs::current_path(out);
  Boxes boxes;
  answer_range([&](klvr_gui_test::Modal& m) {
    range_of(f.string(), 7, 9)(m);
    m.set_check(ni::only_fetcha, true);
  });
  boxes.expect(1);
  menu(crv::menu_ids::open_numors_instrument);
  klvr_gui_test::expect_all_handled();
  fs::current_path(base());
  ASSERT_TRUE(fs::exists(out / "fetcha.inp"));
  const auto r = program_test::run_in(out, FETCHA_PROGRAM, {"-fil", "fetcha.inp"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(outputs_in(out), (std::vector<std::string>{"PXF_000007.xys", "PXF_000008.xys", "PXF_000009.xys"})) << r.out;
  // Other choices of the dialog, written by the same line builder.
  const struct {
    std::string what;
    crv::Fetcha_Choices c;
    std::vector<std::string> files;
  } cases[] = {
      {"blocks of 2, inst 5 output",
       {.instrument = "PXF", .folder = f.string(), .first = 7, .last = 10, .format = 2, .add = 2, .block = 2},
       {"PXF_0001.dat", "PXF_0002.dat"}},
      {"one file with a code",
       {.instrument = "PXF", .folder = f.string(), .first = 7, .last = 9, .monitor = 50.0, .code = true,
        .code_text = "run1", .add = 3},
       {"run1_0001.xys"}},
  };
  for (const auto& c : cases) {
    const fs::path d = dir() / c.files.front();
    fs::create_directories(d);
    klvr_test::write_file(d / "fetcha.inp", crv::fetcha_instruction_line(c.c) + "\n");
    const auto run = program_test::run_in(d, FETCHA_PROGRAM, {"-fil", "fetcha.inp"});
    EXPECT_EQ(run.status, 0) << c.what << run.out << run.err;
    EXPECT_EQ(outputs_in(d), c.files) << c.what << "\n" << run.out;
  }
}

}  // namespace
