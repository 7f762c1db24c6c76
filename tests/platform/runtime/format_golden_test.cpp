// Formatted and list-directed transfers compared with the golden tables
// made by tests/platform/runtime/golden/make_golden.py.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "tests/support/files.h"

namespace {

std::string golden_path(const char* name) {
  return klvr_test::source_path(std::string("tests/platform/runtime/golden/") + name).string();
}

// Keeps empty fields: "a\t\tb" gives "a", "" and "b", and an empty line gives one empty field. The
// tests count columns by position, so no field may be dropped.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (;;) {
    const std::size_t e = line.find('\t', b);
    out.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return out;
}

std::string unescape(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      r.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
    } else {
      r.push_back(s[i]);
    }
  }
  return r;
}

// "..." -> its unescaped contents.
std::string quoted(const std::string& s) {
  EXPECT_GE(s.size(), 2u);
  EXPECT_EQ(s.front(), '"');
  EXPECT_EQ(s.back(), '"');
  return unescape(s.substr(1, s.size() - 2));
}

// The newlines separate records and do not end them: "a\n" gives "a" and an empty record, and an
// empty text gives one empty record.
std::vector<std::string> split_records(const std::string& s) {
  std::vector<std::string> r;
  std::size_t b = 0;
  for (;;) {
    const std::size_t e = s.find('\n', b);
    r.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return r;
}

// The tables hold reals as the hex digits of their bits, so no decimal conversion can disturb a
// value: "3f800000" gives 1.0f.
float f32(const std::string& hex) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
}
double f64(const std::string& hex) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16)));
}
// The inverse of f32 and f64, overloaded on the type so that a float yields 32 bits and a double
// 64.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct Lines {
  std::vector<std::pair<int, std::string>> rows;  // line number, text
};
Lines read_table(const char* name) {
  Lines t;
  // ASSERT needs a function returning void, so a missing table is only recorded here; the row
  // count asserted by each test is what stops it.
  EXPECT_TRUE(std::filesystem::exists(golden_path(name))) << "missing " << golden_path(name);
  int n = 0;
  for (const std::string& line : klvr_test::read_lines(golden_path(name))) {
    // Counted before comments and blank lines are skipped, so that a reported number is the line's
    // place in the table file.
    ++n;
    if (line.empty() || line[0] == '#') continue;
    t.rows.emplace_back(n, line);
  }
  return t;
}

