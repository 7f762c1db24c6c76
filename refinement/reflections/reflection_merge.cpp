// Merging of equivalent single-crystal reflections: the symmetry merge of
// the Fourier reflection file and the merge of a magnetic phase's
// reflections by equal calculated intensity, with their data reduction
// files (.mrg) and unique lists.
//
// Decisions where the merge itself leaves the outcome open:
// - A member with sigma = 0 has an infinite weight: the group's average is
//   then the plain mean of its zero-sigma members (the limit of the
//   weighted mean), and the other members have weight 0.
// - With no group at all the average sigma is 0.
// - The magnetic merge leaves a reflection that is already in a group in
//   that group, so that every group's count, weight and members agree.
// - The merged integrated-intensity file is written with a data format
//   whose fields hold every value: the documented widths while the values
//   fit them, wider fields otherwise (the reader takes the file's format).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

namespace kr = klvr_reflections_utilities;

struct Merge_Record {
  int h = 0, k = 0, l = 0, ivk = 0, cod = 0;
  float fobs = 0.0f, sigma = 0.0f, s = 0.0f, fcalc = 0.0f, phase = 0.0f;
};

struct Group {
  int neqv = 0, ini = 0, fin = 0;
  float fobs = 0.0f, sigma = 0.0f;
};

enum class Mode { fourier, magnetic };

void put(int unit, std::string_view f, const rt::OutList& items) { rt::write_formatted(unit, f, items); }
void line(int unit, std::string_view text) { rt::write_record(unit, text); }

// Opens a new file on a free unit, replacing an old one.
int create_file(const std::string& name) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (unit < 1 || rt::open_unit(unit, name, opt) != 0) {
    stop_warning_box(" => Error opening the file " + name + " ", 1);
    return -1;
  }
  return unit;
}

void sort_records(std::vector<Merge_Record>& rec) {
  const int n = static_cast<int>(rec.size());
  if (n < 2) return;
  std::vector<float> key(static_cast<std::size_t>(n));
  std::vector<int> idx(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) key[static_cast<std::size_t>(i)] = rec[static_cast<std::size_t>(i)].s;
  klvr_math_general::sort_r(rt::View1<const float>(key.data(), n), n, rt::View1<int>(idx.data(), n));
  std::vector<Merge_Record> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    out[static_cast<std::size_t>(i)] = rec[static_cast<std::size_t>(idx[static_cast<std::size_t>(i)] - 1)];
  rec.swap(out);
}

// Weights of the members of a group, normalised to sum 1 (zero-sigma
// members share the whole weight when there are any).
std::vector<std::pair<int, float>> member_weights(const std::vector<Merge_Record>& rec, const std::vector<int>& mark,
                                                  const Group& g) {
  std::vector<std::pair<int, float>> w;
  bool exact = false;
  for (int p = g.ini; p <= g.fin; ++p)
    if (mark[static_cast<std::size_t>(p)] == g.ini && !(rec[static_cast<std::size_t>(p - 1)].sigma != 0.0f))
      exact = true;
  float sum = 0.0f;
  for (int p = g.ini; p <= g.fin; ++p) {
    if (mark[static_cast<std::size_t>(p)] != g.ini) continue;
    const float sg = rec[static_cast<std::size_t>(p - 1)].sigma;
    const float wp = exact ? (sg != 0.0f ? 0.0f : 1.0f) : 1.0f / (sg * sg);
    w.emplace_back(p, wp);
    sum += wp;
  }
  for (auto& e : w) e.second = sum > 0.0f ? e.second / sum : 0.0f;
  return w;
}

struct Merge_Result {
  std::vector<Group> groups;
  int neq = 0;
  float rint = 0.0f, rw = 0.0f, avsig = 0.0f;
};

