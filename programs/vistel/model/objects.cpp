// The object lists of the model: atoms, bond sets with their bond search,
// polyhedra sets with their vertices, magnetic atoms. The scene turns
// these records into display lists.
#include <cmath>

#include "library/math/math_general.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

using namespace klvr_math_general;

Viewer_Model& model() {
  static Viewer_Model m;
  return m;
}

void reset_model() { model() = Viewer_Model{}; }

// ---- atoms ----

void add_atom(std::string_view label, std::string_view symbol, const Vec3f& position, float parameter, float radius,
              bool hidden, const std::optional<Colour>& colour) {
  Viewer_Model& m = model();
  if (!m.space_group) reset_space_group();
  Viewer_Atom_Type atom;
  atom.colour_from_table = !colour.has_value();
  make_viewer_atom(label, symbol, position, parameter, radius, colour ? *colour : element_colour(rt::FixedText<2>(symbol)),
                   *m.space_group, m.structure.molecule_mode, atom);
  atom.hidden = hidden;
  m.atoms.push_back(std::move(atom));
}

void delete_all_atoms() { model().atoms.clear(); }

std::vector<const Viewer_Atom_Type*> atoms_with_label(std::string_view label) {
  const rt::FixedText<10> key(label);
  std::vector<const Viewer_Atom_Type*> r;
  for (const Viewer_Atom_Type& a : model().atoms)
    if (a.label == key) r.push_back(&a);
  return r;
}

std::vector<const Viewer_Atom_Type*> atoms_with_symbol(std::string_view symbol) {
  const rt::FixedText<2> key(symbol);
  std::vector<const Viewer_Atom_Type*> r;
  for (const Viewer_Atom_Type& a : model().atoms)
    if (a.symbol == key) r.push_back(&a);
  return r;
}

// ---- bonds ----

namespace {

float length_of(const Vec3f& v) { return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3)); }

Vec3f minus(const Vec3f& a, const Vec3f& b) { return Vec3f(a(1) - b(1), a(2) - b(2), a(3) - b(3)); }

void add_bond_set(std::string_view name_1, std::string_view name_2, float minimum, float maximum, float radius,
                  bool hidden, const std::optional<Colour>& colour, bool by_symbol) {
  const auto first = by_symbol ? atoms_with_symbol(name_1) : atoms_with_label(name_1);
  const auto second = by_symbol ? atoms_with_symbol(name_2) : atoms_with_label(name_2);
  if (first.empty() || second.empty()) return;
  Bond_Set_Type set;
  set.name_1 = name_1;
  set.name_2 = name_2;
  set.minimum = minimum;
  set.maximum = maximum;
  set.by_symbol = by_symbol;
  set.own_colour = colour.has_value();
  set.radius = radius;
  set.bonds = search_bonds(first, second, minimum, maximum, by_symbol, colour);
  set.hidden = hidden;
  model().bond_sets.push_back(std::move(set));
}

}  // namespace

std::vector<Bond_Item_Type> search_bonds(const std::vector<const Viewer_Atom_Type*>& a,
                                         const std::vector<const Viewer_Atom_Type*>& b, float minimum,
                                         float maximum, bool by_symbol, const std::optional<Colour>& colour) {
  std::vector<Bond_Item_Type> items;
  if (a.empty() || b.empty()) return items;
  const bool same = by_symbol ? a[0]->symbol == b[0]->symbol : a[0]->label == b[0]->label;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t j_end = same ? i + 1 : b.size();
    for (std::size_t j = 0; j < j_end; ++j) {
      const Viewer_Atom_Type& ai = *a[i];
      const Viewer_Atom_Type& bj = *b[j];
      const bool same_atom = length_of(minus(ai.position, bj.position)) <= 0.01f;
      Bond_Item_Type item;
      item.colour_1 = colour ? *colour : ai.colour;
      item.colour_2 = colour ? *colour : bj.colour;
      for (std::size_t ia = 0; ia < ai.cell_positions.size(); ++ia) {
        const Vec3f& p = ai.cell_positions[ia];
        for (int tx = -1; tx <= 1; ++tx)
          for (int ty = -1; ty <= 1; ++ty)
            for (int tz = -1; tz <= 1; ++tz) {
              const std::size_t ib_end = same_atom ? ia + 1 : bj.cell_positions.size();
              for (std::size_t ib = 0; ib < ib_end; ++ib) {
                const Vec3f& q0 = bj.cell_positions[ib];
                const Vec3f q(q0(1) + static_cast<float>(tx), q0(2) + static_cast<float>(ty),
                              q0(3) + static_cast<float>(tz));
                const float d = length_of(frac_to_cart(minus(p, q)));
                if (minimum <= d && d <= maximum && d > 0.01f)
                  item.segments.push_back({p(1), p(2), p(3), q(1), q(2), q(3)});
              }
            }
      }
      if (item.segments.empty()) item.segments.push_back({0, 0, 0, 0, 0, 0});
      items.push_back(std::move(item));
    }
  }
  return items;
}

