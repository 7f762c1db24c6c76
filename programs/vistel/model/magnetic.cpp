// The magnetic structure: lattice, propagation vectors, SYMM and MSYM
// texts, and the magnetic atoms with their Fourier terms. Adding an atom
// generates its positions from the SYMM operators and the centrings and
// carries every coefficient to each position with its MSYM operator; the
// moment of a term at a position and a lattice translation follows from
// one formula (fourier_term_moment), shared by the display and the
// listing.
#include <cmath>
#include <numbers>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

using namespace klvr_math_general;
using namespace klvr_crystallographic_symmetry;

namespace {

Vec3f reduce(const Vec3f& v) {
  rt::Array1<float> r = modulo_lat(v.view());
  return Vec3f(r(1), r(2), r(3));
}

float dot(const Vec3f& a, const Vec3f& b) { return a(1) * b(1) + a(2) * b(2) + a(3) * b(3); }

// exp(-2 pi i x)
std::complex<float> phase_factor(float cycles) {
  const float a = -2.0f * std::numbers::pi_v<float> * cycles;
  return {std::cos(a), std::sin(a)};
}

std::string clean(const std::string& s) { return std::string(rt::trim(s)); }

// The positions of a magnetic atom, every centring with every operator
// (no image is dropped, so a special position yields coinciding
// positions), and each term's coefficient carried to each with its MSYM
// operator and the propagation vector as it stands. A term whose vector or
// operator is gone keeps its values and has no coefficients.
void generate_magnetic_positions(Magnetic_Atom_Type& a) {
  const Magnetic_Structure& s = model().magnetic;
  const std::vector<Vec3f> centrings = magnetic_centrings(s.mag_lattice.value_or(' '));
  const int nsym = s.symm_texts ? static_cast<int>(s.symm_texts->size()) : 0;
  const int nmsym = (s.msym_texts && !s.msym_texts->empty()) ? static_cast<int>(s.msym_texts->front().size()) : 0;
  const int nk = s.kvectors ? static_cast<int>(s.kvectors->size()) : 0;
  a.positions.clear();
  for (Fourier_Term_Type& t : a.terms) t.coeff_at.clear();
  auto usable = [&](const Fourier_Term_Type& t) {
    return t.k_index >= 1 && t.k_index <= nk && t.msym_index >= 1 && t.msym_index <= nmsym;
  };
  for (const Vec3f& c : centrings)
    for (int g = 1; g <= nsym; ++g) {
      Mat3i rot;
      Vec3f tr;
      read_xsym((*s.symm_texts)[static_cast<std::size_t>(g - 1)], 1, rot, tr.view());
      Vec3f y;
      for (int i = 1; i <= 3; ++i)
        y(i) = static_cast<float>(rot(i, 1)) * a.xyz(1) + static_cast<float>(rot(i, 2)) * a.xyz(2) +
               static_cast<float>(rot(i, 3)) * a.xyz(3) + tr(i);
      const Vec3f x = reduce(Vec3f(y(1) + c(1), y(2) + c(2), y(3) + c(3)));
      const Vec3f shift(x(1) - y(1), x(2) - y(2), x(3) - y(3));
      a.positions.push_back(x);
      for (Fourier_Term_Type& t : a.terms) {
        if (!usable(t)) continue;
        Mat3i ms;
        float psi = 0.0f;
        read_msymm((*s.msym_texts)[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(t.msym_index - 1)], ms,
                   psi);
        const Vec3f& k = (*s.kvectors)[static_cast<std::size_t>(t.k_index - 1)];
        const std::complex<float> f = phase_factor(dot(k, shift) + psi);
        Complex3 v;
        for (int i = 1; i <= 3; ++i) {
          std::complex<float> sum = 0.0f;
          for (int j = 1; j <= 3; ++j)
            sum += static_cast<float>(ms(i, j)) * std::complex<float>(t.coeff[static_cast<std::size_t>(j - 1)],
                                                                      t.coeff[static_cast<std::size_t>(j + 2)]);
          v[static_cast<std::size_t>(i - 1)] = sum * f;
        }
        t.coeff_at.push_back(v);
      }
    }
}

// After a change of the propagation vectors: every atom's coefficients
// again, as a reading of the saved file makes them.
void kvectors_changed() {
  for (Magnetic_Atom_Type& a : model().magnetic.atoms) generate_magnetic_positions(a);
  model().scene_changes.moments = true;
}

}  // namespace