// Grouping, averaging and statistics over the sorted records; member and
// group lines go to the data reduction file.
Merge_Result merge(const std::vector<Merge_Record>& rec, Mode mode, bool kcols,
                   const klvr_crystallographic_symmetry::Spg_Type* spg, bool friedel, int mrg) {
  Merge_Result res;
  const int n = static_cast<int>(rec.size());
  std::vector<int> mark(static_cast<std::size_t>(n + 1), 0);
  const auto r = [&](int i) -> const Merge_Record& { return rec[static_cast<std::size_t>(i - 1)]; };
  const auto member_line = [&](int i) {
    const auto& m = r(i);
    if (kcols) put(mrg, "(i5,4i4,i3,18x,2f12.3,12x,f10.4)", rt::OutList(i, m.h, m.k, m.l, m.ivk, m.fobs, m.sigma, m.s));
    else
      put(mrg, "(i5,3i4,18x,2f12.3,12x,f10.4)", rt::OutList(i, m.h, m.k, m.l, m.fobs, m.sigma, m.s));
  };
  float sigsum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (mark[static_cast<std::size_t>(i)] != 0) continue;
    Group g;
    g.ini = g.fin = i;
    g.neqv = 1;
    mark[static_cast<std::size_t>(i)] = i;
    member_line(i);
    for (int j = i + 1; j <= n && !(std::fabs(r(j).s - r(i).s) > 0.00001f); ++j) {
      bool eq = false;
      if (mode == Mode::fourier) {
        if (mark[static_cast<std::size_t>(j)] == i) continue;
        eq = kr::hkl_equivi(kr::Vec3i(r(i).h, r(i).k, r(i).l), kr::Vec3i(r(j).h, r(j).k, r(j).l), *spg, friedel);
      } else {
        if (mark[static_cast<std::size_t>(j)] != 0) continue;
        eq = std::fabs(r(j).fcalc - r(i).fcalc) < 0.0001f;
      }
      if (!eq) continue;
      mark[static_cast<std::size_t>(j)] = i;
      ++g.neqv;
      g.fin = j;
      member_line(j);
    }
    // Averaging.
    const auto w = member_weights(rec, mark, g);
    float fbar = 0.0f, v = 0.0f, ssum = 0.0f;
    for (const auto& [p, wp] : w) fbar += wp * r(p).fobs;
    for (const auto& [p, wp] : w) v += wp * (fbar - r(p).fobs) * (fbar - r(p).fobs);
    for (int p = g.ini; p <= g.fin; ++p) ssum += r(p).sigma;
    g.fobs = fbar;
    g.sigma = std::max(ssum / std::max(1.0f, static_cast<float>(g.fin - g.ini)), std::sqrt(v));
    sigsum += g.sigma;
    const auto& m = r(g.ini);
    if (kcols)
      put(mrg, "(a,4i4,i3,3i6,2f12.3)",
          rt::OutList("   =>", m.h, m.k, m.l, m.ivk, g.neqv, g.ini, g.fin, g.fobs, g.sigma));
    else
      put(mrg, "(a,3i4,3i6,2f12.3)", rt::OutList("   =>", m.h, m.k, m.l, g.neqv, g.ini, g.fin, g.fobs, g.sigma));
    line(mrg, "");
    res.groups.push_back(g);
  }
  // Agreement over the groups of two or more members.
  float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
  for (const auto& g : res.groups) {
    if (g.neqv < 2) continue;
    for (const auto& [p, wp] : member_weights(rec, mark, g)) {
      const float f = r(p).fobs;
      ++res.neq;
      s1 += std::fabs(g.fobs - f);
      s2 += f;
      s3 += wp * (g.fobs - f) * (g.fobs - f);
      s4 += wp * f * f;
    }
  }
  res.rint = 100.0f * s1 / std::max(1.0f, s2);
  res.rw = 100.0f * std::sqrt(s3 / std::max(1.0f, s4));
  res.avsig = res.groups.empty() ? 0.0f : sigsum / static_cast<float>(res.groups.size());
  return res;
}

void detailed_head(int mrg, std::string_view columns) {
  line(mrg, "");
  line(mrg, "    DETAILED TREATMENT OF REFLECTIONS");
  line(mrg, "    =================================");
  line(mrg, "");
  line(mrg, columns);
}

void final_head(int mrg, std::string_view columns) {
  line(mrg, "");
  line(mrg, "  FINAL LIST OF UNIQUE REFLECTIONS");
  line(mrg, "  ================================");
  line(mrg, "");
  line(mrg, columns);
}

void summary(int mrg, int n, const Merge_Result& res) {
  line(mrg, "");
  put(mrg, "(a,i6)", rt::OutList(" => Number of reflections read               : ", n));
  put(mrg, "(a,i6)",
      rt::OutList(" => Number of valid independent   reflections: ", static_cast<int>(res.groups.size())));
  put(mrg, "(a,i6)", rt::OutList(" => Number of equivalent          reflections: ", res.neq));
  put(mrg, "(a,f6.2)", rt::OutList(" => R-internal for equivalent reflections (%): ", res.rint));
  put(mrg, "(a,f6.2)", rt::OutList(" => R-weighted for equivalent reflections (%): ", res.rw));
  put(mrg, "(a,f6.2)", rt::OutList(" => Average sigfob  equivalent reflections   : ", res.avsig));
}

std::string code_stem() { return std::string(rt::trim(run_identity.file_code)); }

