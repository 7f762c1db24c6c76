// Lines of a file held in memory and the module's error state.
#include <gtest/gtest.h>

#include <string>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace sf = klvr_structure_files;

TEST(StructureFilesLines, ReadFileLines) {
  // The third line is 300 characters long, more than the 256 a stored line holds.
  klvr_test::write_file("three.txt", "first line\n  second\n" + std::string(300, 'y') + "\n");
  sf::File_Lines_Type fl;
  sf::init_err_structure_files();
  rt::set_error(sf::structure_files_error, sf::structure_files_message, "an earlier failure");
  // The blanks after the name are not part of it; the file is still found.
  sf::read_file_lines("three.txt  ", fl);
  EXPECT_TRUE(sf::structure_files_error);  // not cleared by the read
  ASSERT_EQ(fl.n_lines, 3);
  ASSERT_EQ(fl.lines.size(), 3);
  // Stored lines are padded with blanks to 256 characters, so a comparison needs the full width.
  EXPECT_EQ(fl.lines(1), rt::ftext(256, "first line"));
  EXPECT_EQ(fl.lines(2), rt::ftext(256, "  second"));
  EXPECT_EQ(fl.lines(3), std::string(256, 'y'));

  sf::init_err_structure_files();
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(sf::structure_files_message, std::string(150, ' '));

  // A second read replaces what the record held.
  klvr_test::write_file("one.txt", "only\n");
  sf::read_file_lines("one.txt", fl);
  ASSERT_EQ(fl.n_lines, 1);
  // The array shrinks from 3 elements to 1, so its size agrees with n_lines after reuse.
  EXPECT_EQ(fl.lines.size(), 1);
}

TEST(StructureFilesLines, MissingOrEmptyFile) {
  klvr_test::write_file("empty.txt", "");
  for (const char* name : {"empty.txt", "missing.txt"}) {
    sf::File_Lines_Type fl;
    // The record starts with two lines in it, to show that a failed read releases old contents and
    // does not leave them for the caller.
    fl.lines.resize(2, std::string(256, 'q'));
    fl.n_lines = 2;
    sf::init_err_structure_files();
    sf::read_file_lines(name, fl);
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(rt::trim(sf::structure_files_message), "The file " + std::string(name) + " contains nothing");
    EXPECT_EQ(fl.n_lines, 0);
    EXPECT_FALSE(fl.lines.allocated());
  }
}