void set_magnetic_symmetry(char lattice, const std::vector<Vec3f>& kvectors, const std::vector<std::string>& symm,
                           const std::vector<std::vector<std::string>>& msym) {
  Magnetic_Structure& s = model().magnetic;
  s.mag_lattice = lattice;
  s.kvectors = kvectors;
  s.symm_texts = symm;
  s.msym_texts = msym;
}

void clear_magnetic_symmetry() {
  Magnetic_Structure& s = model().magnetic;
  s.mag_lattice.reset();
  s.kvectors.reset();
  s.symm_texts.reset();
  s.msym_texts.reset();
}

void add_kvector(const Vec3f& k) {
  Magnetic_Structure& s = model().magnetic;
  if (!s.kvectors) s.kvectors.emplace();
  s.kvectors->push_back(k);
  kvectors_changed();
}

void delete_kvector(int i) {
  Magnetic_Structure& s = model().magnetic;
  if (!s.kvectors || i < 1 || i > static_cast<int>(s.kvectors->size())) return;
  s.kvectors->erase(s.kvectors->begin() + (i - 1));
  kvectors_changed();
}

void replace_kvector(int i, const Vec3f& k) {
  Magnetic_Structure& s = model().magnetic;
  if (!s.kvectors || i < 1 || i > static_cast<int>(s.kvectors->size())) return;
  (*s.kvectors)[static_cast<std::size_t>(i - 1)] = k;
  kvectors_changed();
}

std::vector<Vec3f> magnetic_centrings(char lattice) {
  // A blank or unknown letter has no centring but the null vector.
  Spg_Type work;
  const char upper = (lattice >= 'a' && lattice <= 'z') ? static_cast<char>(lattice - 'a' + 'A') : lattice;
  std::vector<Vec3f> r;
  if (std::string_view("PABCIRF").find(upper) != std::string_view::npos) {
    set_spacegroup(std::string(1, upper), work);
    if (!symm_error)
      for (int i = 0; i < work.centring_count; ++i) r.push_back(work.centring_vectors[static_cast<std::size_t>(i)]);
  }
  if (r.empty()) r.push_back(Vec3f(0, 0, 0));
  return r;
}

void add_magnetic_atom(std::string_view label, std::string_view symbol, const Vec3f& position,
                       const std::vector<Fourier_Term_Type>& terms, float scale, bool hidden, bool group,
                       const std::optional<Magnetic_Atom_Options>& options) {
  Viewer_Model& m = model();
  Magnetic_Structure& s = m.magnetic;
  Magnetic_Atom_Type a;
  a.label = label;
  a.symbol = symbol;
  a.xyz = reduce(position);
  const Vec3f d(a.xyz(1) - position(1), a.xyz(2) - position(2), a.xyz(3) - position(3));
  a.hidden = hidden;
  a.group = group;
  a.scale = scale;

  const int nsym = s.symm_texts ? static_cast<int>(s.symm_texts->size()) : 0;
  const int nmsym = (s.msym_texts && !s.msym_texts->empty()) ? static_cast<int>(s.msym_texts->front().size()) : 0;
  const int nk = s.kvectors ? static_cast<int>(s.kvectors->size()) : 0;

  for (std::size_t n = 0; n < terms.size(); ++n) {
    const Fourier_Term_Type& t = terms[n];
    const std::string where = "magnetic atom " + clean(std::string(label)) + ", term " + std::to_string(n + 1);
    if (t.k_index < 1 || t.k_index > nk) {
      m.structure.read_messages.push_back(where + ": k vector " + std::to_string(t.k_index) + " does not exist (" +
                                          std::to_string(nk) + " given); the term is left out");
      continue;
    }
    if (nsym > 0 && (t.msym_index < 1 || t.msym_index > nmsym)) {
      m.structure.read_messages.push_back(where + ": MSYM operator " + std::to_string(t.msym_index) +
                                          " does not exist (" + std::to_string(nmsym) +
                                          " per operator); the term is left out");
      continue;
    }
    // An operator's phase beyond any crystal's (an MSYM text ending in
    // 1e38 or Inf) drew the moments as NaN.
    bool phases = true;
    for (int g = 1; g <= nsym && phases; ++g) {
      Mat3i ms;
      float psi = 0.0f;
      read_msymm((*s.msym_texts)[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(t.msym_index - 1)], ms, psi);
      phases = std::fabs(psi) <= 1000.0f;
    }
    if (!phases) {
      m.structure.read_messages.push_back(where + ": MSYM operator " + std::to_string(t.msym_index) +
                                          " has a phase beyond 1000; the term is left out");
      continue;
    }
    Fourier_Term_Type kept = t;
    kept.coeff_at.clear();
    kept.phase = t.phase + dot((*s.kvectors)[static_cast<std::size_t>(t.k_index - 1)], d);
    a.terms.push_back(std::move(kept));
  }

  generate_magnetic_positions(a);

  if (options && options->envelope) {
    a.envelope = true;
    if (options->envelope_colour) {
      a.envelope_color = *options->envelope_colour;
    } else if (!a.terms.empty()) {
      a.envelope_color = {a.terms[0].color[0], a.terms[0].color[1], a.terms[0].color[2], 0.5f};
    } else {
      a.envelope_color = {0.4f, 0.4f, 0.0f, 0.5f};
    }
    a.edge = options->edge;
    a.edge_color = options->edge_colour;
    a.radius = options->radius ? *options->radius : 2.0f;
  } else {
    a.envelope = false;
    a.envelope_color = {0.4f, 0.4f, 0.0f, 0.5f};
    a.edge = false;
    a.edge_color = {0.0f, 0.4f, 0.0f, 1.0f};
    a.radius = 1.0f;
  }
  s.atoms.push_back(std::move(a));
  m.scene_changes.moments = true;
}

