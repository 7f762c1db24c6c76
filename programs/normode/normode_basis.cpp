// Basis functions of the irreps of G_k for one site by projection
// operators, their listing with the symbolic Fourier coefficients, and the
// blocks of lines for the refinement program's control file.
#include <cmath>
#include <complex>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/normode/normode_run.h"

namespace normode {

namespace mg = klvr_math_general;
namespace su = klvr_string_utilities;

namespace {

using sv = std::string_view;
using cf = std::complex<float>;
// Text for the reader goes through out to the listing, and lines for the control file go through
// blk to the block file. Some messages are sent to both.
void out(sv text) { rt::write_record(listing_unit, text); }
void blk(sv text) { rt::write_record(block_unit, text); }

// Letter n-1 stands for the coefficient of basis function n, so the order here fixes the names in
// the listing. The letter i must stay out of this set, because sk_line finds the imaginary unit by
// searching for the first 'i'.
constexpr sv coef_symbols = "uvwpqrabcdefglmnstUVWPQRABCDEFGLMNST";
constexpr int max_expr = 40;
constexpr int max_bas_line = 256;
constexpr int max_signs = 6;

// The tens digit of k picks the letter and the units digit follows it: 0 gives r0, 9 gives r9 and
// 12 gives p2. Five letters cover k up to 49. The name must keep exactly two characters, since
// factor_vector_text and sk_line cut it out by position.
std::string const_name(int k) {  // k from 0
  static constexpr sv letters = "rpqst";
  return std::string(1, letters[size_t(k / 10)]) + char('0' + k % 10);
}

int nint(float x) { return int(std::lround(x)); }

// True when each of the n values counts as an integer for zbelongn. The callers use it to choose
// between integer and decimal layout for a whole vector, so one fractional component turns its
// neighbours to decimals as well.
bool all_integer(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!mg::zbelongn(v[i])) return false;
  return true;
}

// Thrown when a text or a table would outgrow its limit. site_basis_functions catches it per
// irrep, so the remaining irreps of the site are still treated.
struct Capacity_Error {
  std::string what;
};

}  // namespace

// Rescales one function in place and collects the magnitudes that will need a name. If all parts
// are multiples of 1/6, the function is divided by its smallest non-zero magnitude: (0.5,-0.5,1)
// becomes (1,-1,2). Otherwise it is divided by its largest integer magnitude, and the non-integers
// left over go into constants: (2,1.7321,0) becomes (1,0.866,0) and 0.866 is added.
void normalise_function(cf* f, int ncomp, std::vector<float>& constants) {
  std::vector<float> re(static_cast<size_t>(ncomp)), im(static_cast<size_t>(ncomp));
  bool sixths = true;
  for (int i = 0; i < ncomp; ++i) {
    re[size_t(i)] = f[i].real();
    im[size_t(i)] = f[i].imag();
    sixths = sixths && mg::zbelongn(6.0f * re[size_t(i)]) && mg::zbelongn(6.0f * im[size_t(i)]);
  }
  if (sixths) {
    float s = 0.0f, largest = 0.0f;
    for (int i = 0; i < ncomp; ++i)
      for (float v : {std::fabs(re[size_t(i)]), std::fabs(im[size_t(i)])}) {
        largest = std::max(largest, v);
        // Magnitudes up to 0.02 are taken as rounding noise; dividing by one of them would blow up
        // the other components.
        if (v > 0.02f && (s == 0.0f || v < s)) s = v;
      }
    if (s == 0.0f) s = largest;
    // A function of zeros is left as it is, which also avoids a division by zero.
    if (s == 0.0f) return;
    for (int i = 0; i < ncomp; ++i) f[i] = cf(re[size_t(i)] / s, im[size_t(i)] / s);
    return;
  }
  // Starting from 1 means that the function is only ever scaled down here, and left alone when no
  // integer magnitude exceeds 1.
  float m = 1.0f;
  for (int i = 0; i < ncomp; ++i)
    for (float v : {re[size_t(i)], im[size_t(i)]})
      if (mg::zbelongn(v)) m = std::max(m, std::fabs(v));
  if (m > 1.0f)
    for (int i = 0; i < ncomp; ++i) f[i] = cf(re[size_t(i)] / m, im[size_t(i)] / m);
  // Real parts are scanned before imaginary parts, and a constant is named by its position in the
  // list. The first non-integer real magnitude met in the irrep therefore becomes r0.
  for (int part = 0; part < 2; ++part)
    for (int i = 0; i < ncomp; ++i) {
      const float v = part == 0 ? f[i].real() : f[i].imag();
      if (mg::zbelongn(v)) continue;
      bool known = false;
      // The sign is dropped and the list is shared by the functions of an irrep, so 0.866 and
      // -0.866 get one name in all of them. sk_part looks the value up with the same 0.001
      // tolerance; the two must agree or a stored value might not be found.
      for (float c : constants) known = known || std::fabs(std::fabs(v) - c) < 0.001f;
      if (!known) constants.push_back(std::fabs(v));
    }
}

