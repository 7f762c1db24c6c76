// Damaged numors: every instrument's numor of our making, cut, with lines
// lost, doubled or overwritten, with counts made huge or negative and with
// bytes changed, read by the loader, header only and whole, and added into
// a pattern. Each read either succeeds or sets the error state with a
// message; none crashes or runs away (the suite runs these cases under the
// address and undefined-behaviour sanitizers too).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/files.h"

namespace {

namespace nd = klvr_numor_data;
namespace nt = klvr_numor_test;

// A small generator of our own, so that the cases are the same on every run.
struct Stream {
  std::uint64_t s;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 11);
  }
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0; }
};

std::vector<std::string> damaged(std::vector<std::string> lines, Stream& r) {
  const int n = static_cast<int>(lines.size());
  if (n == 0) return lines;
  const int l = r.below(n);
  static const char* const fields[] = {"99999999", "-9999999",   "       0",   "  NaN   ", "1.0E+38 ",
                                       "      -1", "RRRRRRRRRR", "IIIIIIIIII", "        "};
  switch (r.below(7)) {
    case 0: lines.resize(static_cast<std::size_t>(l)); break;
    case 1: lines.erase(lines.begin() + l); break;
    case 2: {
      const std::string copy = lines[static_cast<std::size_t>(r.below(n))];
      lines.insert(lines.begin() + l, copy);
      break;
    }
    case 3: {
      std::string& s = lines[static_cast<std::size_t>(l)];
      const std::string f = fields[r.below(9)];
      const int at = 8 * r.below(10);
      if (s.size() < static_cast<std::size_t>(at) + f.size()) s.resize(static_cast<std::size_t>(at) + f.size(), ' ');
      s.replace(static_cast<std::size_t>(at), f.size(), f);
      break;
    }
    case 4: {
      std::string& s = lines[static_cast<std::size_t>(l)];
      if (!s.empty())
        s[static_cast<std::size_t>(r.below(static_cast<int>(s.size())))] = static_cast<char>(r.below(256));
      break;
    }
    case 5: lines[static_cast<std::size_t>(l)] = std::string(static_cast<std::size_t>(r.below(200)), 'x'); break;
    default:
      // A count line doubled in size.
      lines[static_cast<std::size_t>(l)] = "  160000       0" + lines[static_cast<std::size_t>(l)];
      break;
  }
  return lines;
}

// Findings of the damaged reads, kept as cases: a count line of text lines
// far beyond the numor's end (no table is made for them).
TEST(NumorDataDamaged, CountsBeyondTheNumor) {
  struct Case {
    std::string instrument;
    nt::Numor_Writer numor;
    int line;
    std::string count_line;
  } cases[] = {
      {"VK3", nt::vk3_numor(1234, 3, 150.0f, 0.05f, [](int c, int k) { return c + k; }), 8, "      1699999999"},
      {"VK3", nt::vk3_numor(1234, 3, 150.0f, 0.05f, [](int c, int k) { return c + k; }), 0, "99999999       1"},
      {"TZ5", nt::tz5_numor(), 0, "99999999       1"},
  };
  for (auto& c : cases) {
    int l = c.line;
    if (l == 0) {
      // The count line of the last block.
      for (int k = static_cast<int>(c.numor.lines.size()) - 1; k >= 0; --k)
        if (nd::block_type(rt::ftext(80, c.numor.lines[static_cast<std::size_t>(k)])) != 0) {
          l = k + 2;
          break;
        }
    }
    c.numor.lines[static_cast<std::size_t>(l - 1)] = c.count_line;
    c.numor.save("beyond_numor");
    nd::Numor_Powder_Type num;
    nd::load_powder_numor("beyond_numor", c.instrument, num);
    EXPECT_TRUE(nd::err_numor_data) << c.count_line;
    EXPECT_NE(nd::err_numor_data_where.find("beyond_numor  line:"), std::string::npos) << nd::err_numor_data_where;
  }
}