void delete_magnetic_atom(int n) {
  auto& atoms = model().magnetic.atoms;
  if (n < 1 || n > static_cast<int>(atoms.size())) return;
  atoms.erase(atoms.begin() + (n - 1));
  model().scene_changes.moments = true;
}

void delete_all_magnetic_atoms() {
  model().magnetic.atoms.clear();
  model().scene_changes.moments = true;
}

void set_magnetic_atoms_hidden(bool hidden) {
  for (Magnetic_Atom_Type& a : model().magnetic.atoms) a.hidden = hidden;
  model().scene_changes.moments = true;
}

Vec3f fourier_term_moment(const Magnetic_Atom_Type& /*atom*/, const Fourier_Term_Type& term, int n,
                          const std::array<int, 3>& t) {
  const auto& kv = model().magnetic.kvectors;
  Vec3f k;
  if (kv && term.k_index >= 1 && term.k_index <= static_cast<int>(kv->size()))
    k = (*kv)[static_cast<std::size_t>(term.k_index - 1)];
  if (n < 1 || n > static_cast<int>(term.coeff_at.size())) return Vec3f();
  const float kt = k(1) * static_cast<float>(t[0]) + k(2) * static_cast<float>(t[1]) + k(3) * static_cast<float>(t[2]);
  const std::complex<float> f = phase_factor(kt + term.phase);
  const Complex3& c = term.coeff_at[static_cast<std::size_t>(n - 1)];
  return Vec3f((c[0] * f).real(), (c[1] * f).real(), (c[2] * f).real());
}

Vec3f moment_to_cartesian(const Vec3f& v) {
  const Viewer_Model& m = model();
  if (!m.cell_display) return v;
  return mat_times(m.cell_display->unit_edges, v);
}

std::vector<Magnetic_Image> magnetic_images(const Magnetic_Atom_Type& atom) {
  std::vector<Magnetic_Image> r;
  const auto translations = box_translations(1);
  for (std::size_t n = 0; n < atom.positions.size(); ++n)
    for (const auto& t : translations) {
      const Vec3f p = translated(atom.positions[n], t);
      if (point_in_box(p)) r.push_back({frac_to_cart(p), static_cast<int>(n) + 1, t});
    }
  return r;
}

std::vector<Moment_Arrow> moment_arrows(const Magnetic_Atom_Type& atom) {
  std::vector<Moment_Arrow> r;
  auto add = [&](const Magnetic_Image& image, const Vec3f& v, const Colour& colour) {
    const Vec3f c = moment_to_cartesian(v);
    if (vector_norm(c) > 0.0001f) r.push_back({image.at, c, colour, image.position});
  };
  for (const Magnetic_Image& image : magnetic_images(atom)) {
    if (!atom.group) {
      for (const Fourier_Term_Type& t : atom.terms)
        add(image, fourier_term_moment(atom, t, image.position, image.t), t.color);
    } else if (!atom.terms.empty()) {
      Vec3f sum;
      for (const Fourier_Term_Type& t : atom.terms) {
        const Vec3f v = fourier_term_moment(atom, t, image.position, image.t);
        for (int c = 1; c <= 3; ++c) sum(c) += v(c);
      }
      add(image, sum, atom.terms[0].color);
    }
  }
  return r;
}

