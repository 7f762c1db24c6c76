// Small profile files of the refinement program's layouts, written in
// their fixed columns from the layouts' descriptions: the compact layout,
// the tab-separated +3 and -3, the IGOR text and the single-crystal list.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace curvane_results_test {

// Builds the texts of small profile files in memory, so that one set of points and marks can be
// read back through several layouts. A test fills a Profile, and compact, tab_plus, tab_minus or
// igor turns it into a complete file as one string. The two TAB-separated writers share the head
// and the point rows and differ in where the reflections go. Numbers pass through printf formats
// of fixed width, and a value too wide for its field would shift the columns after it.
inline std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
// The format must hold one lld conversion, since the value is passed as long long; int arguments
// widen on the call.
inline std::string fmti(const char* f, long long v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// Phases count from 1. The wave comes last with a default, so a list of five values gives a mark
// of wave 1.
struct Mark {
  float x;
  int phase, h, k, l;
  int wave = 1;
};

// The packed code of a reflection: phases 9 to 16 negative.
inline long long packed(const Mark& m) {
  // Adding 128 makes indices from -128 to 127 fit one base-256 digit each. Phase 1, wave 1 and (1
  // 1 1) give 8454144 + 33024 + 129 + 16777216 = 25264513, and 159482241 once the phase is added.
  const long long a = (m.h + 128) * 65536LL + (m.k + 128) * 256LL + (m.l + 128) + m.wave * 16777216LL;
  // Phase 9 has the magnitude of phase 1, phase 10 that of phase 2, so the sign alone separates
  // them.
  return m.phase <= 8 ? m.phase * 134217728LL + a : (8 - m.phase) * 134217728LL - a;
}

// calc must be as long as obs: npts counts obs, and the writers index both with it.
struct Profile {
  std::string title = "Fixture profile";
  int nph = 1;
  float start = 10.0f, step = 0.5f;
  std::vector<float> obs, calc;
  std::vector<Mark> marks;
  std::vector<std::pair<float, float>> excluded;
  float lambda = 1.5406f, glb1 = 0.0f, glb8 = 0.0f, glb9 = 0.0f;
  int space = -1;  // -1: seven fields on line 2
  int npts() const { return static_cast<int>(obs.size()); }
  // A phase without marks keeps its zero. A mark's phase must lie in 1 to nph, or the index leaves
  // the vector.
  std::vector<int> counts() const {
    std::vector<int> c(static_cast<std::size_t>(nph), 0);
    for (const Mark& m : marks) ++c[static_cast<std::size_t>(m.phase - 1)];
    return c;
  }
};

// n points of a peak on a flat background.
inline Profile peak_profile(int n) {
  Profile p;
  for (int i = 0; i < n; ++i) {
    // With n = 9 the peak is at i = 4: 100 + 500 + 1 = 601.
    const float y = 100.0f + (i == n / 2 ? 500.0f : 0.0f) + static_cast<float>(i % 3);
    p.obs.push_back(y);
    p.calc.push_back(y - 1.5f);
  }
  return p;
}

inline std::string compact(const Profile& p) {
  std::string s = p.title + "\n3111   1.0000   0.0000\n";
  // The last abscissa, not one past it: nine points from 10 by 0.5 end at 14.
  const float end = p.start + p.step * static_cast<float>(p.npts() - 1);
  s += fmt("%8.3f", end) + fmt("%8.3f", p.start) + fmt("%8.5f", p.step) + "       8       0\n";
  s += fmti("%3lld", p.nph) + fmti("%7lld", p.npts());
  for (float v : {p.lambda, p.lambda, p.glb1, p.glb8, p.glb9}) s += fmt("%10.5f", v);
  s += "\n";
  const std::vector<int> c = p.counts();
  // Ten phases take two lines: eight counts and eight zeros, then two counts and two zeros.
  for (int part = 0; part < (p.nph > 8 ? 2 : 1); ++part) {
    const int from = part * 8, to = part == 0 ? std::min(p.nph, 8) : p.nph;
    for (int k = from; k < to; ++k) s += fmti("%5lld", c[static_cast<std::size_t>(k)]);
    for (int k = from; k < to; ++k) s += fmti("%5lld", 0);
    s += "\n";
  }
  // Breaks the line after per fields and after the last one, so nine values at 8 a line take two
  // lines. An empty list adds no line.
  const auto rows = [&s](const std::vector<std::string>& f, int per) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      s += f[i];
      if ((i + 1) % static_cast<std::size_t>(per) == 0 || i + 1 == f.size()) s += "\n";
    }
  };
  std::vector<std::string> f;
  for (float v : p.obs) f.push_back(fmt("%7.2f", v) + " ");
  rows(f, 8);
  f.clear();
  for (float v : p.calc) f.push_back(fmt("%7.2f", v) + " ");
  rows(f, 8);
  f.clear();
  for (const Mark& m : p.marks) f.push_back(fmti("%10lld", packed(m)));
  rows(f, 8);
  f.clear();
  for (const Mark& m : p.marks) f.push_back(fmt("%8.3f", m.x));
  rows(f, 10);
  s += fmti("%8lld", static_cast<long long>(p.excluded.size())) + "\n";
  for (auto [lo, hi] : p.excluded) s += fmt("%8.2f", lo) + fmt("%8.2f", hi) + "\n";
  return s;
}

