// The listing head, <code>.int in its variants, the twin-law rejections and
// the closing statistics.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/math/math_3d.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/reduxa.h"
#include "programs/reduxa/twin_law.h"

namespace reduxa {

namespace {

using klvr_reflections_utilities::get_hequiv_asu;

// lround rounds halves away from zero, so 2.5 becomes 3 and -1.5 becomes -2. The rounding is
// symmetric in sign, which keeps h and -h exact negatives of each other after it.
Vec3i nearest(const Vec3f& h) {
  return Vec3i(int32_t(std::lround(h(1))), int32_t(std::lround(h(2))), int32_t(std::lround(h(3))));
}

void both(std::string_view line) {
  screen(line);
  put(unit_out, line);
}

// The record format of the Laue layout with the dubious text appended.
std::string laue_record_format() {
  // The last character of the stored format is dropped on the assumption that it is the closing
  // parenthesis: "(3i4,2f10.2)" becomes "(3i4,2f10.2,a)". Callers must therefore pass one text
  // item after the numeric ones.
  std::string f = trimmed(tof_format);
  if (!f.empty()) f.pop_back();
  return f + ",a)";
}

void int_head(std::string_view format, std::string_view tail) {
  put(unit_int, settings.title);
  put(unit_int, format);
  // f9.5 has room for wavelengths up to 999.99999, the same limit the reader applies to a
  // wavelength taken from an input file of code 3.
  put(unit_int, rt::fmt("(f9.5,a)", settings.wavelength, tail));
}

// The index a merged reflection is written under. With Friedel's law the
// equivalent in the asymmetric unit of the Laue class. Without it, h and -h
// are different reflections unless the group itself makes them equivalent:
// the image h R over the group's own operators (the inversion among them
// only in a centric group) that lies in that asymmetric unit, else the
// image whose negative lies there (the Friedel mate keeps its sign).
Vec3i written_index(const Vec3i& h) {
  if (settings.friedel) return get_hequiv_asu(h, spg);
  // The count is clamped to 0..max_operators so that the subscript i - 1 below stays inside the
  // operator table even if reduced_count is out of range.
  const int n = std::max(0, std::min(spg.reduced_count, klvr_crystallographic_symmetry::max_operators));
  const bool centric = spg.centre_code == 0 || spg.centre_code == 2;
  // The sign is the outermost loop on purpose: every image of h is tried as it stands before any
  // image is accepted through its negative. With the loops swapped, a reflection could be written
  // as a Friedel mate although one of its own images lies in the asymmetric unit.
  for (const int sign : {1, -1}) {
    for (int i = 1; i <= n; ++i) {
      for (const int inversion : {1, -1}) {
        // In a group without a centre the inverted image is a different reflection, so it must not
        // be offered as an equivalent.
        if (inversion < 0 && !centric) continue;
        Vec3i k = klvr_reflections_utilities::hr_i(h, spg.operators[static_cast<std::size_t>(i - 1)].rotation);
        for (int c = 1; c <= 3; ++c) k(c) *= inversion;
        Vec3i probe = k;
        for (int c = 1; c <= 3; ++c) probe(c) *= sign;
        const Vec3i a = klvr_reflections_utilities::asu_hkl(probe, spg);
        // The test is on probe but the result is k, so the sign survives. With the identity alone,
        // if (1,2,3) lies in the asymmetric unit, h = (-1,-2,-3) fails for sign 1, then matches
        // for sign -1 with probe (1,2,3), and (-1,-2,-3) is returned. A zero result from asu_hkl
        // is not accepted as a match, so 0 0 0 drops through to the fallback.
        if (a == probe && !(a(1) == 0 && a(2) == 0 && a(3) == 0)) return k;
      }
    }
  }
  return get_hequiv_asu(h, spg);
}

// One record per merged reflection: the intensity and sigma are the merged values, while the
// indices, angles and other items come from the first observation of the group. Input codes 7 and
// 8 keep the rounded measured indices; the other layouts go through written_index.
void write_ordinary() {
  const int code = settings.input_code;
  if (code != 7) {
    if (code == 8) int_head("(3i4,2f10.6,i5,f8.5,3f8.2,a)", "   2   0   0.9400   0.9400  0  0");
    else
      int_head("(3i4,2F14.4,i5,4f8.2)", "   0   0");
  }
  for (int j = 1; j <= nindep(); ++j) {
    const Independent_Reflection_Type& g = indep[j];
    const Observation_Type& o = obs[g.first];
    const Vec3i h = nearest(o.h);
    if (code == 7) {
      put(unit_int, rt::fmt(laue_record_format(), h(1), h(2), h(3), g.mean, g.sigma, o.cod, o.lambda, o.two_theta,
                            o.absorption, o.mean_path, dubious_label(g.dubious)));
    } else if (code == 8) {
      // Angle 2 is gamma, angle 3 nu and angle 4 omega of the record.
      const Vec3f z1 = reduxa_twin_law::z1_normal_beam(settings.wavelength, o.angles[1], o.angles[3], o.angles[2]);
      // z1 is normalised so that z is the cosine of its angle to the third axis, and 1 - z*z in
      // the record below is the squared sine. For z1 = (0,3,4), len is 5, z is 0.8 and the value
      // written is 0.36. A zero vector skips the division and gives 1.
      const float len = std::sqrt(z1(1) * z1(1) + z1(2) * z1(2) + z1(3) * z1(3));
      const float z = len > 0.0f ? z1(3) / len : 0.0f;
      put(unit_int, rt::fmt("(3i4,2f10.6,i5,f8.5,3f8.2,a)", h(1), h(2), h(3), g.mean, g.sigma, 1, 1.0f - z * z, 0.0f,
                            0.0f, 0.0f, dubious_label(g.dubious)));
    } else {
      const Vec3i ha = written_index(h);
      put(unit_int, rt::fmt("(3i4,2f14.4,i5,4f8.2,a)", ha(1), ha(2), ha(3), g.mean, g.sigma, 1, o.angles[0],
                            o.angles[1], o.angles[2], o.angles[3], dubious_label(g.dubious)));
    }
  }
}

void write_powder() {
  put(unit_int, settings.title);
  put(unit_int, "Intensities to be read from Tessaro JBT=-3, IRF=2");
  for (int j = 1; j <= nindep(); ++j) {
    const Independent_Reflection_Type& g = indep[j];
    const Vec3i ha = written_index(nearest(obs[g.first].h));
    // The multiplicity depends on the Friedel setting just as the written index does, so both must
    // use the same flag.
    const int32_t mult = klvr_reflections_utilities::hkl_multi(ha, spg, settings.friedel);
    // Here the amplitude is written instead of the intensity, with its error propagated as
    // sigma(F) = sigma(I) / (2F). A mean of 400 with sigma 20 gives F = 20 and sigma 0.5. Both the
    // root and the division need a mean above zero; the reader raises intensities of zero or less
    // to 0.001.
    const float f = std::sqrt(g.mean);
    put(unit_int, rt::fmt("(3i4,i6,2f14.4)", ha(1), ha(2), ha(3), mult, f, 0.5f * g.sigma / f));
  }
}

// An independent reflection as the domain average sees it: its reflection
// carried from the arm it lies on onto k (k numbers 1 to nd) or onto -k
// (the others), with the integer indices and k number it is written under.
// Arm l is k.g_l, g_l the operator that produced it (the one the listing
// prints beside the arm), so h.g_l^-1 lies on k and its negative on -k.
// A reflection on no arm stays as it is, with k number 0.
struct Domain_Reflection {
  Vec3f h;
  // The integer part left after k, or -k when knum is 2, has been taken off h.
  Vec3i hint;
  int32_t knum = 0;
};

Domain_Reflection on_first_arm(const Independent_Reflection_Type& r, int nd) {
  const Vec3f& h = obs[r.first].h;
  const int l = r.knum;
  if (l < 1 || l > gk.n_arms) return {h, r.hint, 0};
  // The operator numbers of the arms are stored downwards from the end of op_index: arm 1 at
  // max_op_index - 1, arm 2 at max_op_index - 2. The numbers themselves count from 1, hence the
  // range check below and the op - 1.
  const int op = gk.op_index[static_cast<std::size_t>(klvr_kvector_group::max_op_index - l)];
  if (op < 1 || op > klvr_crystallographic_symmetry::max_operators) return {h, r.hint, 0};
  // A rotation of the group is an integer matrix of determinant +-1: its
  // inverse by cofactors is exact.
  const rt::Mat3<int32_t> back = klvr_math_3d::invert3(gk.parent_group.operators[static_cast<std::size_t>(op - 1)].rotation);
  Vec3f q = klvr_reflections_utilities::hr_r(h, back);
  // Arms numbered above nd belong to -k. The sign must be turned before the integer part is taken,
  // since q and s * k have to refer to the same vector.
  const bool minus = l > nd;
  if (minus) q = Vec3f(-q(1), -q(2), -q(3));
  const Vec3f& k = gk.arms[0];
  const float s = minus ? -1.0f : 1.0f;
  // Taking off the propagation vector leaves integers apart from rounding noise, which nearest
  // removes. With k = (0.25,0,0), q = (1.25,0,0) gives 1 0 0; on the minus side q = (-1.25,0,0)
  // gives -1 0 0.
  const Vec3i hint = nearest(Vec3f(q(1) - s * k(1), q(2) - s * k(2), q(3) - s * k(3)));
  return {q, hint, minus ? 2 : 1};
}

// Domain averaging over the star of k: the reflections of every arm carried
// onto k (or -k), then merged where the group of k makes them equivalent.
void average_domains() {
  const int nk = gk.n_arms;
  // nd is the number of arms counted as k, and so the number of domains averaged over. If -k is
  // equivalent to k all arms count; otherwise half of them do. A star of 6 arms gives 6 or 3. In
  // the first case no arm exceeds nd, so the k number 2 does not occur.
  const int nd = gk.minus_k_equiv ? nk : nk / 2;
  const bool laue = settings.input_code == 7;
  const Vec3f& k = gk.arms[0];
  if (gk.minus_k_equiv) {
    put(unit_int, rt::fmt("(i6,a)", 1, "  ! Number of Propagation vectors (Domain averaged for all k in the star)"));
    put(unit_int, rt::fmt("(i4,3f10.4)", 1, k(1), k(2), k(3)));
  } else if (!laue) {
    put(unit_int, rt::fmt("(i6,a)", 2, "  ! Number of Propagation vectors (Domain averaged: only k,-k)"));
    put(unit_int, rt::fmt("(i4,3f10.4)", 1, k(1), k(2), k(3)));
    put(unit_int, rt::fmt("(i4,3f10.4)", 2, -k(1), -k(2), -k(3)));
  }
  // Slot 0 stays unused so that the subscripts match the numbering of indep from 1.
  std::vector<Domain_Reflection> carried(static_cast<std::size_t>(nindep() + 1));
  for (int j = 1; j <= nindep(); ++j) {
    carried[static_cast<std::size_t>(j)] = on_first_arm(indep[j], nd);
    // knum changes meaning here, from the arm number that on_first_arm reads to the k number 0, 1
    // or 2. Running this conversion a second time on the same list would take the k number for an
    // arm.
    indep[j].knum = carried[static_cast<std::size_t>(j)].knum;
    indep[j].hint = carried[static_cast<std::size_t>(j)].hint;
  }
  const auto equivalent = [&](int g, int i) {
    const Domain_Reflection& a = carried[static_cast<std::size_t>(g)];
    const Domain_Reflection& b = carried[static_cast<std::size_t>(i)];
    // Reflections on k and on -k stay separate records. Those on no arm are merged only on
    // identical integer indices, because the group of k says nothing about them.
    if (a.knum != b.knum) return false;
    if (a.knum == 0) return a.hint == b.hint;
    return klvr_kvector_group::kvector_equivalent(a.h, b.h, gk, settings.friedel);
  };
  std::vector<bool> merged(nindep() + 1, false);
  int groups = 0;
  for (int g = 1; g <= nindep(); ++g) {
    if (merged[g]) continue;
    const Independent_Reflection_Type& rg = indep[g];
    double sum_i = rg.mean, sum_s = rg.sigma, sum_d = 0.0;
    int count = 1;
    for (int i = g + 1; i <= nindep(); ++i) {
      const Independent_Reflection_Type& ri = indep[i];
      // Stopping the scan at the first larger difference, rather than skipping that entry, relies
      // on indep being ordered by angle 1. In another order equivalents further down would be
      // missed and written as groups of their own.
      if (std::abs(obs[ri.first].angles[0] - obs[rg.first].angles[0]) > 0.4f) break;
      if (merged[i] || !equivalent(g, i)) continue;
      merged[i] = true;
      ++count;
      // Deviations are taken from the first member of the group, not from the mean, which is not
      // known until the scan ends.
      sum_d += std::abs(rg.mean - ri.mean);
      sum_s += ri.sigma;
      sum_i += ri.mean;
    }
    merged[g] = true;
    ++groups;
    // The average is multiplied by the number of domains to give the intensity of the whole
    // sample. With nd = 3 and intensities 100, 110 and 90, id is 300. Sigmas are averaged linearly
    // in the same way: 3, 4 and 5 give 12.
    const float id = float(nd * sum_i / count), sd = float(nd * sum_s / count);
    // The factors nd and count cancel, leaving 100 * sum_d / sum_i. In the example with 100, 110
    // and 90 the deviations add up to 20, so the spread is 20/300, or 6.67 per cent. A group of
    // one member gives 0.
    const float spread = float(100.0 * nd * sum_d / count / id);
    const Observation_Type& o = obs[rg.first];
    if (laue) {
      put(unit_int, rt::fmt(laue_record_format(), rg.hint(1), rg.hint(2), rg.hint(3), rg.knum, id, sd, o.cod, o.lambda,
                            o.two_theta, o.absorption, o.mean_path, dubious_label(rg.dubious)));
    } else {
      put(unit_int, rt::fmt("(3i4,i5,2f14.4,i5,4f8.2,a,f8.2,i5,a)", rg.hint(1), rg.hint(2), rg.hint(3), rg.knum, id, sd,
                            1, o.angles[0], o.angles[1], o.angles[2], o.angles[3], "     ", spread, count,
                            dubious_label(rg.dubious)));
    }
  }
  screen(rt::fmt("(a,i6)", " => Number of domain-averaged reflections    : ", groups));
}

void write_kvector() {
  const bool laue = settings.input_code == 7;
  // For input code 7 no head is written, since the reader has already copied the head lines of the
  // Laue file to this unit while reading.
  if (!laue) int_head("(3i4,i5,2F14.4,i5,4f8.2)", settings.input_code == 8 ? "   2   0" : "   0   0");
  if (settings.domains) {
    average_domains();
    return;
  }
  put(unit_int, rt::fmt("(i6,a)", gk.n_arms, "  ! Number of Propagation vectors (star_k)"));
  for (int l = 1; l <= gk.n_arms; ++l) {
    const Vec3f& k = gk.arms[l - 1];
    // The running number l is what the knum column of the records below refers to.
    put(unit_int, rt::fmt("(i4,3f10.4)", l, k(1), k(2), k(3)));
  }
  for (int j = 1; j <= nindep(); ++j) {
    const Independent_Reflection_Type& g = indep[j];
    const Observation_Type& o = obs[g.first];
    if (laue) {
      put(unit_int, rt::fmt(laue_record_format(), g.hint(1), g.hint(2), g.hint(3), g.knum, g.mean, g.sigma, o.cod,
                            o.lambda, o.two_theta, o.absorption, o.mean_path, dubious_label(g.dubious)));
    } else {
      put(unit_int, rt::fmt("(3i4,i5,2f14.4,i5,4f8.2,a)", g.hint(1), g.hint(2), g.hint(3), g.knum, g.mean, g.sigma, 1,
                            o.angles[0], o.angles[1], o.angles[2], o.angles[3], dubious_label(g.dubious)));
    }
  }
}

// Each measured reflection becomes a cluster of records, one for each contributing domain, with
// the indices that twin_domain_indices gives for that domain. A reflection to which no domain
// contributes goes to the reject file instead and is counted in stats, which the closing
// statistics print.
void write_twin() {
  using reduxa_twin_law::max_domains;
  using reduxa_twin_law::twin;
  const int code = settings.input_code;
  if (code != 7) {
    int_head(code == 8 ? "(3i4,2f10.6,i5,f8.5,3f8.2,a)" : "(3i4,2F14.4,i5,4f8.2)", "   0   1");
  }
  both("");
  both(" => Indices have been transformed according to TWIN commands ");
  // A null group tells twin_domain_indices that no separate space group was given for the domains.
  const klvr_crystallographic_symmetry::Spg_Type* dgroup = twin.spg_given ? &domain_spg : nullptr;
  double rejected_sum = 0.0;
  for (int j = 1; j <= nindep(); ++j) {
    const Independent_Reflection_Type& g = indep[j];
    const Observation_Type& o = obs[g.first];
    std::array<Vec3f, max_domains> dh{};
    std::array<int32_t, max_domains> contrib{};
    reduxa_twin_law::twin_domain_indices(o.h, dh, contrib, o.angles, dgroup);
    int d1 = 0;
    // d1 becomes the lowest-numbered domain that contributes; it carries the measured intensity.
    // It stays 0 when there is none.
    for (int d = 1; d <= twin.domain_count; ++d)
      if (contrib[d - 1] == 1) {
        d1 = d;
        break;
      }
    if (d1 == 0) {
      // The counter doubles as the flag for the list title, so it has to be tested before it is
      // incremented.
      if (stats.domain_rejected == 0) {
        put(unit_rej, "");
        put(unit_rej, " => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:");
        put(unit_rej, "");
      }
      ++stats.domain_rejected;
      rejected_sum += g.mean;
      put(unit_rej, "");
      put(unit_rej, rt::fmt("(a,3f6.2,2f10.2,a)", " => Reflection:", o.h(1), o.h(2), o.h(3), g.mean, g.sigma,
                            " has been rejected for the present TWIN LAW"));
      for (int d = 1; d <= twin.domain_count; ++d) {
        std::string line = rt::fmt("(a,i3,a,3f6.2)", "                Domain:", d, "    -> ", dh[d - 1](1),
                                   dh[d - 1](2), dh[d - 1](3));
        // No domain has the value 1 on this path, so a non-zero entry marks indices that the
        // domain group forbids; a zero entry gets its indices printed without a remark.
        if (contrib[d - 1] != 0) line += " Forbidden in " + trimmed(twin.spg_symbol);
        put(unit_rej, line);
      }
      continue;
    }
    // The other contributing domains are written first, from the highest down, with intensity -1
    // and sigma 0, and the record with the real intensity closes the cluster. If domains 1 and 3
    // contribute, the record of domain 3 with -1 comes first, then that of domain 1 with the mean.
    // Changing this order would detach the -1 records from their intensity.
    for (int d = twin.domain_count; d >= d1 + 1; --d) {
      if (contrib[d - 1] != 1) continue;
      const Vec3i hd = nearest(dh[d - 1]);
      put(unit_int, rt::fmt("(3i4,2f14.4,i5)", hd(1), hd(2), hd(3), -1.0f, 0.0f, d));
    }
    const Vec3i hd = nearest(dh[d1 - 1]);
    put(unit_int, rt::fmt("(3i4,2f14.4,i5,4f8.2,a)", hd(1), hd(2), hd(3), g.mean, g.sigma, d1, o.angles[0], o.angles[1],
                          o.angles[2], o.angles[3], dubious_label(g.dubious)));
  }
  stats.domain_rejected_mean = stats.domain_rejected > 0 ? float(rejected_sum / stats.domain_rejected) : 0.0f;
}

// Looks up the layout description for an input code; a null pointer means the layout has no such
// line. Nothing is range-checked here, so the caller must keep code within 0 to 9 and line within
// 0 to 2. The rows follow the input codes, so a new layout needs its row at the matching place.
const char* layout_lines(int code, int line) {
  static const char* const lines[10][3] = {
      {" Format of the reflections file =>  ShelX-like format h k l intens sigma (3i4,2f8.2)", nullptr, nullptr},
      {" Format of the reflections file =>  FREE format:  h k l intens sigma ", nullptr, nullptr},
      {" Four-circle data-collection output, two lines per reflection (F squared)",
       " Format of the reflections file =>  (i6,3f7.3,2f10.2,3f8.2) ",
       " For reading the items: Numor, h k l Int Sigma gamma nu phi"},
      {" Data in Tessaro *.int format           ", " Format of the reflections read in the file ",
       " For reading the items:  h k l Int Sigma angles(1:4)"},
      {" Four-circle output, one line per reflection, integer indices",
       " Format of the reflections file =>  (i6,3i4,2f10.2,4f8.2) ",
       " For reading the items: Numor, h k l Int Sigma theta omega chi phi"},
      {" Four-circle output, one line per reflection, real indices",
       " Format of the reflections file =>  (i6,3f6.2,f8.0,f4.0,4f8.2) ",
       " For reading the items: Numor, h k l Int Sigma theta omega chi phi"},
      {" Four-circle output of the second laboratory, one line per reflection, real indices",
       " Format of the reflections file =>  (i4,3f6.2,2f10.2,4f8.2) ",
       " For reading the items: Numor, h k l Int Sigma theta omega chi phi"},
      {" Time-of-flight Laue data in the refinement program's layout", nullptr, nullptr},
      {" Polarised-neutron flipping-ratio diffractometer, one line per reflection, real indices",
       " Format of the Flipping Ratio reflections file =>  (i8,6f8.3,2f10.2) ",
       " For reading the items: Numor, h k l omega gamma nu R Sigma(R) "},
      {" Modified four-circle output, one line per reflection, real indices",
       " Format of the reflections file =>  (i6,3f10.4,2f10.2,4f8.2) ",
       " For reading the items: Numor, h k l Int Sigma theta omega chi phi"}};
  return lines[code][line];
}

}  // namespace

void write_banner(int unit) {
  put(unit, "       ===============================");
  put(unit, "       DATA REDUCTION PROGRAM: Reduxa");
  put(unit, "       ===============================");
  put(unit, "       Version 1.0 of the Tessaro suite");
  put(unit, "       ");
}

// More than a printer: when a scale factor is given it also multiplies the stored observations. It
// must therefore run exactly once, after the observations are read and before anything that needs
// scaled values.
void write_listing_head() {
  write_banner(unit_out);
  if (settings.file_mode) put(unit_out, " Control file: " + trimmed(settings.control_file));
  else
    put(unit_out, " Control file: interactive");
  const std::string code = trimmed(settings.out_code);
  put(unit_out, " Input   file: " + trimmed(settings.hkl_file));
  put(unit_out, " Output  file: " + code + ".out");
  put(unit_out, " Reflex  file: " + code + ".int");
  put(unit_out, " Reject  file: " + code + ".rej");
  put(unit_out, "");
  put(unit_out, "");
  const int ic = settings.input_code;
  if (ic >= 0 && ic <= 9) {
    if (ic == 7) {
      put(unit_out, layout_lines(7, 0));
      put(unit_out, " Format of the reflections file => " + trimmed(tof_format));
      put(unit_out, settings.kvec_given ? " For reading:  h k l ivk Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar "
                                        : " For reading:  h k l Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar ");
    } else {
      for (int i = 0; i < 3; ++i)
        if (const char* l = layout_lines(ic, i)) put(unit_out, l);
    }
    put(unit_out, "");
  }
  put(unit_out, rt::fmt("(a,i6)", " => Number of reflections read: ", nobs()));
  if (settings.scale_given) {
    put(unit_out,
        rt::fmt("(a,f8.4,a)", " => A scale factor ", settings.scale, " has been applied to intensities and sigmas "));
    for (int i = 1; i <= nobs(); ++i) {
      // Intensity and sigma take the same factor, so their ratio is unchanged: 200 with sigma 10
      // at scale 0.5 becomes 100 with sigma 5. A second pass would scale them again.
      obs[i].intensity *= settings.scale;
      obs[i].sigma *= settings.scale;
    }
  }
  if (settings.real_indices) both(" => hkl indices will be treated as real numbers ");
  if (settings.kvec_given)
    put(unit_out,
        rt::fmt("(a,3f8.4)", " => Input propagation vector: ", settings.kvec(1), settings.kvec(2), settings.kvec(3)));
  if (settings.statistics)
    both(" => Statistical errors are considered for sigmas of average intensisites (propagation error formula)");
  else
    both(" => Statistics is NOT considered for sigmas of average intensities: exp. variance weighted with 1/sigmas^2");
  if (settings.trans_given) {
    const Mat3f& m = settings.trans;
    put(unit_out, " => Input indices trasformed with matrix: ");
    put(unit_out, rt::fmt("(a,3f7.2,a)", "         (Hnew)     (", m(1, 1), m(1, 2), m(1, 3), " )   (Hold)"));
    put(unit_out, rt::fmt("(a,3f7.2,a)", "         (Knew)  =  (", m(2, 1), m(2, 2), m(2, 3), " )   (Kold)"));
    put(unit_out, rt::fmt("(a,3f7.2,a)", "         (Lnew)     (", m(3, 1), m(3, 2), m(3, 3), " )   (Lold)"));
    if (settings.kvec_given) {
      // The transformed vector is worked out for the listing alone; settings.kvec keeps its input
      // value here.
      const Vec3f k = klvr_math_3d::mat3_vec(m, settings.kvec);
      put(unit_out, rt::fmt("(a,3f8.4)", " => Transformed propagation vector: ", k(1), k(2), k(3)));
    }
  }
}

void write_treatment_heading() {
  put(unit_out, "");
  if (settings.trans_given) {
    put(unit_out, "    DETAILED TREATMENT OF REFLECTIONS USING TRANSFORMED INDICES AS GIVEN ABOVE");
    // The underline is as long as the heading text, 74 characters here and 69 in the other branch,
    // so the number must follow any change of wording.
    put(unit_out, "    " + std::string(74, '='));
  } else {
    put(unit_out, "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION");
    put(unit_out, "    " + std::string(69, '='));
  }
  put(unit_out, "");
  if (settings.kvec_given)
    put(unit_out,
        "  No      hr      kr      lr    NEqv   Ini   Fin     <Inten>      Sigma      h   k   l   iv       Numor    "
        "2Theta");
  else
    put(unit_out, "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta");
}

// The order of the tests sets the precedence: powder output wins over a propagation vector, and
// that over a twin law. A run with both a propagation vector and a twin law gets the file with k
// numbers, and write_twin is not called.
void write_intensity_file() {
  if (settings.powder) write_powder();
  else if (settings.kvec_given)
    write_kvector();
  else if (settings.twin)
    write_twin();
  else
    write_ordinary();
}

namespace {

// v in the field fw.d, or in the narrowest field that holds it: the
// statistics of a run of large intensities (an average sigma of 1000) were
// stars.
std::string held(float v, int w, int d) {
  // A fixed field that is too narrow comes back as asterisks, which is what the search below
  // detects. 1234.5 in f6.2 would need seven characters, so it is written again with f0.2 as
  // 1234.50; the line grows but the number stays readable.
  const std::string t = rt::fmt("(f" + std::to_string(w) + "." + std::to_string(d) + ")", v);
  return t.find('*') == std::string::npos ? t : rt::fmt("(f0." + std::to_string(d) + ")", v);
}

}  // namespace

// Prints the same figures to the listing and to standard output, unit 6. It has to follow
// write_intensity_file, because the domain rejection count and mean are filled in by write_twin.
void write_closing_statistics() {
  const int units[2] = {unit_out, 6};
  for (int u : units) {
    put(u, "");
    put(u, rt::fmt("(a,i6)", " => Number of reflections read               : ", nobs()));
    put(u, rt::fmt("(a,i6)", " => Number of valid independent   reflections: ", nindep()));
    put(u, rt::fmt("(a,i6)", " => Number of obs. with equival.  reflections: ", stats.with_equivalents));
    put(u, rt::fmt("(a,i6)", " => Number of rejected (absences) reflections: ", stats.rejected));
    put(u, " => R-internal for equivalent reflections (%): " + held(stats.r_internal, 6, 2));
    put(u, " => R-weighted for equivalent reflections (%): " + held(stats.r_weighted, 6, 2));
    put(u, " => Average sigma for equivalent reflections : " + held(stats.average_sigma, 6, 2));
  }
  if (settings.twin) {
    for (int u : units) {
      put(u, rt::fmt("(a,i6)", " => Number of domain rejected reflections    : ", stats.domain_rejected));
      put(u, " => Average intensity of domain rejected ref.: " + held(stats.domain_rejected_mean, 9, 2));
    }
  }
}

}  // namespace reduxa