std::vector<Vec3f> envelope_curve(const Magnetic_Atom_Type& atom, int n) {
  std::vector<Vec3f> r;
  for (int j = 0; j <= 200; ++j) {
    const float theta = -2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / 200.0f;
    Vec3f v;
    for (const Fourier_Term_Type& t : atom.terms) {
      if (n < 1 || n > static_cast<int>(t.coeff_at.size())) continue;
      const float a = theta - 2.0f * std::numbers::pi_v<float> * t.phase;
      const std::complex<float> f(std::cos(a), std::sin(a));
      const Complex3& c = t.coeff_at[static_cast<std::size_t>(n - 1)];
      for (int i = 1; i <= 3; ++i) v(i) += (c[static_cast<std::size_t>(i - 1)] * f).real();
    }
    for (int i = 1; i <= 3; ++i) v(i) *= atom.scale / 2.0f;
    r.push_back(moment_to_cartesian(v));
  }
  return r;
}

// ---- the listing ----

std::vector<std::string> magnetic_moments_listing() {
  const Magnetic_Structure& s = model().magnetic;
  if (s.atoms.empty()) return {"No moments found"};
  auto f93 = [](float v) { return rt::fmt("(f9.3)", v); };
  std::vector<std::string> out;
  if (s.mag_lattice) out.push_back(" Magnetic lattice type : " + std::string(1, *s.mag_lattice));
  out.push_back(" ");
  if (s.kvectors) {
    out.push_back(" Magnetic k-vectors :");
    for (const Vec3f& k : *s.kvectors)
      out.push_back(rt::fmt("(f8.3)", k(1)) + rt::fmt("(f8.3)", k(2)) + rt::fmt("(f8.3)", k(3)));
  }
  out.push_back(" ");
  if (s.symm_texts && s.msym_texts) {
    out.push_back(" Symmetry operations :");
    for (std::size_t i = 0; i < s.symm_texts->size(); ++i) {
      out.push_back("SYMM " + rt::ftext(80, (*s.symm_texts)[i]));
      if (i < s.msym_texts->size())
        for (const std::string& m : (*s.msym_texts)[i]) out.push_back(rt::ftext(80, m));
    }
  }
  out.push_back(" ");
  const std::string blanks56(56, ' ');
  for (const Magnetic_Atom_Type& a : s.atoms) {
    out.push_back("Atom : " + a.label.str() + a.symbol.str());
    out.push_back(std::string(84, '-'));
    out.push_back("        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot");
    const auto translations = box_translations(1);
    for (std::size_t n = 0; n < a.positions.size(); ++n) {
      const Vec3f& p = a.positions[n];
      out.push_back(f93(p(1)) + f93(p(2)) + f93(p(3)));
      for (const auto& t : translations) {
        if (!point_in_box(translated(p, t))) continue;
        out.push_back(std::string(30, ' ') +
                      rt::ftext(80, "(" + rt::fmt("(i4)", t[0]) + "," + rt::fmt("(i4)", t[1]) + "," +
                                        rt::fmt("(i4)", t[2]) + ")"));
        Vec3f sum;
        for (const Fourier_Term_Type& term : a.terms) {
          const Vec3f m = fourier_term_moment(a, term, static_cast<int>(n) + 1, t);
          for (int c = 1; c <= 3; ++c) sum(c) += m(c);
          out.push_back(std::string(46, ' ') + rt::fmt("(i5)", term.k_index) + rt::fmt("(i5)", term.msym_index) +
                        f93(m(1)) + f93(m(2)) + f93(m(3)));
        }
        out.push_back(blanks56 + std::string(36, '-'));
        out.push_back(blanks56 + f93(sum(1)) + f93(sum(2)) + f93(sum(3)) + f93(vector_norm(moment_to_cartesian(sum))));
      }
    }
  }
  return out;
}

}  // namespace vistel