// The reader tells the two layouts apart by the length of this line, TABs included, so its text
// must keep exactly 46 characters.
inline const std::string head_46 = " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK";
inline const std::string head_52 = " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK";

inline std::string tab_head(const Profile& p) {
  std::string s = p.title + "\n" + fmti("%3lld", p.nph) + fmti("%7lld", p.npts());
  for (float v : {p.lambda, p.lambda, p.glb1, p.glb8, p.glb9}) s += fmt("%12.5f", v);
  if (p.space >= 0) s += fmti("%5lld", p.space);
  s += "\n";
  for (int c : p.counts()) s += fmti("%6lld", c);
  for (int k = 0; k < p.nph; ++k) s += fmti("%6lld", 0);
  s += fmti("%6lld", static_cast<long long>(p.excluded.size())) + "\n";
  for (auto [lo, hi] : p.excluded) s += fmt("%14.5f", lo) + fmt("%14.5f", hi) + "\n";
  return s;
}

// Ends without a newline so that tab_minus can put a reflection on the same line.
inline std::string point_row(const Profile& p, int i) {
  const float x = p.start + p.step * static_cast<float>(i);
  std::string s = fmt("%12.4f", x);
  for (float v : {p.obs[i], p.calc[i], p.obs[i] - p.calc[i], 50.0f}) s += "\t" + fmt("%8.2f", v);
  return s;
}
inline long long tick(const Mark& m) { return (1 - m.phase) * 30LL; }
inline std::string index_fields(const Mark& m) {
  return "\t(" + fmti("%3lld", m.h) + fmti("%3lld", m.k) + fmti("%3lld", m.l) + ")\t  0" + fmti("%3lld", m.wave);
}

inline std::string tab_plus(const Profile& p) {
  std::string s = tab_head(p) + head_46 + "\n";
  for (int i = 0; i < p.npts(); ++i) s += point_row(p, i) + "\n";
  const std::string blanks = "\t        ";
  for (const Mark& m : p.marks)
    s += fmt("%12.4f", m.x) + blanks + blanks + blanks + blanks + "\t" + fmti("%8lld", tick(m)) + index_fields(m) + "\n";
  return s;
}

inline std::string tab_minus(const Profile& p) {
  std::string s = tab_head(p) + head_52 + "\n";
  for (int i = 0; i < p.npts(); ++i) {
    s += point_row(p, i);
    // Reflection i shares the line of point i, so marks beyond the number of points are not
    // written.
    if (i < static_cast<int>(p.marks.size())) {
      const Mark& m = p.marks[static_cast<std::size_t>(i)];
      // The first 16 characters hold the indices and the zero after them; the wave number is left
      // off.
      s += "\t" + fmt("%12.4f", m.x) + "\t" + fmti("%8lld", tick(m)) + index_fields(m).substr(0, 16);
    }
    s += "\n";
  }
  return s;
}

inline std::string igor(const Profile& p, bool with_x_line = true) {
  std::string s = "IGOR\nWAVES     TwoTheta,       Iobs,   Icalc,  Diff\nBEGIN\n";
  for (int i = 0; i < p.npts(); ++i)
    s += fmt("%12.3f", p.start + p.step * static_cast<float>(i)) + fmt("%12.2f", p.obs[i]) +
         fmt("%12.2f", p.calc[i]) + fmt("%12.2f", p.obs[i] - p.calc[i]) + "\n";
  s += "END\n";
  // A phase without marks still gets its empty block, and nph = 0 gives none.
  for (int k = 1; k <= p.nph; ++k) {
    s += "WAVES     Phase" + std::to_string(k) + ", tik" + std::to_string(k) + "\nBEGIN\n";
    for (const Mark& m : p.marks)
      if (m.phase == k) s += fmt("%12.3f", m.x) + "        -40\n";
    s += "END\n";
  }
  for (std::size_t e = 0; e < p.excluded.size(); ++e)
    s += "WAVES Excrg" + std::to_string(e + 1) + ", excl1\nBEGIN\n" + fmt("%12.2f", p.excluded[e].first) +
         "        -10\n" + fmt("%12.2f", p.excluded[e].second) + "        -10\nEND\n";
  if (with_x_line) s += "X Silent 1\nX Display Iobs, Icalc, Diff vs TwoTheta\n";
  return s;
}

}  // namespace curvane_results_test