// Joins three component texts into a vector and takes out the constant name common to all terms:
// {r0.u, -r0.u, 0} becomes r0.(u,-u,0). The only candidate is the name before the first point. As
// soon as one term lacks it, the plain form (a,b,c) is returned.
std::string factor_vector_text(const std::array<std::string, 3>& e, bool* refused) {
  if (refused) *refused = false;
  std::array<std::string, 3> c;
  for (int i = 0; i < 3; ++i) c[size_t(i)] = std::string(rt::trim(e[size_t(i)]));
  const std::string r = "(" + c[0] + "," + c[1] + "," + c[2] + ")";
  const size_t dot = r.find('.');
  // Without a point no constant occurs, and with fewer than two characters before it there is no
  // name to cut out.
  if (dot == std::string::npos || dot < 2) return r;
  const std::string f = r.substr(dot - 2, 2);
  for (const std::string& comp : c) {
    std::vector<size_t> signs;
    for (size_t p = 0; p < comp.size(); ++p)
      if (comp[p] == '+' || comp[p] == '-') signs.push_back(p);
    // The text is returned unfactored and the caller is told through refused; sk_line turns that
    // into a Capacity_Error.
    if (int(signs.size()) > max_signs) {
      if (refused) *refused = true;
      return r;
    }
    if (signs.empty()) {
      // A component without a sign is a single term. It must hold the factor or be 0, since 0
      // stays 0 whatever is taken out.
      if (comp.find(f) == std::string::npos && comp != "0") return r;
      continue;
    }
    std::vector<size_t> starts;
    // A first term without a sign starts at position 0. When the component opens with a sign,
    // signs already holds that start and adding it again would create an empty term.
    if (signs[0] != 0) starts.push_back(0);
    starts.insert(starts.end(), signs.begin(), signs.end());
    // Each term runs from its start to the next one, so r0.u-r1.v is split into r0.u and -r1.v,
    // and the second makes the factor r0 fail.
    for (size_t t = 0; t < starts.size(); ++t) {
      const size_t end = t + 1 < starts.size() ? starts[t + 1] : comp.size();
      if (comp.substr(starts[t], end - starts[t]).find(f) == std::string::npos) return r;
    }
  }
  for (std::string& comp : c) {
    size_t p;
    while ((p = comp.find(f)) != std::string::npos) comp.erase(p, std::min<size_t>(3, comp.size() - p));
  }
  return f + ".(" + c[0] + "," + c[1] + "," + c[2] + ")";
}

