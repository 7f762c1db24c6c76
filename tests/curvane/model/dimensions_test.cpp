// The dimensions and paths of the start: read_dimensions and
// get_dimensions_arrays on settings files and environments, and the
// allocation of the arrays at those sizes.
#include <gtest/gtest.h>

#include <fstream>

#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

// Each test prepares the process-wide inputs (the file named by curvane_file_setup, the
// environment variables, the home folder's curvane.dir), makes the call and then reads the globals
// MaxCourbes, MaxPoints and MaxRefl. get_dimensions_arrays reads whatever curvane_file_setup
// names, so tests that call it directly set that name first; read_dimensions works the name out
// itself and takes in the sizes too. allocate_arrays then builds the arrays from the same globals.
// Messages land in boxes, which has to be cleared between calls whose messages are counted.
class CurvaneDimensions : public CurvaneModelTest {};

TEST_F(CurvaneDimensions, SectionLinesGiveTheSizesByPosition) {
  struct Case {
    const char* what;
    const char* file;
    int courbes, points, refl;
  };
  // The three lines after the title are patterns, points and reflections in that order, whatever
  // their keys say: in the fourth case Max_Points = 30000 comes first and so becomes MaxCourbes. A
  // value that is missing or unreadable falls back alone, to 15, 50000 or 6000.
  const Case cases[] = {
      {"the three keys", "[DIMENSIONS OF ARRAYS]\nMax_Patterns = 20\nMax_Points = 30000\nMax_Refl = 700\n", 20, 30000, 700},
      {"a value before a comment, without a key", "[DIMENSIONS OF ARRAYS]\n20 !\nMax_Points = 9 ! points\nMax_Refl=8\n",
       20, 9, 8},
      {"letters and an empty value", "[Dimensions of arrays]\nMax_Patterns = abc\nMax_Points =\nMax_Refl = 12\n",
       15, 50000, 12},
      {"lines taken by position, not by key", "DIMENSIONS OF ARRAYS\nMax_Points = 30000\nMax_Patterns = 20\nMax_Refl = 1\n",
       30000, 20, 1},
      {"a file ending after the title", "[DIMENSIONS OF ARRAYS]\nMax_Patterns = 4\n", 4, 50000, 6000},
      {"no section", "[OPTIONS]\nskip_exit_message = y\n", 15, 50000, 6000},
      {"the title first in a comment", "! see DIMENSIONS OF ARRAYS below\n[DIMENSIONS OF ARRAYS]\n3\n3\n3\n", 15, 50000,
       6000},
  };
  for (const Case& c : cases) {
    write("curvane.set", c.file);
    curvane_file_setup = "curvane.set";
    // Nothing resets the globals between cases, so the rows also show that each call starts from
    // the defaults: the 4 patterns of the fifth case must be back at 15 in the sixth.
    get_dimensions_arrays();
    EXPECT_EQ(MaxCourbes, c.courbes) << c.what;
    EXPECT_EQ(MaxPoints, c.points) << c.what;
    EXPECT_EQ(MaxRefl, c.refl) << c.what;
  }
  std::filesystem::remove("curvane.set");
  // With no file at all the default for points is 15000, not the 50000 used when a file exists but
  // gives no value.
  get_dimensions_arrays();
  EXPECT_EQ(MaxCourbes, 15);
  EXPECT_EQ(MaxPoints, 15000) << "without a settings file";
  EXPECT_EQ(MaxRefl, 6000);
}

TEST_F(CurvaneDimensions, WithoutEnvironmentTheMessageShowsOnceAndTheCurrentFolderServes) {
  read_dimensions();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, environment_message);
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  EXPECT_FALSE(curvane_getenv);
  EXPECT_EQ(curvane_file_setup, std::filesystem::current_path().string() + "/curvane.set")
      << "by its full name: a file dialog moves the current folder before a reset reads it again";
  EXPECT_EQ(data_directory, std::filesystem::current_path().string() + "/");
  EXPECT_EQ(curvane_dir, home.string() + "/.tsxs/curvane.dir");
  // Without a program folder this name holds the message text itself instead of a path.
  EXPECT_EQ(dicvol_ini_file, environment_message);
  EXPECT_EQ(MaxPoints, 15000);
}