// The field of w columns with d decimals when it writes every value
// without asterisks; otherwise the narrowest that does, one column wider so
// that the number does not touch the one before it.
int field_width(const std::vector<float>& values, int w, int d) {
  const int given = w;
  for (float v : values) {
    while (w < 40 &&
           rt::fmt("(f" + std::to_string(w) + "." + std::to_string(d) + ")", v).find('*') != std::string::npos)
      ++w;
  }
  return w > given ? w + 1 : w;
}

}  // namespace

void merge_equivalent_reflections(int fourier_unit, int phase) {
  const bool friedel = pattern_control.job(1) != 0;
  std::vector<Merge_Record> rec;
  rt::rewind_unit(fourier_unit);
  std::string text;
  while (rt::read_record(fourier_unit, text) == 0) {
    Merge_Record m;
    if (rt::read_formatted(text, "(3i4,5f14.6)",
                           rt::InList(&m.h, &m.k, &m.l, &m.fcalc, &m.phase, &m.fobs, &m.sigma, &m.s)) != 0)
      break;
    rec.push_back(m);
  }
  const int n = static_cast<int>(rec.size());
  const int mrg = create_file(code_stem() + ".mrg");
  line(mrg, " DATA REDUCTION FILE ");
  line(mrg, "");
  klvr_crystallographic_symmetry::write_spacegroup(phase_space_groups(phase), mrg, true);
  klvr_crystal_metrics::write_crystal_cell(phase_cells(phase), mrg);
  detailed_head(mrg, "  No    h   k   l  NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda");
  sort_records(rec);
  const auto res = merge(rec, Mode::fourier, false, &phase_space_groups(phase), friedel, mrg);
  final_head(mrg, "   h   k   l       Fobs        SigmaFobs       Fcalc       Phase   Sin(Theta)/Lambda");
  // The Fourier file is written again with the unique list.
  const std::string fname = rt::unit_file_name(fourier_unit);
  rt::close_unit(fourier_unit);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  rt::open_unit(fourier_unit, fname, opt);
  for (const auto& g : res.groups) {
    const auto& m = rec[static_cast<std::size_t>(g.ini - 1)];
    put(mrg, "(3i4,5f14.8)", rt::OutList(m.h, m.k, m.l, g.fobs, g.sigma, m.fcalc, m.phase, m.s));
    put(fourier_unit, "(3i4,2f14.8,f12.4)", rt::OutList(m.h, m.k, m.l, g.fobs, m.fcalc, m.phase));
  }
  rt::flush_unit(fourier_unit);
  summary(mrg, n, res);
  rt::close_unit(mrg);
}