namespace {

// The three component texts of Sk(j) for one part (real or imaginary) of
// atom j, built over the functions; count is the length counter.
std::array<std::string, 3> sk_part(int j, bool imaginary, int& counter, const std::string& site_label) {
  std::array<std::string, 3> t;
  // The counter sums the lengths of the growing texts. Its exact value has no use beyond this:
  // zero tells sk_line that the part is null for this atom and has to be left out.
  counter = 0;
  for (int n = 1; n <= run.n_basis; ++n) {
    float v[3];
    for (int c = 0; c < 3; ++c) {
      // Function n starts at (n-1)*144 and holds three components per atom, which leaves room for
      // 48 atoms. The same layout is used wherever basis_vectors is read or written.
      const cf z = run.basis_vectors[size_t((n - 1) * 144 + 3 * (j - 1) + c)];
      v[c] = imaginary ? z.imag() : z.real();
    }
    const std::string s(1, coef_symbols[size_t(n - 1)]);
    const bool ints = all_integer(v, 3);
    for (int c = 0; c < 3; ++c) {
      std::string term;
      if (ints) {
        const int iv = nint(v[c]);
        if (iv == 0) continue;
        term = iv > 0 ? "+" : "-";
        // A factor of 1 is left out and only one digit has room: 1 gives +u, -2 gives -2u, and a
        // magnitude above 9 is shown as a star.
        if (std::abs(iv) != 1) term += std::abs(iv) > 9 ? "*" : std::to_string(std::abs(iv));
      } else {
        if (std::fabs(v[c]) <= 0.001f) continue;
        term = v[c] > 0 ? "+" : "-";
        if (mg::zbelongn(v[c])) {
          const int iv = nint(v[c]);
          if (std::abs(iv) != 1) term += std::abs(iv) > 9 ? "*" : std::to_string(std::abs(iv));
        } else {
          for (size_t k = 0; k < run.real_constants.size(); ++k)
            if (std::fabs(std::fabs(v[c]) - run.real_constants[k]) < 0.001f) {
              term += const_name(int(k)) + ".";
              break;
            }
        }
      }
      term += s;
      // The length is tested before the term is appended, so no expression longer than max_expr is
      // ever stored.
      if (int(t[size_t(c)].size() + term.size()) > max_expr)
        throw Capacity_Error{"an expression of Sk(" + std::to_string(j) + ") of site " + site_label + " exceeds " +
                             std::to_string(max_expr) + " characters"};
      t[size_t(c)] += term;
      counter += int(t[size_t(c)].size());
    }
  }
  for (std::string& x : t) {
    // The plus sign of the first term is blanked and then trimmed away, so +u-v is shown as u-v.
    if (!x.empty() && x[0] == '+') x[0] = ' ';
    x = rt::adjustl(x);
    x = std::string(rt::trim(x));
    // A null component is written as 0 only if another component of the same part has a term. A
    // wholly null part stays empty.
    if (counter > 0 && x.empty()) x = "0";
  }
  return t;
}

std::string packed(sv s) { return std::string(rt::trim(su::pack_string(s))); }

// The combined Sk(j) text with its rewriting rules.
std::string sk_line(int j, const std::array<std::string, 3>& re, int nre, const std::array<std::string, 3>& im, int nim,
                    const std::string& site_label) {
  bool refused = false;
  std::string real_line = rt::fmt("(a,i2,a)", sv("       Sk("), int32_t(j), sv("): "));
  if (nre > 0) real_line += factor_vector_text(re, &refused);
  std::string imag_line;
  if (nim > 0) {
    // The imaginary part gets a plus sign only when a real part stands before it. The bare prefix
    // with Sk( 1): trims to 14 characters, below the limit of 16, whereas any real vector passes
    // it.
    const std::string v = factor_vector_text(im, &refused);
    imag_line = (int(rt::trim(real_line).size()) < 16 ? "    i  " : "  + i  ") + v;
  }
  if (refused)
    throw Capacity_Error{"a component of Sk(" + std::to_string(j) + ") of site " + site_label + " has more than " +
                         std::to_string(max_signs) + " terms"};
  // The blanks are removed because the steps below work by character position, for instance on
  // Sk(1):r0.(u,v,0)+ir1.(u,v,0).
  std::string s = packed(real_line) + packed(imag_line);
  bool r1 = false;
  const size_t p1 = s.find('.'), p2 = s.rfind('.'), pi = s.find('i');
  // The rewriting needs one point before the i and another at the end of the text, which means a
  // constant taken out of both parts. The distance checks keep the substrings below within the
  // text.
  if (p1 != std::string::npos && p1 != p2 && pi != std::string::npos && pi >= p1 + 5 && p2 + 2 < s.size()) {
    // Here a is the inside of the real vector and b that of the imaginary one; both are u,v,0 in
    // Sk(1):r0.(u,v,0)+ir1.(u,v,0).
    const std::string a = s.substr(p1 + 2, pi - 3 - (p1 + 2) + 1);
    const std::string b = s.substr(p2 + 2, s.size() - 1 - (p2 + 2));
    // Blanks both vectors out, packs what is left to Sk(1):r0+ir1, and puts the common vector
    // behind a bracket: Sk(1): (r0+i.r1).(u,v,0). The exponential form below relies on this exact
    // spacing.
    auto rewrite = [&](char sign) {
      std::string t = s;
      for (size_t k = p1 + 1; k <= pi - 2; ++k) t[k] = ' ';
      for (size_t k = p2 + 1; k + 1 < t.size(); ++k) t[k] = ' ';
      t[p1] = ' ';
      t[p2] = ' ';
      t.pop_back();
      t = packed(t);
      const size_t colon = t.find(':');
      t.insert(colon + 1, " (");
      const size_t ii = t.find('i');
      if (ii > 0 && (t[ii - 1] == '+' || t[ii - 1] == '-')) t[ii - 1] = sign;
      t.insert(t.find('i') + 1, ".");
      s = t + ").(" + a + ")";
      r1 = true;
    };
    if (a == b) {
      rewrite('+');
    } else {
      // b with the sign of the first term of each component changed.
      std::string bb = b;
      auto flip = [&](size_t pos) {
        if (pos >= bb.size()) return;
        if (bb[pos] == '-') bb[pos] = ' ';
        else if (bb[pos] != '0')
          bb.insert(pos, "-");
      };
      // The components are treated from the last to the first, because inserting a minus sign
      // shifts everything behind it and would spoil the later positions.
      const size_t last = bb.rfind(',');
      if (last != std::string::npos) flip(last + 1);
      const size_t first = bb.find(',');
      if (first != std::string::npos && first != last) flip(first + 1);
      flip(0);
      bb = packed(bb);
      if (a == bb) rewrite('-');
    }
  }
  const size_t colon = s.find(':');
  if (colon != std::string::npos && colon + 1 < s.size() && s[colon + 1] != ' ') s.insert(colon + 1, " ");
  const size_t fi = s.find('i');
  if (fi != std::string::npos && fi + 1 < s.size() && s[fi + 1] != '.') s.insert(fi + 1, ".");
  if (r1) {
    const size_t p = s.find(").(");
    // The name of the real constant begins seven characters before the closing bracket, so a
    // smaller position has no room for the pattern.
    if (p != std::string::npos && p >= 7) {
      auto value = [&](const std::string& name) {
        for (size_t k = 0; k < run.real_constants.size(); ++k)
          if (const_name(int(k)) == name) return run.real_constants[k];
        return 0.0f;
      };
      // In (r0+i.r1).( the two names start 7 and 2 characters before the closing bracket and the
      // sign stands 5 before it. These offsets hold only for names of two characters.
      const float x = value(s.substr(p - 7, 2));
      float y = value(s.substr(p - 2, 2));
      if (s[p - 5] == '-') y = -y;
      // The phase is given as a fraction of a turn: with r0 = r1 = 0.7071 it is 0.125, printed as
      // exp{ 2.pi.i. 0.1250000}. The sign goes into the fixed text and the magnitude into the ten
      // blanks that start at position 15.
      const double phi = std::atan2(double(y), double(x)) / 6.283185307179586;
      std::string e = phi < 0 ? " . exp{-2.pi.i.          }" : " . exp{ 2.pi.i.          }";
      e.replace(15, 10, rt::fmt("(f10.7)", float(std::fabs(phi))));
      s += " = " + s.substr(p + 2) + e;
    }
  }
  return s;
}

// Writes one irrep from the run state that site_basis_functions has just filled and normalised.
// Listing and block lines go out as they are made, so a Capacity_Error raised in here leaves the
// earlier lines in both files.
void write_irrep(int s, int e, int d, int count) {
  const Site& site = run.sites[size_t(s)];
  const int n_at = site.natoms;
  const std::string label(rt::trim(site.label[0]));
  const std::string sentence =
      rt::fmt("(3(a,i2),a)", sv(" => Basis functions of Representation IRrep("), int32_t(e), sv(") of dimension "),
              int32_t(d), sv(" contained"), int32_t(count), sv(" times in GAMMA"));
  out("");
  out("   " + std::string(87, '+'));
  out(sentence);
  out("   " + std::string(87, '+'));
  out("");
  if (e == 1) {
    blk(rt::fmt("(a,i2)", sv("                 X       Y       Z           for site: "), int32_t(s)));
    for (int j = 0; j < n_at; ++j) blk(atom_list_line(site, j));
  }
  blk("");
  blk(sentence);
  blk(rt::fmt("(2(a,i2))", sv("    Representation number    : "), int32_t(e), sv(" for Site: "), int32_t(s)));
  blk(rt::fmt("(a,i2)", sv("    Number of basis functions: "), int32_t(run.n_basis)));
  // An irrep of dimension d contained count times spans count*d independent functions. A different
  // number is reported on the console, in the listing and in the block, and the writing goes on.
  const int expected = count * d;
  if (run.n_basis > expected) {
    const sv w = " => Warning! more basis functions than allowed! Look for linear dependencies ...";
    console(w);
    out("");
    out(w);
    blk(w);
  } else if (run.n_basis < expected) {
    const sv w = " => Warning! less basis functions than expected ... continue ...";
    console(w);
    out("");
    out(w);
    blk(" => Warning! less basis functions than allowed! ");
  }
  // Atoms and functions are counted from 1 and components from 0, as in sk_part.
  auto comp = [&](int n, int j, int c) { return run.basis_vectors[size_t((n - 1) * 144 + 3 * (j - 1) + c)]; };
  // Atomic components, four atoms per block.
  for (int f = 1; f <= n_at; f += 4) {
    // The last block may be shorter: six atoms give the blocks 1-4 and 5-6. The layouts below hold
    // four atoms per row, so the step and the repeat count belong together.
    const int l = std::min(n_at, f + 3);
    std::string symm = "              SYMM  ";
    std::string atoms = "              Atoms:    ";
    for (int j = f; j <= l; ++j) {
      symm += std::string(rt::trim(site.symop[size_t(j - 1)])) + "   ";
      atoms += "  " + rt::ftext(8, site.label[size_t(j - 1)]) + "        ";
    }
    out(symm);
    out(atoms);
    for (int n = 1; n <= run.n_basis; ++n) {
      for (int part = 0; part < 2; ++part) {
        // A function without a significant imaginary part gets only its Re row.
        if (part == 1 && !run.basis_is_complex[size_t(n - 1)]) break;
        std::vector<float> all(size_t(3 * n_at));
        for (int j = 1; j <= n_at; ++j)
          for (int c = 0; c < 3; ++c)
            all[size_t(3 * (j - 1) + c)] = part == 0 ? comp(n, j, c).real() : comp(n, j, c).imag();
        // The test covers all atoms of the site and not only the block, so one function keeps the
        // same layout through all its blocks.
        const bool ints = all_integer(all.data(), 3 * n_at);
        rt::OutList row;
        if (part == 0)
          row.add(sv(" BsV("))
              .add(int32_t(n))
              .add(sv(","))
              .add(int32_t(f))
              .add(sv(":"))
              .add(int32_t(l))
              .add(sv("):Re "));
        else
          row.add(sv("               Im "));
        for (int j = f; j <= l; ++j) {
          row.add(sv("("));
          for (int c = 0; c < 3; ++c) {
            const float v = all[size_t(3 * (j - 1) + c)];
            if (ints) row.add(int32_t(nint(v)));
            else
              row.add(v);
          }
          row.add(sv(") "));
        }
        const sv layout = part == 0 ? (ints ? "(3(a,i2),a,4(a,3i5,a))" : "(3(a,i2),a,4(a,3f5.2,a))")
                                    : (ints ? "(a,4(a,3i5,a))" : "(a,4(a,3f5.2,a))");
        rt::write_formatted(listing_unit, layout, row);
      }
    }
    out(" ");
  }
  out("");
  out(" ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions: coefficients u,v,w,p,q ....(may be "
      "complex!)");
  out("       ");
  out("       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related ");
  out("       by lattice translations are the following:");
  // The block for the control file.
  blk("");
  blk(" ----- Block-of-lines for PCR start just below this line");
  blk(std::string(1, run.spgr_symbol.empty() ? 'P' : run.spgr_symbol[0]) +
      " -1                           <--Space group symbol for hkl generation");
  blk("! Nsym   Cen  Laue Ireps N_Bas ");
  blk(rt::fmt("(5i6)", int32_t(n_at), int32_t(1), int32_t(1), int32_t(-1), int32_t(run.n_basis)));
  blk("! Real(0)-Imaginary(1) indicator for Ci");
  if (run.n_basis == 0) {
    blk("");
  } else {
    rt::OutList zeros;
    for (int n = 0; n < run.n_basis; ++n) zeros.add(int32_t(0));
    rt::write_formatted(block_unit, "(9i3)", zeros);
  }
  for (int j = 1; j <= n_at; ++j) {
    blk("SYMM " + rt::ftext(60, site.symop[size_t(j - 1)]));
    out("");
    out(rt::fmt("(a,a,a,a,3f8.4)", sv("       SYMM "), sv(rt::ftext(60, site.symop[size_t(j - 1)])), sv("   Atom: "),
                sv(rt::ftext(8, site.label[size_t(j - 1)])), site.xyz[size_t(j - 1)](1), site.xyz[size_t(j - 1)](2),
                site.xyz[size_t(j - 1)](3)));
    // Unlike the listing, the block gets both the BASR and the BASI line for each atom, even if
    // the imaginary parts are zero.
    for (int part = 0; part < 2; ++part) {
      std::string line = part == 0 ? "BASR " : "BASI ";
      for (int n = 1; n <= run.n_basis; ++n) {
        float v[3];
        for (int c = 0; c < 3; ++c) v[c] = part == 0 ? comp(n, j, c).real() : comp(n, j, c).imag();
        const bool ints = all_integer(v, 3);
        const std::string field = ints ? rt::fmt("(3i3)", int32_t(nint(v[0])), int32_t(nint(v[1])), int32_t(nint(v[2])))
                                       : rt::fmt("(3f8.4)", v[0], v[1], v[2]);
        // The fields are 9 and 24 characters wide, so the padding leaves one blank between
        // functions.
        const size_t width = ints ? 10 : 25;
        // Counting the prefix of 5 characters, a line holds 25 integer functions or 10 decimal
        // ones; the next one raises the error.
        if (line.size() + field.size() > size_t(max_bas_line))
          throw Capacity_Error{"the BASR/BASI line of atom " + std::string(rt::trim(site.label[size_t(j - 1)])) +
                               " exceeds " + std::to_string(max_bas_line) + " characters"};
        line += field;
        line += std::string(width - field.size(), ' ');
      }
      blk(rt::trim(line));
    }
    int nre = 0, nim = 0;
    const auto re = sk_part(j, false, nre, label);
    const auto im = sk_part(j, true, nim, label);
    out("       " + sk_line(j, re, nre, im, nim, label));
  }
  if (!run.real_constants.empty()) {
    out("");
    out("");
    out("        Values of real constants r0,r1,...");
    rt::OutList vals;
    // All names are built before views into them are taken, since a later push_back could move the
    // strings and leave the views dangling.
    std::vector<std::string> names;
    for (size_t k = 0; k < run.real_constants.size(); ++k) names.push_back("    " + const_name(int(k)) + " = ");
    for (size_t k = 0; k < run.real_constants.size(); ++k) vals.add(sv(names[k])).add(run.real_constants[k]);
    rt::write_formatted(listing_unit, "(10x,10(a,f10.6))", vals);
    out("");
    out("        To simplify the expressions of the Fourier vector coefficients Sk(j), check combinations of values "
        "by pairs ");
    out("        Usually these real constants are related to k-vector, they can constitute real and/or imaginary "
        "parts of exp{+/-2.pi.i.K.T },");
    out("        being T the translation associated to a symmetry operator");
    out("        In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...");
    out("        Look for common factors and conjugation operations to further simplify the expressions ");
  }
  blk(" ----- End-of-block of lines for PCR ");
}

}  // namespace

