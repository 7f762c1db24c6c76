// Numor files of the tests' own making, in the block layout of the
// facility: header lines of ten equal capitals, count lines of 8-column
// integer fields, reals five a line in 16 columns (always with a point),
// integers ten a line in 8 columns (I) or eight in 10 columns (J), text and
// A blocks with their character counts. The builders give each instrument's
// numor with known header values; tests damage them by hand.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace klvr_numor_test {

namespace nd = klvr_numor_data;

inline std::string message() { return std::string(rt::trim(nd::err_numor_data_mess)); }

struct Numor_Writer {
  std::vector<std::string> lines;

  void header(char c) { lines.push_back(std::string(10, c) + std::string(70, c == 'V' ? ' ' : ' ')); }
  void counts(std::vector<int> c) {
    std::string s;
    char buf[32];
    for (int v : c) {
      std::snprintf(buf, sizeof buf, "%8d", v);
      s += buf;
    }
    lines.push_back(s);
  }
  void texts(const std::vector<std::string>& t) {
    for (const auto& x : t) lines.push_back(x);
  }
  void r(int numor, int third = 0, std::vector<std::string> t = {"  numor text"}) {
    header('R');
    counts({numor, static_cast<int>(t.size()), third});
    texts(t);
  }
  // Character data cut into lines of 80 (the last padded).
  void a(const std::string& chars, std::vector<std::string> t = {}) {
    header('A');
    counts({static_cast<int>(chars.size()), static_cast<int>(t.size())});
    texts(t);
    for (std::size_t k = 0; k < chars.size(); k += 80) lines.push_back(chars.substr(k, 80));
  }
  void s(std::vector<int> fields = {1, 2, 3, 4, 0, 6}, std::vector<std::string> t = {}) {
    header('S');
    fields.resize(6, 0);
    fields[4] = static_cast<int>(t.size());
    counts(fields);
    texts(t);
  }
  void f(const std::vector<float>& v, std::vector<std::string> t = {"  reals"}) {
    header('F');
    counts({static_cast<int>(v.size()), static_cast<int>(t.size())});
    texts(t);
    std::string l;
    char buf[40];
    for (std::size_t k = 0; k < v.size(); ++k) {
      std::snprintf(buf, sizeof buf, "%16.8E", static_cast<double>(v[k]));
      l += buf;
      if (k % 5 == 4 || k + 1 == v.size()) {
        lines.push_back(l);
        l.clear();
      }
    }
  }
  void ints(char type, const std::vector<int>& v, std::vector<std::string> t) {
    const int k = type == 'I' ? 10 : 8, w = type == 'I' ? 8 : 10;
    header(type);
    counts({static_cast<int>(v.size()), static_cast<int>(t.size())});
    texts(t);
    std::string l;
    char buf[32];
    for (std::size_t j = 0; j < v.size(); ++j) {
      std::snprintf(buf, sizeof buf, "%*d", w, v[j]);
      l += buf;
      if (static_cast<int>(j % static_cast<std::size_t>(k)) == k - 1 || j + 1 == v.size()) {
        lines.push_back(l);
        l.clear();
      }
    }
  }
  void i(const std::vector<int>& v, std::vector<std::string> t = {"  integers"}) { ints('I', v, t); }
  void j(const std::vector<int>& v, std::vector<std::string> t = {"  counts"}) { ints('J', v, t); }
  void v(std::vector<std::string> t) {
    header('V');
    texts(t);
  }
  std::string text() const {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  void save(const std::string& path) const { klvr_test::write_file(path, text()); }
};

// n values with value(k) at place k (1-based).
template <class T, class Fn>
std::vector<T> values(int n, Fn value) {
  std::vector<T> v(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) v[static_cast<std::size_t>(k - 1)] = static_cast<T>(value(k));
  return v;
}

// The first A block: instrument code in 1-4, the header in 5-32.
inline std::string first_a(const std::string& code) { return rt::ftext(4, code) + "HEADER-ONE" + "header two text   "; }

// RX6: 1 2 1 6 0 1 0. Wavelength 2.52 (F#1 4), monitor 4000 and time 60
// (F#5 51, 52), temperatures 1.5 2.5 3.5 and start 10 (F#6 2..5), 1600
// counts 100 + cell (J#1).
inline Numor_Writer rx6_numor(int numor = 654321, int cells = 1600, float start = 10.0f, float lambda = 2.52f,
                              float monitor = 4000.0f) {
  Numor_Writer w;
  w.r(numor);
  w.a(first_a("RX6"));
  w.a(rt::ftext(160, "Title :Ni powder Local contact SAMPLE             :NiO Experimentalist somebody"));
  w.s();
  w.f(values<float>(10, [&](int k) { return k == 4 ? lambda : 0.5f * k; }));
  for (int b = 2; b <= 4; ++b) w.f(values<float>(5, [](int k) { return float(k); }));
  w.f(values<float>(60, [&](int k) { return k == 51 ? monitor : k == 52 ? 60.0f : 0.0f; }));
  w.f(values<float>(5, [&](int k) { return k == 5 ? start : k + 0.5f - 1.0f; }));
  w.j(values<int>(cells, [](int k) { return 100 + k; }));
  return w;
}

// VK3: 1 2 1 1 2 0 0. n_angles 2, n_frames, 25 pixels; frames at scan
// angles start + (k - 1) * step degrees, monitor 1000 * k, time 2 s;
// counts(c, k) = count(c, k).
template <class Fn>
Numor_Writer vk3_numor(int numor, int frames, float start, float step, Fn count, int pixels = 25,
                       std::vector<int> monitors = {}) {
  Numor_Writer w;
  w.r(numor);
  w.a(first_a("VK3"));
  w.a("a VK3 test numor");
  w.s();
  w.i(values<int>(31, [&](int k) { return k == 4 ? 3 : k == 5 ? 2 : k == 7 ? frames : k == 24 ? pixels : 0; }));
  w.f(values<float>(50, [](int k) { return k == 18 ? 2.4f : k >= 46 ? float(k - 45) : 0.0f; }));
  std::vector<int> data;
  for (int k = 1; k <= frames; ++k) {
    const int mon = monitors.empty() ? 1000 * k : monitors[static_cast<std::size_t>(k - 1)];
    data.push_back(mon);
    data.push_back(2000);
    data.push_back(static_cast<int>(std::lround((start + float(k - 1) * step) * 1000.0f)));
    data.push_back(7);
    for (int c = 1; c <= pixels; ++c) data.push_back(static_cast<int>(count(c, k)));
  }
  w.i(data);
  return w;
}

// QM7 one-F (1 2 1 1 2 0 0) or two-F (1 2 1 2 2 0 0): wavelength, start
// 5 degrees, monitor 500, time 30 s, counts 10 * cell.
inline Numor_Writer qm7_numor(int numor, bool two_f, int cells = 100, float lambda = 2.52f, float start = 5.0f) {
  Numor_Writer w;
  w.r(numor);
  w.a(first_a("QM7"));
  w.a("a QM7 test numor");
  w.s();
  if (!two_f) {
    w.i(values<int>(10, [](int k) { return k == 8 ? 88 : 0; }));
    w.f(values<float>(48, [&](int k) { return k == 18 ? lambda : k >= 46 ? float(k) : 0.0f; }));
    std::vector<int> d = {500, 30000, static_cast<int>(std::lround(start * 1000))};
    for (int c = 1; c <= cells; ++c) d.push_back(10 * c);
    w.i(d);
  } else {
    w.i(values<int>(31, [&](int k) {
      return k == 4 ? 4 : k == 5 ? 1 : k == 9 ? 9 : k == 24 ? cells : k >= 25 ? k : 0;
    }));
    w.f(values<float>(50, [&](int k) { return k == 18 ? lambda : k == 7 ? start : k >= 46 ? float(k) : 0.0f; }));
    w.f({30000.0f, 500.0f, 12345.0f, 5000.0f});
    w.i(values<int>(cells, [](int c) { return 10 * c; }));
  }
  return w;
}

// TZ5: frames of n_angles 1 (4 values: time ms, monitor, total, angle
// mdeg) and 10 cells; frame i: time 1000 i ms, monitor 100 i.
inline Numor_Writer tz5_numor(int numor = 1234, int frames = 3, int cells = 10, const std::string& code = "TZ5") {
  Numor_Writer w;
  w.r(numor);
  w.a(first_a(code));
  w.a(rt::ftext(72, "TZ5 scan title") + "omega   ");
  w.s();
  w.i(values<int>(31, [&](int k) {
    return k == 4 ? 3 : k == 5 ? 1 : k == 7 ? frames : k == 9 ? 2 : k == 24 ? cells : k >= 25 ? k : 0;
  }));
  w.f(values<float>(50, [](int k) {
    return k == 18 ? 1.28f : (k >= 36 && k <= 38) ? float(k - 35) : k >= 46 ? float(k) : 0.0f;
  }));
  for (int i = 1; i <= frames; ++i) {
    w.f({1000.0f * i, 100.0f * i, 55.0f, 20000.0f + 500.0f * i});
    w.i(values<int>(cells, [&](int c) { return 1000 * i + c; }));
  }
  return w;
}

// U7: two F blocks and nine banks of 64 cells. Monitor, time 120 s,
// wavelength 2.4, first cell angle; bank b cell c counts count(c, b).
template <class Fn>
Numor_Writer u7_numor(int numor, float monitor, float first_angle, Fn count, int bank9_cells = 64) {
  Numor_Writer w;
  w.r(numor);
  w.a(first_a("u7"));
  w.a(rt::ftext(80, "Title: a U7 numor   Subtitle: none"));
  w.s();
  w.f(values<float>(39, [&](int k) {
    return k == 1    ? monitor
           : k == 2  ? 120.0f
           : k == 5  ? 2.4f
           : k == 11 ? first_angle
           : k == 12 ? 3.0f
           : k >= 31 ? float(k)
                     : 0.0f;
  }));
  w.f({4.0f, 5.0f, 6.0f});
  for (int b = 1; b <= 9; ++b)
    w.i(values<int>(b == 9 ? bank9_cells : 64, [&](int c) { return static_cast<int>(count(c, b)); }));
  return w;
}

// A calibration that changes nothing: positions 0, efficiencies 1, every
// cell in use.
inline nd::Detector_Calibration_Type plain_calibration(int detectors, int cells) {
  nd::Detector_Calibration_Type cal;
  cal.n_detectors = detectors;
  cal.n_cells = cells;
  cal.positions.resize(detectors, 0.0f);
  cal.efficiency.resize(cells, detectors, 1.0f);
  cal.active.resize(cells, detectors, 1);
  return cal;
}

}  // namespace klvr_numor_test