void merge_magnetic_reflections(int pattern, int phase, float& rf) {
  const auto ph = static_cast<std::size_t>(phase - 1);
  const auto& rph = reflection_phases;
  const int nvk = phase_control.nvk(ph + 1);
  const bool kcols = nvk != 0;
  const std::string base = code_stem() + "_" + std::to_string(phase) + "_" + std::to_string(pattern);

  // The phase's reflections, from the top slot downward.
  const int n = std::max(0, rph.nrefl_int(ph + 1)(pattern));
  int upto = 0;
  for (std::size_t f = 0; f <= ph; ++f) upto += rph.nrefl_int(f + 1)(pattern);
  const int top = std::max(0, run_dimensions.maxreflx - upto) + n;
  std::vector<Merge_Record> rec;
  for (int j = top; j > top - n && j >= 1; --j) {
    Merge_Record m;
    const auto u = unpack_reflection(irefs(j, pattern));
    m.h = u.h;
    m.k = u.k;
    m.l = u.l;
    m.ivk = ihkl(j, pattern);
    m.fobs = fobs(j, pattern);
    m.sigma = sigm(j, pattern);
    m.s = refs_at(j, 4, pattern);
    m.cod = icod(j, pattern);
    // A reflection without a scale slot (code 0) has no calculated value.
    const float scale =
        m.cod >= 1 && m.cod <= limits::mpar ? phase_pattern_parameters.value(phase, m.cod, pattern) : 0.0f;
    m.fcalc = ff(j, pattern) * scale * corr(j, pattern);
    rec.push_back(m);
  }

  const int mrg = create_file(base + ".mrg");
  line(mrg, " DATA REDUCTION FILE ");
  line(mrg, "");
  detailed_head(mrg, kcols ? "  No    h   k   l  ivk NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda"
                           : "  No    h   k   l   NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda");
  sort_records(rec);
  const auto res = merge(rec, Mode::magnetic, kcols, nullptr, false, mrg);
  final_head(mrg, kcols ? "   h   k   l ivk        Fobs     SigmaFobs cod    Fcalc    SinT/L     h1      h2      h3"
                        : "   h   k   l     Fobs        SigmaFobs cod      Fcalc     Sin(Theta)/Lambda");

  // Widths of the merged file's fields.
  std::vector<float> fv, cv;
  for (const auto& g : res.groups) {
    const auto& m = rec[static_cast<std::size_t>(g.ini - 1)];
    if (!(m.fcalc > 0.01f)) continue;
    fv.push_back(g.fobs);
    fv.push_back(g.sigma);
    cv.push_back(m.fcalc);
  }
  const int wf = field_width(fv, 13, 4), wc = field_width(cv, 8, kcols ? 2 : 4);
  const bool standard = wf == 13 && wc == 8;
  const std::string wfs = std::to_string(wf), wcs = std::to_string(wc);
  const std::string data_fmt =
      kcols ? "(4i4,2f" + wfs + ".4,i3,f" + wcs + ".2,f8.4,3f8.2)" : "(3i4,2f" + wfs + ".4,i3,f" + wcs + ".4,f8.4)";
  const std::string head_fmt = standard ? (kcols ? "(4i4,2f13.4,i3,4f8.4)" : "(3i4,2f13.4,i3,4f8.4)")
                                        : (kcols ? "(4i4,2f" + wfs + ".4,i3,f" + wcs + ".2,f8.4,3f8.2)"
                                                 : "(3i4,2f" + wfs + ".4,i3,f" + wcs + ".4,3f8.4)");

  // Header of the merged integrated-intensity file.
  const int mi = create_file(base + "_merged.int");
  line(mi, rt::trim(control_file_head.title));
  line(mi, head_fmt);
  if (rph.ub_given(ph + 1)) {
    line(mi, "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ");
    put(mi, "(f8.4,2i8,2f10.5,i5)",
        rt::OutList(rph.lambda(ph + 1)(pattern), rph.itypdata(ph + 1)(pattern), rph.ipow(ph + 1)(pattern),
                    tail_state.polarp, tail_state.polarm, 1));
    const auto& u = rph.ub(ph + 1);
    for (int row = 0; row < 3; ++row)
      put(mi, "(3f9.4)",
          rt::OutList(u[static_cast<std::size_t>(row)], u[static_cast<std::size_t>(row + 3)],
                      u[static_cast<std::size_t>(row + 6)]));
  } else {
    line(mi, "!  Lambda  Itypdata  iPow ");
    put(mi, "(f8.4,2i8)",
        rt::OutList(rph.lambda(ph + 1)(pattern), rph.itypdata(ph + 1)(pattern), rph.ipow(ph + 1)(pattern)));
  }
  if (kcols) {
    put(mi, "(i5)", rt::OutList(nvk));
    for (int i = 1; i <= nvk; ++i)
      put(mi, "(i5,3f10.5)",
          rt::OutList(i, propagation_vectors.value(1, i, phase), propagation_vectors.value(2, i, phase),
                      propagation_vectors.value(3, i, phase)));
  }

  // Final list, the merged file's data lines and the RF-factor.
  float sf = 0.0f, sd = 0.0f;
  for (const auto& g : res.groups) {
    const auto& m = rec[static_cast<std::size_t>(g.ini - 1)];
    if (kcols) {
      float hh[3] = {static_cast<float>(m.h), static_cast<float>(m.k), static_cast<float>(m.l)};
      if (m.ivk >= 1 && m.ivk <= nvk)
        for (int c = 0; c < 3; ++c) hh[c] += propagation_vectors.value(c + 1, m.ivk, phase);
      put(mrg, "(4i4,2f13.4,i3,2f10.4,3f8.2)",
          rt::OutList(m.h, m.k, m.l, m.ivk, g.fobs, g.sigma, m.cod, m.fcalc, m.s, hh[0], hh[1], hh[2]));
      if (m.fcalc > 0.01f)
        put(mi, data_fmt, rt::OutList(m.h, m.k, m.l, m.ivk, g.fobs, g.sigma, m.cod, m.fcalc, m.s, hh[0], hh[1], hh[2]));
    } else {
      put(mrg, "(3i4,2f13.4,i3,2f8.4)", rt::OutList(m.h, m.k, m.l, g.fobs, g.sigma, m.cod, m.fcalc, m.s));
      if (m.fcalc > 0.01f) put(mi, data_fmt, rt::OutList(m.h, m.k, m.l, g.fobs, g.sigma, m.cod, m.fcalc, m.s));
    }
    sf += g.fobs;
    sd += std::fabs(g.fobs - m.fcalc);
  }
  rf = 100.0f * sd / std::max(0.0001f, sf);
  rt::close_unit(mi);
  summary(mrg, n, res);
  put(mrg, "(a,f6.2)", rt::OutList(" => RF-factor (obs-calc) after averaging     : ", rf));
  rt::close_unit(mrg);
}

}  // namespace tessaro