// For each irrep present at the site, projects unit vectors on the first atom, keeps the
// independent results, normalises them and has them written. It reads irrep_count, atom_image,
// return_phase and vec_matrix from run and the irrep matrices from gk_data, so these must be set
// for this site beforehand.
void site_basis_functions(int s) {
  // This sets the tolerance of the library for the integer tests made here and in the functions
  // called from here.
  mg::set_epsg(0.002f);
  const Site& site = run.sites[size_t(s)];
  Little_Group_Irreps& g = gk_data;
  const Little_Group_Irreps& gc = g;
  const int n_at = site.natoms;
  const int ncomp = 3 * n_at;
  out("");
  out(std::string(80, '-'));
  out("");
  out(" => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: ");
  out(rt::fmt("(a,i2)", sv("                    Calculation for SITE number: "), int32_t(s)));
  out("                (Only non-null functions are written) ");
  out("");
  for (int e = 1; e <= gc.n_irreps; ++e) {
    const int count = run.irrep_count[size_t(e - 1)];
    if (count == 0) continue;
    const int d = gc.irrep_dim[size_t(e - 1)];
    mg::init_err_mathgen();
    // Functions, flags and constants belong to one irrep only, so they are cleared before each;
    // otherwise names such as r0 would carry over from the irrep before.
    run.basis_vectors.assign(size_t(144 * max_basis), cf(0.0f, 0.0f));
    run.basis_is_complex.fill(false);
    run.n_basis = 0;
    run.real_constants.clear();
    // This is an orthonormal copy of the span of the accepted functions, used only for the
    // independence test. The functions that are printed stay as projected, with their simpler
    // components.
    std::vector<std::complex<double>> ortho(size_t(144 * max_basis), 0.0);
    try {
      // Each matrix element (k,m) is combined with each axis t, which gives 3*d*d candidates: 3
      // for a one-dimensional irrep and 12 for d = 2. Many are null or depend on earlier ones and
      // are dropped below.
      for (int k = 1; k <= d; ++k)
        for (int m = 1; m <= d; ++m)
          for (int t = 1; t <= 3; ++t) {
            std::vector<std::complex<double>> psi(size_t(ncomp), 0.0);
            for (int el = 1; el <= gc.n_gk; ++el) {
              const float phi = g.irrep_mat_phase(k, m, e, el) + run.return_phase[size_t(el - 1)][0];
              // Phases are in turns. The minus sign gives the complex conjugate that a projection
              // operator needs: a total phase of 0.25 gives z = -i.
              const double theta = -6.283185307179586 * double(phi);
              const std::complex<double> z(double(float(std::cos(theta))), double(float(std::sin(theta))));
              const float a = g.irrep_mat_mod(k, m, e, el);
              // The operation carries the first atom to atom img, counted from 1, and column t of
              // the vector matrix, weighted by a and z, is added there.
              const int img = run.atom_image[size_t(el - 1)][0];
              for (int r = 1; r <= 3; ++r) {
                const float av = a * float(run.vec_matrix[size_t(el - 1)](r, t));
                psi[size_t(3 * (img - 1) + r - 1)] += double(av) * z;
              }
            }
            double mod = 0.0, imag = 0.0;
            for (const auto& z : psi) {
              mod += std::abs(z);
              imag += std::fabs(z.imag());
            }
            // The flag is set before the normalisation, which divides by real numbers only and so
            // cannot turn a real function into a complex one.
            const bool non_null = mod > 0.002, is_imag = imag > 0.002;
            if (!non_null && !is_imag) continue;
            std::vector<cf> v(static_cast<size_t>(ncomp));
            for (int i = 0; i < ncomp; ++i)
              v[size_t(i)] = cf(float(psi[size_t(i)].real()), float(psi[size_t(i)].imag()));
            // Independence against the accepted functions: the residual of
            // the candidate after its projection on their orthonormal span,
            // relative to its length, computed on the double-precision
            // functions. The library's complex test works on the functions
            // rounded to single precision with a threshold fixed on the
            // singular values, which combinations of several accepted
            // functions pass: it is not used here.
            std::vector<std::complex<double>> r(psi);
            // The components are removed one after another from the running residual rather than
            // from psi, which limits the build-up of rounding errors.
            for (int q = 0; q < run.n_basis; ++q) {
              std::complex<double> dot = 0.0;
              for (int c = 0; c < ncomp; ++c) dot += std::conj(ortho[size_t(q * 144 + c)]) * r[size_t(c)];
              for (int c = 0; c < ncomp; ++c) r[size_t(c)] -= dot * ortho[size_t(q * 144 + c)];
            }
            double vn = 0.0, rn = 0.0;
            for (int c = 0; c < ncomp; ++c) {
              vn += std::norm(psi[size_t(c)]);
              rn += std::norm(r[size_t(c)]);
            }
            // The first non-null candidate is always taken. Later ones need a residual above 1e-5
            // of their own length, so the test does not depend on their scale.
            if (run.n_basis > 0 && std::sqrt(rn) <= 1.0e-5 * std::sqrt(vn)) continue;
            if (run.n_basis >= max_basis)
              throw Capacity_Error{"irrep " + std::to_string(e) + " of site " + std::string(rt::trim(site.label[0])) +
                                   " has more than " + std::to_string(max_basis) + " independent basis functions"};
            ++run.n_basis;
            std::copy(v.begin(), v.end(), run.basis_vectors.begin() + (run.n_basis - 1) * 144);
            // The residual cannot be zero here: the first candidate is non-null and later ones
            // have passed the test above.
            for (int c = 0; c < ncomp; ++c) ortho[size_t((run.n_basis - 1) * 144 + c)] = r[size_t(c)] / std::sqrt(rn);
            run.basis_is_complex[size_t(run.n_basis - 1)] = is_imag;
          }
      // The normalisation waits until the set is complete. It changes only the stored functions
      // and not the orthonormal copy.
      for (int n = 1; n <= run.n_basis; ++n)
        normalise_function(run.basis_vectors.data() + (n - 1) * 144, ncomp, run.real_constants);
      // This is tested before write_irrep starts, so an irrep with too many constants gets only
      // the error text.
      if (int(run.real_constants.size()) > max_real_constants)
        throw Capacity_Error{"irrep " + std::to_string(e) + " of site " + std::string(rt::trim(site.label[0])) +
                             " needs more than " + std::to_string(max_real_constants) + " real constants"};
      write_irrep(s, e, d, count);
    } catch (const Capacity_Error& c) {
      const std::string text = " => Error! The basis functions cannot be written: " + c.what;
      console(text);
      out(text);
      blk(text);
      // write_irrep ends its block with this marker. It is repeated here because the exception has
      // skipped that line.
      blk(" ----- End-of-block of lines for PCR ");
    }
  }
  out(std::string(80, '-'));
}

}  // namespace normode