TEST_F(CurvaneDimensions, TheProgramFolderWithOrWithoutItsFinalSeparatorIsOnePath) {
  std::filesystem::create_directories("prog");
  write("prog/curvane.set", "[DIMENSIONS OF ARRAYS]\n7\n70\n700\n");
  const std::string prog = std::filesystem::current_path().string() + "/prog";
  // One trailing slash or backslash is dropped, so that joining "/curvane.set" gives a single
  // separator for all three spellings.
  for (const std::string value : {prog, prog + "/", prog + "\\"}) {
    setenv("CURVANE", value.c_str(), 1);
    read_dimensions();
    EXPECT_EQ(curvane_path_name, prog) << value;
    EXPECT_EQ(curvane_file_setup, prog + "/curvane.set") << value;
    EXPECT_EQ(MaxCourbes, 7) << value;
  }
  EXPECT_TRUE(boxes.empty());
  // Both variables would name the same folder, so CURVANE has to go for the result to show that
  // TESSARO supplied it.
  unsetenv("CURVANE");
  setenv("TESSARO", (prog + "/").c_str(), 1);
  read_dimensions();
  EXPECT_TRUE(curvane_getenv) << "TESSARO stands in for the program folder";
  EXPECT_EQ(curvane_path_name, prog);
  EXPECT_EQ(MaxRefl, 700);
}

TEST_F(CurvaneDimensions, TheLastFolderOfCurvaneDirLeadsToItsSettingsFile) {
  std::filesystem::create_directories("data/run1");
  const std::string data = std::filesystem::current_path().string() + "/data/run1";
  write("data/run1/curvane.set", "[DIMENSIONS OF ARRAYS]\n2\n3\n4\n");
  // Only the first line matters here: it is the folder, and its leading blanks are not part of it.
  write(home / ".tsxs/curvane.dir", "   " + data + "\nnacl.dat\n   1\n");
  // The program folder is a different one, so the 2 patterns below can only come from the data
  // folder's settings file.
  setenv("CURVANE", "/nowhere", 1);
  read_dimensions();
  EXPECT_EQ(data_directory, data + "/");
  EXPECT_EQ(curvane_file_setup, data + "/curvane.set");
  EXPECT_EQ(MaxCourbes, 2);
  // A last folder without its own settings file: the program folder's.
  write(home / ".tsxs/curvane.dir", data + "/\n");
  std::filesystem::remove("data/run1/curvane.set");
  read_dimensions();
  EXPECT_EQ(data_directory, data + "/");
  EXPECT_EQ(curvane_file_setup, "/nowhere/curvane.set");
}

// Dimensions of six digits and more are saved whole and read back (the
// writer's five columns wrote 100000 as stars, and the next start fell
// back to 50000 without a word).
TEST_F(CurvaneDimensions, LargeDimensionsComeBackThroughTheWriter) {
  curvane_file_setup = "curvane.set";
  write("curvane.set", "[DIMENSIONS OF ARRAYS]\n15\n500\n60\n");
  get_dimensions_arrays();
  deallocate_arrays();
  allocate_arrays();
  // The sizes change after the arrays were built at 15 by 500, and the arrays are not rebuilt: the
  // text below shows that the writer takes the globals, not the extents of the arrays.
  MaxPoints = 100000;
  MaxRefl = 1234567;
  ASSERT_TRUE(write_curvane_set());
  const std::string text = klvr_test::read_file("curvane.set");
  // A number is right-aligned in five columns after one blank, as the 15 below is, and a longer
  // one widens its field: 100000 takes six columns after the same blank.
  EXPECT_NE(text.find(" Max_Points   = 100000    ! max. number of data points"), std::string::npos) << text;
  EXPECT_NE(text.find(" Max_Patterns =    15    ! max. number of patterns"), std::string::npos) << text;
  boxes.clear();
  get_dimensions_arrays();
  EXPECT_EQ(MaxCourbes, 15);
  EXPECT_EQ(MaxPoints, 100000);
  EXPECT_EQ(MaxRefl, 1234567);
  EXPECT_TRUE(boxes.empty());
}