TEST(NumorDataDamaged, ReadersAndAddersRefuseOrRead) {
  const auto flat = [](int c, int k) { return 10 * c + k; };
  struct Source {
    std::string instrument;
    nt::Numor_Writer numor;
  } sources[] = {
      {"RX6", nt::rx6_numor()},
      {"VK3", nt::vk3_numor(1234, 3, 150.0f, 0.05f, flat)},
      {"QM7", nt::qm7_numor(102576, false)},
      {"QM7", nt::qm7_numor(102577, true)},
      {"TZ5", nt::tz5_numor()},
      {"U7", nt::u7_numor(4321, 5000.0f, 10.0f, flat)},
  };
  Stream r{0x9e3779b97f4a7c15ull};
  int refused = 0, read = 0;
  for (const auto& src : sources) {
    for (int round = 0; round < 150; ++round) {
      nt::Numor_Writer w;
      w.lines = src.numor.lines;
      for (int k = 0, m = 1 + r.below(3); k < m; ++k) w.lines = damaged(w.lines, r);
      w.save("damaged_numor");
      for (bool only : {true, false}) {
        std::vector<nd::Numor_Powder_Type> list(1);
        nd::load_powder_numor("damaged_numor", src.instrument, list[0], only);
        ASSERT_FALSE(nd::header_only);
        if (nd::err_numor_data) {
          ++refused;
          EXPECT_GT(rt::len_trim(nd::err_numor_data_mess), 0) << src.instrument << " " << round;
          continue;
        }
        ++read;
        const bool on[] = {true};
        nd::Diffraction_Pattern pat;
        nd::numors_to_pattern(rt::View1<const nd::Numor_Powder_Type>(list.data(), 1), 1, rt::View1<const bool>(on, 1),
                              pat);
        if (!nd::err_numor_data && pat.npts > 0) {
          EXPECT_LE(pat.xmin, pat.xmax) << src.instrument << " " << round;
        }
      }
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_GT(read, 100);
}

// The single-crystal readers and the keyed RX6 reader on damaged numors;
// what reads is listed and laid out as images.
TEST(NumorDataDamaged, SxtalAndKeyedReadersRefuseOrRead) {
  const auto fixture = [](const char* name) {
    return klvr_test::read_lines(klvr_test::source_path(std::string("tests/library/raw_data/data/") + name));
  };
  struct Source {
    std::string instrument;
    std::vector<std::string> lines;
  } sources[] = {{"J2", fixture("j2.numor")},
                 {"ZP4", fixture("zp4_area.numor")},
                 {"YN2", fixture("yn2.numor")},
                 {"XL9", fixture("xl9.numor")},
                 {"KEYED", fixture("rx6_keyed_170.numor")}};
  nd::load_default_diffractometer();
  nd::current_instrument.horiz_pxel = 3;
  nd::current_instrument.vert_pxel = 2;
  const int32_t frames[] = {3, 1, 2};
  ASSERT_EQ(rt::open_unit(79, "listings.txt", {.status = rt::OpenStatus::replace, .action = rt::OpenAction::write}), 0);
  Stream r{0x2545f4914f6cdd1dull};
  int refused = 0, read = 0;
  for (const auto& src : sources) {
    for (int round = 0; round < 150; ++round) {
      std::vector<std::string> lines = src.lines;
      for (int k = 0, m = 1 + r.below(3); k < m; ++k) lines = damaged(lines, r);
      // A new name each time: the XL9 reader keeps its file open.
      const std::string name = "damaged_" + src.instrument + std::to_string(round);
      std::string text;
      for (const auto& l : lines) text += l + "\n";
      klvr_test::write_file(name, text);
      if (src.instrument == "KEYED") {
        nd::Numor_Keyed_Type num;
        nd::read_numor_rx6_keyed(name, num);
        if (nd::err_numor_data) ++refused;
        else
          ++read;
        nd::list_keyed_numor(num, 79);
        continue;
      }
      nd::Numor_Sxtal_Type num;
      for (int pass = 0; pass < 3; ++pass) {
        nd::load_sxtal_numor(name, src.instrument, num, pass == 0,
                             pass == 2 ? std::optional(rt::View1<const int32_t>(frames, 3)) : std::nullopt);
        ASSERT_FALSE(nd::header_only);
        if (nd::err_numor_data) {
          ++refused;
          EXPECT_GT(rt::len_trim(nd::err_numor_data_mess), 0) << src.instrument << " " << round;
          continue;
        }
        ++read;
        nd::list_sxtal_numor_full(num, 79);
        rt::Array2<float> image;
        nd::numor_frame_image(1, 4, num, image, true);
      }
      const int unit = rt::unit_of_file(name);
      if (unit > 0) rt::close_unit(unit);
    }
  }
  rt::close_unit(79);
  EXPECT_GT(refused, 100);
  EXPECT_GT(read, 100);
}

}  // namespace
