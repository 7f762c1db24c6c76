// Units bound to a window layer: records reach the writer and come from the
// reader instead of a file, a bound unit counts as connected and takes no
// file, closing unbinds it, and a unit on a file is not taken from it.
#include "platform/runtime/unit_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace {

struct Sink {
  std::vector<std::string> writes;  // each write, with "|" for a record's end
  std::vector<std::string> records{"typed one", "typed two"};
  std::size_t next = 0;
  rt::UnitWriter writer() {
    return [this](std::string_view t, bool end) {
      writes.push_back(std::string(t) + (end ? "|" : ""));
      return 0;
    };
  }
  rt::UnitReader reader() {
    return [this](std::string& r) {
      if (next >= records.size()) return rt::iostat_end;
      r = records[next++];
      return 0;
    };
  }
};

TEST(UnitBinding, RecordsGoToTheLayerAndComeFromIt) {
  Sink sink;
  ASSERT_TRUE(rt::bind_unit(40, sink.writer(), sink.reader()));
  EXPECT_TRUE(rt::unit_bound(40));
  EXPECT_TRUE(rt::unit_connected(40));
  EXPECT_EQ(rt::write_partial(40, "R = "), 0);
  EXPECT_EQ(rt::write_record(40, "0.05"), 0);
  EXPECT_EQ(rt::write_formatted(40, "(a,i3)", rt::OutList("n", std::int32_t{7})), 0);
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"R = ", "0.05|", "n  7|"}));
  std::string r;
  EXPECT_EQ(rt::read_record(40, r), 0);
  EXPECT_EQ(r, "typed one");
  EXPECT_EQ(rt::read_record(40, r), 0);
  EXPECT_EQ(rt::read_record(40, r), rt::iostat_end);
  EXPECT_EQ(rt::open_unit(40, "bound.txt"), rt::ioerr_already_connected);
  EXPECT_FALSE(rt::file_exists("bound.txt"));
  EXPECT_EQ(rt::close_unit(40), 0);
  EXPECT_FALSE(rt::unit_connected(40));
  EXPECT_EQ(rt::write_record(40, "after"), rt::ioerr_unit_not_connected);
}

TEST(UnitBinding, ADirectionWithoutRoutineIsRefused) {
  Sink sink;
  ASSERT_TRUE(rt::bind_unit(41, nullptr, sink.reader()));
  EXPECT_EQ(rt::write_record(41, "x"), rt::ioerr_write_not_allowed);
  ASSERT_TRUE(rt::bind_unit(41, sink.writer()));  // bound again: the new routines
  std::string r;
  EXPECT_EQ(rt::read_record(41, r), rt::ioerr_read_not_allowed);
  EXPECT_EQ(rt::write_record(41, "x"), 0);
  rt::unbind_unit(41);
  EXPECT_FALSE(rt::unit_bound(41));
}

TEST(UnitBinding, AFileKeepsItsUnitAndTheStandardOutputIsSetAside) {
  ASSERT_EQ(rt::open_unit(42, "kept.txt"), 0);
  Sink sink;
  EXPECT_FALSE(rt::bind_unit(42, sink.writer()));
  EXPECT_FALSE(rt::bind_unit(-1, sink.writer()));
  EXPECT_EQ(rt::write_record(42, "on the file"), 0);
  rt::close_unit(42);
  EXPECT_EQ(klvr_test::read_file("kept.txt"), "on the file\n");

  ASSERT_TRUE(rt::bind_unit(6, sink.writer()));
  EXPECT_EQ(rt::write_record(6, "to the window"), 0);
  rt::unbind_unit(6);
  EXPECT_TRUE(rt::unit_connected(6)) << "back on standard output";
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"to the window|"}));
}

}  // namespace