// Dimensions the machine cannot hold, or no dimension at all, are refused
// before anything is allocated, naming the memory, the file and the line;
// the defaults serve instead (the allocation used to stop the program
// with the name of an array).
TEST_F(CurvaneDimensions, DimensionsBeyondTheMemoryOrBelowOneAreRefusedWithTheirLine) {
  struct Case {
    const char* values;
    int courbes, points;
    const char* box;  // its start, then its file and lines
  };
  // A total too large for the memory replaces patterns and points together, while a value below
  // one or unreadable replaces only itself: 0 patterns become 15 and the 100 points stay. In the
  // second row 65536 x 2000000 is about 1.3e11 cells, beyond 32-bit arithmetic.
  const Case cases[] = {
      {"Max_Patterns = 15\nMax_Points = 2147483647\nMax_Refl = 6000\n", 15, 50000,
       "! Max_Patterns = 15, Max_Points = 2147483647, Max_Refl = 6000 (curvane.set, lines 3 to 5) needs "},
      {"Max_Patterns = 65536\nMax_Points = 2000000\nMax_Refl = 6000\n", 15, 50000,
       "! Max_Patterns = 65536, Max_Points = 2000000, Max_Refl = 6000 (curvane.set, lines 3 to 5) needs "},
      {"Max_Patterns = 0\nMax_Points = 100\nMax_Refl = 6000\n", 15, 100,
       "! Max_Patterns = 0 (curvane.set, line 3) is no dimension: the default 15 is used !"},
      {"Max_Patterns = 4\nMax_Points = -2147483648\nMax_Refl = 6000\n", 4, 50000,
       "! Max_Points = -2147483648 (curvane.set, line 4) is no dimension: the default 50000 is used !"},
      {"Max_Patterns = 4\nMax_Points = *****    ! max. number of data points\nMax_Refl = 6000\n", 4, 50000,
       "! Max_Points = ***** (curvane.set, line 4) does not read as a number: the default 50000 is used !"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    write("curvane.set", std::string("! dimensions\n[DIMENSIONS OF ARRAYS]\n") + c.values);
    curvane_file_setup = "curvane.set";
    get_dimensions_arrays();
    EXPECT_EQ(MaxCourbes, c.courbes) << c.values;
    EXPECT_EQ(MaxPoints, c.points) << c.values;
    ASSERT_EQ(boxes.size(), 1u) << c.values;
    // Only the start is compared, because the amounts of memory that follow depend on the machine.
    EXPECT_EQ(boxes[0].text.substr(0, std::string(c.box).size()), c.box);
    // Both defaults together occur only in the two memory rows; the row with 0 patterns keeps its
    // 100 points.
    if (c.courbes == 15 && c.points == 50000) {
      EXPECT_NE(boxes[0].text.find(" MB of memory, more than the "), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("the default dimensions (15 patterns of 50000 points) are used !"),
                std::string::npos)
          << boxes[0].text;
    }
    allocate_arrays();
    EXPECT_EQ(X.cols(), MaxCourbes);
  }
}

TEST_F(CurvaneDimensions, ArraysTakeTheSizesAndAreRebuiltAtNewOnes) {
  MaxCourbes = 3;
  MaxPoints = 40;
  allocate_arrays();
  allocate_tmp_arrays();
  EXPECT_EQ(X.rows(), 40);
  EXPECT_EQ(X.cols(), 3);
  EXPECT_EQ(Y(40, 3), 0.0f);
  EXPECT_EQ(data_file.size(), 3);
  EXPECT_EQ(H_ref.size(), 10);
  EXPECT_EQ(PKR_pattern.size(), 5) << "the five fit-result curves whatever the slots";
  // A mark in the old array: reading 0 here after the next allocation proves that the array was
  // rebuilt and cleared, without a deallocate_arrays call in between.
  X(1, 1) = 5.0f;
  MaxCourbes = 4;
  allocate_arrays();
  EXPECT_EQ(X.cols(), 4);
  EXPECT_EQ(X(1, 1), 0.0f);
  // allocate_arrays leaves the work arrays alone, so tmp_X keeps the 40 points of its own
  // allocation.
  EXPECT_EQ(tmp_X.size(), 40);
  deallocate_arrays();
  EXPECT_FALSE(X.allocated());
  EXPECT_TRUE(tmp_X.allocated()) << "the work arrays stay";
}

TEST_F(CurvaneDimensions, ADimensionThatCannotBeHadStopsWithTheArraysName) {
  // Setting the globals directly bypasses the checks made when a settings file is read, so the
  // allocation itself has to fail: at no patterns for the first pair, at 15 x 2000000000 = 3e10
  // cells for the second.
  for (const auto& [courbes, points, name] :
       {std::tuple{0, 100, "data_file_features"}, std::tuple{15, 2000000000, "X"}}) {
    MaxCourbes = courbes;
    MaxPoints = points;
    boxes.clear();
    EXPECT_THROW(allocate_arrays(), rt::ProgramStopped);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("! Problem to allocate memory for \"") + name +
                                 "\" array: Program will be stop!");
    EXPECT_EQ(boxes[0].caption, "Curvane message: memory allocation: ");
    // After the stop data_file is not left allocated, whichever array failed.
    EXPECT_FALSE(data_file.allocated());
  }
}

}  // namespace