TEST(FormatGolden, Output) {
  const Lines t = read_table("format_output.tsv");
  // Without a minimum, an empty or truncated table would pass with nothing compared.
  ASSERT_GT(t.rows.size(), 100u);
  int failures = 0;
  for (const auto& [n, line] : t.rows) {
    // Columns: the format, the quoted expected text, then one item each.
    const std::vector<std::string> c = split_tabs(line);
    ASSERT_GE(c.size(), 2u) << "line " << n;
    const std::string& fmt = c[0];
    const std::string expected = quoted(c[1]);
    std::deque<std::string> texts;  // storage the items' views refer to
    rt::OutList items;
    for (std::size_t i = 2; i < c.size(); ++i) {
      const std::string& it = c[i];
      // The kind ends at a space or at an opening quote, so both `i4 12` and `a"xy"` split
      // properly. The space is dropped from the value, but the quote stays because quoted() needs
      // it.
      const std::string kind = it.substr(0, it.find_first_of(" \""));
      const std::string v = it.substr(kind.size() + (it[kind.size()] == ' ' ? 1 : 0));
      if (kind == "i4") items.add(static_cast<std::int32_t>(std::stol(v)));
      else if (kind == "i8")
        items.add(static_cast<std::int64_t>(std::stoll(v)));
      else if (kind == "r4")
        items.add(f32(v));
      else if (kind == "r8")
        items.add(f64(v));
      else if (kind == "c4")
        items.add(std::complex<float>(f32(v.substr(0, 8)), f32(v.substr(9))));
      else if (kind == "c8")
        items.add(std::complex<double>(f64(v.substr(0, 16)), f64(v.substr(17))));
      else if (kind == "l")
        items.add(v == "T");
      else if (kind == "a")
        items.add(std::string_view(texts.emplace_back(quoted(v))));
      else
        FAIL() << "line " << n << ": unknown item " << it;
    }
    std::string got;
    // A format of "*" selects list-directed output, which returns its text in one piece; other
    // formats yield separate records that are joined below.
    if (fmt == "*") {
      got = rt::list_text(items);
    } else {
      std::vector<std::string> recs;
      const int st = rt::format_records(fmt, items, recs);
      EXPECT_EQ(st, 0) << "line " << n << ": " << fmt;
      // Newlines go between records and not after the last, so {" 1", " 2"} becomes " 1\n 2", the
      // form the unescaped column has.
      for (std::size_t i = 0; i < recs.size(); ++i) got += (i ? "\n" : "") + recs[i];
    }
    if (got != expected) {
      ++failures;
      // Not fatal, so one run reports each differing row.
      ADD_FAILURE() << "line " << n << ": " << line << "\n  got      \"" << got << "\"\n  expected \"" << expected
                    << "\"";
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatGolden, Input) {
  const Lines t = read_table("format_input.tsv");
  ASSERT_GT(t.rows.size(), 100u);
  int failures = 0;
  for (const auto& [n, line] : t.rows) {
    const std::vector<std::string> c = split_tabs(line);
    ASSERT_GE(c.size(), 3u) << "line " << n;
    const std::string& fmt = c[0];
    std::vector<std::string> records;
    // "-" means no records at all, which differs from "": that gives one empty record, padded to a
    // single blank because the width starts at 1.
    if (c[1] != "-") records = split_records(quoted(c[1]));
    // The internal file of the generator has records of one length.
    std::size_t width = 1;
    for (const auto& r : records) width = std::max(width, r.size());
    // Records "1 2" and "3" are both read at width 3, the second as "3" and two blanks.
    for (auto& r : records) r.resize(width, ' ');
    const std::string& status = c[2];

    // Targets with the generator's starting values.
    std::deque<std::int32_t> i4;
    // Deques, because adding at the end leaves earlier elements where they are, and both items and
    // want hold pointers to them. A vector could move its elements, and std::vector<bool> has no
    // bool to point at.
    std::deque<std::int64_t> i8;
    std::deque<float> r4;
    std::deque<double> r8;
    std::deque<std::complex<float>> c4;
    std::deque<std::complex<double>> c8;
    std::deque<bool> lg;
    std::deque<std::string> tx;
    rt::InList items;
    struct Want {
      std::string kind, value;
      // Points into one of the deques above; kind tells which type to cast it back to.
      void* p;
    };
    std::vector<Want> want;
    for (std::size_t i = 3; i < c.size(); ++i) {
      const std::string& it = c[i];
      const std::size_t sp = it.find(' ');
      const std::string kind = it.substr(0, sp);
      // Only the first space splits, so a complex value keeps both of its hex parts, separated by
      // a space.
      const std::string value = it.substr(sp + 1);
      void* p = nullptr;
      if (kind == "i4") {
        // A target the read leaves alone still holds 7777, so the comparison can tell it from one
        // set to zero.
        p = &i4.emplace_back(7777);
        items.add(static_cast<std::int32_t*>(p));
      } else if (kind == "i8") {
        p = &i8.emplace_back(7777);
        items.add(static_cast<std::int64_t*>(p));
      } else if (kind == "r4") {
        p = &r4.emplace_back(7.0f);
        items.add(static_cast<float*>(p));
      } else if (kind == "r8") {
        p = &r8.emplace_back(7.0);
        items.add(static_cast<double*>(p));
      } else if (kind == "c4") {
        p = &c4.emplace_back(7.0f, 7.0f);
        items.add(static_cast<std::complex<float>*>(p));
      } else if (kind == "c8") {
        p = &c8.emplace_back(7.0, 7.0);
        items.add(static_cast<std::complex<double>*>(p));
      } else if (kind == "l") {
        p = &lg.emplace_back(false);
        items.add(static_cast<bool*>(p));
      } else if (kind[0] == 'a') {
        // The number after "a" is the length: a4 starts as "zzzz".
        p = &tx.emplace_back(std::string(std::stoul(kind.substr(1)), 'z'));
        items.add(static_cast<std::string*>(p));
      } else {
        FAIL() << "line " << n << ": unknown target " << it;
      }
      want.push_back({kind, value, p});
    }
    // One record is a scalar internal file in the generator, several an array.
    int st;
    // No records ("-") also takes the array form, as an empty list.
    if (records.size() == 1)
      st = fmt == "*" ? rt::list_read(records[0], items) : rt::read_formatted(records[0], fmt, items);
    else
      st = fmt == "*" ? rt::list_read(records, items) : rt::read_formatted(records, fmt, items);
    // Only the sign of the status counts: negative is an end condition, positive an error. The
    // table does not fix the error number.
    const std::string got_status = st == 0 ? "0" : st < 0 ? "eof" : "err";
    std::ostringstream bad;
    if (got_status != status) bad << " status " << got_status << " (" << st << ")";
    // After a failed read the targets are not compared; the status alone decides the row.
    if (status == "0" && got_status == "0") {
      for (std::size_t k = 0; k < want.size(); ++k) {
        const Want& w = want[k];
        std::ostringstream got;
        if (w.kind == "i4") got << *static_cast<std::int32_t*>(w.p);
        else if (w.kind == "i8")
          got << *static_cast<std::int64_t*>(w.p);
        else if (w.kind == "r4")
          got << std::hex << std::setw(8) << std::setfill('0') << bits(*static_cast<float*>(w.p));
        else if (w.kind == "r8")
          got << std::hex << std::setw(16) << std::setfill('0') << bits(*static_cast<double*>(w.p));
        else if (w.kind == "c4") {
          const auto z = *static_cast<std::complex<float>*>(w.p);
          // setw applies to the next output only and is repeated for each part, while hex and the
          // fill character persist. Comparing bits also tells -0.0 (80000000) from 0.0.
          got << std::hex << std::setfill('0') << std::setw(8) << bits(z.real()) << ' ' << std::setw(8)
              << bits(z.imag());
        } else if (w.kind == "c8") {
          const auto z = *static_cast<std::complex<double>*>(w.p);
          got << std::hex << std::setfill('0') << std::setw(16) << bits(z.real()) << ' ' << std::setw(16)
              << bits(z.imag());
        } else if (w.kind == "l")
          got << (*static_cast<bool*>(w.p) ? 'T' : 'F');
        else
          got << '"' << *static_cast<std::string*>(w.p) << '"';
        std::string expect = w.value;
        // Unescaped and quoted again, to match the raw text in quotes that got holds.
        if (w.kind[0] == 'a') expect = '"' + quoted(w.value) + '"';
        // Any NaN matches any NaN.
        if (w.kind == "r4" && std::isnan(f32(expect)) && std::isnan(*static_cast<float*>(w.p))) continue;
        // Must come before the text comparison, where NaNs with different bits, such as
        // 7ff8000000000000 and fff8000000000000, would count as a mismatch.
        if (w.kind == "r8" && std::isnan(f64(expect)) && std::isnan(*static_cast<double*>(w.p))) continue;
        if (got.str() != expect) bad << " target " << k + 1 << " got " << got.str() << " expected " << expect;
      }
    }
    // Status and target mismatches of a row are gathered into one failure.
    if (!bad.str().empty()) {
      ++failures;
      ADD_FAILURE() << "line " << n << ": " << line << "\n " << bad.str();
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