void add_bond_set_by_label(std::string_view name_1, std::string_view name_2, float minimum, float maximum,
                           float radius, bool hidden, const std::optional<Colour>& colour) {
  add_bond_set(name_1, name_2, minimum, maximum, radius, hidden, colour, false);
}

void add_bond_set_by_symbol(std::string_view symbol_1, std::string_view symbol_2, float minimum, float maximum,
                            float radius, bool hidden, const std::optional<Colour>& colour) {
  add_bond_set(rt::FixedText<2>(symbol_1), rt::FixedText<2>(symbol_2), minimum, maximum, radius, hidden, colour,
               true);
}

void delete_all_bond_sets() { model().bond_sets.clear(); }

std::vector<Bond_Item_Type> bonds_between(std::string_view name) {
  const rt::FixedText<10> key(name);
  std::vector<Bond_Item_Type> r;
  for (const Bond_Set_Type& s : model().bond_sets)
    if (s.name_1 == key && !(s.name_2 == key) && s.minimum < model().structure.max_bond_distance)
      r.insert(r.end(), s.bonds.begin(), s.bonds.end());
  return r;
}

// ---- polyhedra ----

void add_polyhedra_set(std::string_view label, bool hidden, const std::optional<Colour>& colour, bool edges,
                       const std::array<float, 3>& edge_colour, float edge_width) {
  const auto centres = atoms_with_label(label);
  if (centres.empty()) return;
  std::vector<Bond_Item_Type> items = bonds_between(label);
  bool selected = !items.empty();
  for (const Viewer_Atom_Type* c : centres) {
    const std::string key = c->symbol.str() + "        ";
    std::vector<Bond_Item_Type> more = bonds_between(key);
    selected = selected || !more.empty();
    items.insert(items.end(), more.begin(), more.end());
  }
  if (!selected) return;
  Polyhedra_Set_Type set;
  set.centre_label = label;
  std::size_t last_count = 0;
  for (const Viewer_Atom_Type* c : centres) {
    Polyhedron_Type p;
    p.centres = c->cell_positions;
    p.edge_colour = edge_colour;
    p.edge_width = edge_width;
    p.show_edges = edges;
    p.colour = colour ? *colour : c->colour;
    for (std::size_t m = 0; m < p.centres.size(); ++m) {
      std::vector<Vec3f> ends;
      for (const Bond_Item_Type& item : items)
        for (const auto& s : item.segments) {
          const Vec3f d(p.centres[m](1) - s[0], p.centres[m](2) - s[1], p.centres[m](3) - s[2]);
          if (length_of(d) < 0.00001f && ends.size() < static_cast<std::size_t>(max_polyhedron_ends))
            ends.push_back(Vec3f(s[3], s[4], s[5]));
        }
      if (m == 0) p.n_vertices = static_cast<int32_t>(ends.size());
      ends.resize(static_cast<std::size_t>(p.n_vertices));
      p.vertices.push_back(std::move(ends));
      last_count = p.vertices.back().size();
    }
    p.lists.assign(p.centres.size(), 0u);
    set.polyhedra.push_back(std::move(p));
  }
  if (last_count == 0) return;
  set.hidden = hidden;
  model().polyhedra_sets.push_back(std::move(set));
}

void delete_all_polyhedra_sets() { model().polyhedra_sets.clear(); }

// ---- magnetic structure ----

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

void add_magnetic_atom(std::string_view label, std::string_view symbol, const Vec3f& position,
                       const std::vector<Fourier_Term_Type>& terms, float scale, bool hidden, bool group,
                       const std::optional<Magnetic_Atom_Options>& options) {
  Magnetic_Structure& s = model().magnetic;
  Magnetic_Atom_Type a;
  a.label = label;
  a.symbol = symbol;
  rt::Array1<float> r = modulo_lat(position.view());
  a.xyz = Vec3f(r(1), r(2), r(3));
  const Vec3f d = minus(a.xyz, position);
  a.hidden = hidden;
  a.group = group;
  a.scale = scale;
  for (Fourier_Term_Type t : terms) {
    // The phase follows the shift that brought the atom into the cell.
    if (s.kvectors && t.k_index >= 1 && t.k_index <= static_cast<int32_t>(s.kvectors->size())) {
      const Vec3f& k = (*s.kvectors)[static_cast<std::size_t>(t.k_index - 1)];
      t.phase += k(1) * d(1) + k(2) * d(2) + k(3) * d(3);
    }
    a.terms.push_back(t);
  }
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
}

void delete_all_magnetic_atoms() { model().magnetic.atoms.clear(); }

}  // namespace vistel
