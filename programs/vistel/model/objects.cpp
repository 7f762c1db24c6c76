// The object lists of the model: atoms, bond sets with their bond search,
// polyhedra sets with their vertices and hulls. The scene turns these
// records into display lists; every change marks the kind it touched in
// scene_changes.
#include <cmath>
#include <map>
#include <optional>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

using namespace klvr_math_general;

Viewer_Model& model() {
  static Viewer_Model m;
  return m;
}

void reset_model() { model() = Viewer_Model{}; }

// ---- vectors ----

float vector_norm(const Vec3f& v) { return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3)); }

Vec3f unit_vector(const Vec3f& v) {
  const float n = vector_norm(v);
  if (n == 0.0f) return v;
  return Vec3f(v(1) / n, v(2) / n, v(3) / n);
}

float dot_product(const Vec3f& a, const Vec3f& b) { return a(1) * b(1) + a(2) * b(2) + a(3) * b(3); }

// ---- atoms ----

namespace {

Viewer_Atom_Type* atom_number(int n) {
  auto& atoms = model().atoms;
  if (n < 1 || n > static_cast<int>(atoms.size())) return nullptr;
  return &atoms[static_cast<std::size_t>(n - 1)];
}

}  // namespace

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
  m.scene_changes.atoms = true;
  search_bond_sets_again();
}

void delete_atom(int n) {
  if (!atom_number(n)) return;
  model().atoms.erase(model().atoms.begin() + (n - 1));
  model().scene_changes.atoms = true;
  search_bond_sets_again();
}

void delete_all_atoms() {
  model().atoms.clear();
  model().scene_changes.atoms = true;
  search_bond_sets_again();
}

void set_atoms_hidden(bool hidden) {
  for (Viewer_Atom_Type& a : model().atoms) a.hidden = hidden;
  model().scene_changes.atoms = true;
}

void set_hydrogen_hidden(bool hidden) {
  for (Viewer_Atom_Type& a : model().atoms)
    if (a.symbol == rt::FixedText<2>("H ") || a.symbol == rt::FixedText<2>("D ")) a.hidden = hidden;
  model().scene_changes.atoms = true;
}

std::vector<const Viewer_Atom_Type*> atoms_with_label(std::string_view label) {
  const rt::FixedText<10> key(label);
  std::vector<const Viewer_Atom_Type*> r;
  for (const Viewer_Atom_Type& a : model().atoms)
    if (a.label == key) r.push_back(&a);
  return r;
}

namespace {

// Symbols compare without regard to case: a CONN Na Cl rule serves the NA
// and CL of a file the refinement program wrote.
bool same_symbol(const rt::FixedText<2>& a, const rt::FixedText<2>& b) {
  return klvr_string_utilities::u_case(a.str()) == klvr_string_utilities::u_case(b.str());
}

}  // namespace

std::vector<const Viewer_Atom_Type*> atoms_with_symbol(std::string_view symbol) {
  const rt::FixedText<2> key(symbol);
  std::vector<const Viewer_Atom_Type*> r;
  for (const Viewer_Atom_Type& a : model().atoms)
    if (same_symbol(a.symbol, key)) r.push_back(&a);
  return r;
}

std::vector<std::string> atom_name_list() {
  std::vector<std::string> r;
  for (const Viewer_Atom_Type& a : model().atoms)
    r.push_back(rt::ftext(13, std::string(rt::trim(a.symbol.str())) + " " + std::string(rt::trim(a.label.str()))));
  r.push_back(rt::ftext(13, "-New atom-"));
  return r;
}

Atom_Fields get_atom(int n) {
  Atom_Fields f;
  const Viewer_Atom_Type* a = atom_number(n);
  if (!a) return f;
  f.label = a->label;
  f.symbol = a->symbol;
  f.position = a->position;
  f.parameter = a->parameter;
  f.radius = a->radius;
  f.hidden = a->hidden;
  f.colour = a->colour;
  f.multiplicity = a->multiplicity;
  f.colour_from_table = a->colour_from_table;
  return f;
}

void set_atom(int n, const Atom_Changes& c) {
  Viewer_Atom_Type* a = atom_number(n);
  if (!a) return;
  if (c.label) a->label = *c.label;
  if (c.symbol) a->symbol = *c.symbol;
  if (c.parameter) a->parameter = *c.parameter;
  if (c.hidden) {
    a->hidden = *c.hidden;
    model().scene_changes.atoms = true;
  }
  // Bonds and polyhedra follow the atom's name and place (and a colour of
  // its own, which bonds without one take).
  const bool bonds_follow = c.label || c.symbol || c.position || c.colour || c.colour_from_table;
  if (!c.radius && !c.position && !c.colour && !c.colour_from_table) {
    if (bonds_follow) search_bond_sets_again();
    return;
  }
  if (c.radius) a->radius = *c.radius;
  if (c.position) {
    Viewer_Model& m = model();
    if (!m.space_group) reset_space_group();
    a->position = *c.position;
    generate_atom_positions(*a, *m.space_group, m.structure.molecule_mode);
  }
  if (c.colour) {
    a->colour = *c.colour;
    a->colour_from_table = false;
  }
  if (c.colour_from_table) {
    a->colour = element_colour(a->symbol.str());
    a->colour_from_table = true;
  }
  model().scene_changes.atoms = true;
  if (bonds_follow) search_bond_sets_again();
}

std::vector<Vec3f> atom_sphere_centres(const Viewer_Atom_Type& atom) {
  std::vector<Vec3f> r;
  if (model().structure.molecule_mode) {
    if (!atom.cell_positions.empty()) r.push_back(frac_to_cart(atom.cell_positions[0]));
    return r;
  }
  for (const auto& t : box_translations(1))
    for (const Vec3f& p : atom.cell_positions) {
      const Vec3f q = translated(p, t);
      if (point_in_box(q)) r.push_back(frac_to_cart(q));
    }
  return r;
}

// ---- bonds ----

namespace {

float length_of(const Vec3f& v) { return vector_norm(v); }

Vec3f minus(const Vec3f& a, const Vec3f& b) { return Vec3f(a(1) - b(1), a(2) - b(2), a(3) - b(3)); }

std::vector<Bond_Item_Type> bonds_of_rule(const Bond_Set_Type& set) {
  const auto first = set.by_symbol ? atoms_with_symbol(set.name_1.view()) : atoms_with_label(set.name_1.view());
  const auto second = set.by_symbol ? atoms_with_symbol(set.name_2.view()) : atoms_with_label(set.name_2.view());
  return search_bonds(first, second, set.minimum, set.maximum, set.by_symbol,
                      set.own_colour ? std::optional<Colour>(set.colour) : std::nullopt);
}

void add_bond_set(std::string_view name_1, std::string_view name_2, float minimum, float maximum, float radius,
                  bool hidden, const std::optional<Colour>& colour, bool by_symbol) {
  Bond_Set_Type set;
  set.name_1 = name_1;
  set.name_2 = name_2;
  set.minimum = minimum;
  set.maximum = maximum;
  set.by_symbol = by_symbol;
  set.own_colour = colour.has_value();
  if (colour) set.colour = *colour;
  set.radius = radius;
  // A rule that finds no bond is kept as well: an edit of the cell, the
  // group or the atoms may give it some, and it is saved as given.
  set.bonds = bonds_of_rule(set);
  set.hidden = hidden;
  model().bond_sets.push_back(std::move(set));
  model().scene_changes.bonds = true;
}

}  // namespace

std::vector<Bond_Item_Type> search_bonds(const std::vector<const Viewer_Atom_Type*>& a,
                                         const std::vector<const Viewer_Atom_Type*>& b, float minimum,
                                         float maximum, bool by_symbol, const std::optional<Colour>& colour) {
  std::vector<Bond_Item_Type> items;
  if (a.empty() || b.empty()) return items;
  const bool same = by_symbol ? same_symbol(a[0]->symbol, b[0]->symbol) : a[0]->label == b[0]->label;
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

void delete_bond_set(int n) {
  auto& sets = model().bond_sets;
  if (n < 1 || n > static_cast<int>(sets.size())) return;
  sets.erase(sets.begin() + (n - 1));
  model().scene_changes.bonds = true;
}

void delete_all_bond_sets() {
  model().bond_sets.clear();
  model().scene_changes.bonds = true;
}

void set_bonds_hidden(bool hidden) {
  for (Bond_Set_Type& s : model().bond_sets) s.hidden = hidden;
  model().scene_changes.bonds = true;
}

std::vector<std::string> bond_name_list() {
  std::vector<std::string> r;
  for (const Bond_Set_Type& s : model().bond_sets)
    r.push_back(rt::ftext(22, std::string(rt::trim(s.name_1.str())) + "--" + std::string(rt::trim(s.name_2.str()))));
  r.push_back(rt::ftext(22, "-New bond-"));
  return r;
}

Bond_Set_Fields get_bond_set(int n) {
  Bond_Set_Fields f;
  const auto& sets = model().bond_sets;
  if (n < 1 || n > static_cast<int>(sets.size())) return f;
  const Bond_Set_Type& s = sets[static_cast<std::size_t>(n - 1)];
  f.name_1 = s.name_1;
  f.name_2 = s.name_2;
  f.minimum = s.minimum;
  f.maximum = s.maximum;
  f.radius = s.radius;
  f.by_symbol = s.by_symbol;
  f.own_colour = s.own_colour;
  f.hidden = s.hidden;
  if (s.own_colour) f.colour = s.colour;
  else if (!s.bonds.empty())
    f.colour = s.bonds[0].colour_1;
  return f;
}

void set_bond_set(int n, const Bond_Set_Fields& f) {
  auto& sets = model().bond_sets;
  if (n < 1 || n > static_cast<int>(sets.size())) return;
  Bond_Set_Type& s = sets[static_cast<std::size_t>(n - 1)];
  s.by_symbol = f.by_symbol;
  s.name_1 = f.by_symbol ? rt::FixedText<10>(rt::FixedText<2>(f.name_1.view()).view()) : f.name_1;
  s.name_2 = f.by_symbol ? rt::FixedText<10>(rt::FixedText<2>(f.name_2.view()).view()) : f.name_2;
  s.minimum = f.minimum;
  s.maximum = f.maximum;
  s.radius = f.radius;
  s.own_colour = f.own_colour;
  if (f.own_colour) s.colour = f.colour;
  s.hidden = f.hidden;
  // Its bonds again, and the polyhedra that stand on them.
  search_bond_sets_again();
}

std::vector<Bond_Segment> bond_segments_in_box(const Bond_Set_Type& set) {
  std::vector<Bond_Segment> r;
  const auto translations = box_translations(0);
  for (const Bond_Item_Type& item : set.bonds) {
    // A pair without a bond (its one zero segment) never draws.
    if (item.segments.size() == 1 && item.segments[0] == std::array<float, 6>{}) continue;
    for (const auto& t : translations)
      for (const auto& s : item.segments) {
        const Vec3f p1 = translated(Vec3f(s[0], s[1], s[2]), t), p2 = translated(Vec3f(s[3], s[4], s[5]), t);
        if (!point_in_box(p1) || !point_in_box(p2) || p1 == p2) continue;
        r.push_back({frac_to_cart(p1), frac_to_cart(p2), item.colour_1, item.colour_2});
      }
  }
  return r;
}

std::vector<Bond_Item_Type> bonds_between(std::string_view name) {
  const rt::FixedText<10> key(name);
  std::vector<Bond_Item_Type> r;
  auto same = [](const Bond_Set_Type& s, const rt::FixedText<10>& a, const rt::FixedText<10>& b) {
    return s.by_symbol ? klvr_string_utilities::u_case(a.str()) == klvr_string_utilities::u_case(b.str()) : a == b;
  };
  for (const Bond_Set_Type& s : model().bond_sets)
    if (same(s, s.name_1, key) && !same(s, s.name_2, key) && s.minimum < model().structure.max_bond_distance)
      r.insert(r.end(), s.bonds.begin(), s.bonds.end());
  return r;
}

// ---- polyhedra ----

namespace {

// The polyhedra of a set from its label and options and the bonds as they
// stand: none when no centre gets a vertex. True when some centre position
// met more bond ends than were kept.
bool make_polyhedra(Polyhedra_Set_Type& set) {
  set.polyhedra.clear();
  const std::string label(set.centre_label.view());
  const auto centres = atoms_with_label(label);
  if (centres.empty()) return false;
  // The bond items in their search order: those of the label, then for
  // every centre those of its symbol. Centres of one symbol share their
  // items, gathered once: `order` names the group searched at each step.
  std::vector<std::vector<Bond_Item_Type>> groups{bonds_between(label)};
  std::vector<std::size_t> order{0};
  std::map<std::string, std::size_t> group_of_symbol;
  bool selected = !groups[0].empty();
  for (const Viewer_Atom_Type* c : centres) {
    const std::string key = c->symbol.str() + "        ";
    const auto [it, fresh] = group_of_symbol.try_emplace(key, groups.size());
    if (fresh) groups.push_back(bonds_between(key));
    selected = selected || !groups[it->second].empty();
    order.push_back(it->second);
  }
  if (!selected) return false;
  // The ends met at one position depend on the position alone: atoms on
  // one site (a file whose atom lines repeat) are searched once. At most
  // max_polyhedron_vertices ends are kept, in search order.
  struct Ends {
    std::vector<Vec3f> kept;
    bool beyond = false;  // more ends met than kept
  };
  std::map<std::array<float, 3>, Ends> ends_at;
  auto ends_of = [&](const Vec3f& centre) -> const Ends& {
    const auto [it, fresh] = ends_at.try_emplace({centre(1), centre(2), centre(3)});
    if (!fresh) return it->second;
    Ends& e = it->second;
    std::vector<std::optional<std::vector<Vec3f>>> met(groups.size());
    for (const std::size_t g : order) {
      if (!met[g]) {
        met[g].emplace();
        for (const Bond_Item_Type& item : groups[g]) {
          for (const auto& s : item.segments) {
            const Vec3f d(centre(1) - s[0], centre(2) - s[1], centre(3) - s[2]);
            if (length_of(d) < 0.00001f) met[g]->push_back(Vec3f(s[3], s[4], s[5]));
            if (met[g]->size() > max_polyhedron_vertices) break;
          }
          if (met[g]->size() > max_polyhedron_vertices) break;
        }
      }
      for (const Vec3f& v : *met[g]) {
        if (e.kept.size() == max_polyhedron_vertices) {
          e.beyond = true;
          return e;
        }
        e.kept.push_back(v);
      }
    }
    return e;
  };
  std::vector<Polyhedron_Type> made;
  std::size_t last_count = 0;
  bool beyond = false;
  for (const Viewer_Atom_Type* c : centres) {
    Polyhedron_Type p;
    p.centres = c->cell_positions;
    p.edge_colour = set.edge_colour;
    p.edge_width = set.edge_width;
    p.show_edges = set.edges;
    p.colour = set.colour ? *set.colour : c->colour;
    for (std::size_t m = 0; m < p.centres.size(); ++m) {
      const Ends& e = ends_of(p.centres[m]);
      beyond = beyond || e.beyond;
      std::vector<Vec3f> ends = e.kept;
      if (m == 0) p.n_vertices = static_cast<int32_t>(ends.size());
      ends.resize(static_cast<std::size_t>(p.n_vertices));
      p.hulls.push_back(chull3D(frac_to_cart_array(ends)));
      p.vertices.push_back(std::move(ends));
      last_count = e.kept.size();
    }
    p.lists.assign(p.centres.size(), 0u);
    made.push_back(std::move(p));
  }
  if (last_count != 0) set.polyhedra = std::move(made);
  return beyond;
}

}  // namespace

bool add_polyhedra_set(std::string_view label, bool hidden, const std::optional<Colour>& colour, bool edges,
                       const std::array<float, 3>& edge_colour, float edge_width) {
  Polyhedra_Set_Type set;
  set.centre_label = label;
  set.colour = colour;
  set.edges = edges;
  set.edge_colour = edge_colour;
  set.edge_width = edge_width;
  // A set kept also while no centre has a vertex: its bonds may come with
  // an edit of the cell, the group or the atoms, and it is saved as read.
  const bool beyond = make_polyhedra(set);
  set.hidden = hidden;
  model().polyhedra_sets.push_back(std::move(set));
  model().scene_changes.polyhedra = true;
  return beyond;
}

namespace {
int deferred_searches = 0;      // Bond_Search_Deferral objects alive
bool deferred_search_asked = false;
}  // namespace

Bond_Search_Deferral::Bond_Search_Deferral() { ++deferred_searches; }

Bond_Search_Deferral::~Bond_Search_Deferral() {
  if (--deferred_searches > 0 || !deferred_search_asked) return;
  deferred_search_asked = false;
  search_bond_sets_again();
}

void search_bond_sets_again() {
  if (deferred_searches > 0) {
    deferred_search_asked = true;
    return;
  }
  Viewer_Model& m = model();
  if (m.bond_sets.empty() && m.polyhedra_sets.empty()) return;
  for (Bond_Set_Type& set : m.bond_sets) set.bonds = bonds_of_rule(set);
  for (Polyhedra_Set_Type& set : m.polyhedra_sets) make_polyhedra(set);
  m.scene_changes.bonds = true;
  m.scene_changes.polyhedra = true;
}

void delete_polyhedra_set(int n) {
  auto& sets = model().polyhedra_sets;
  if (n < 1 || n > static_cast<int>(sets.size())) return;
  sets.erase(sets.begin() + (n - 1));
  model().scene_changes.polyhedra = true;
}

void delete_all_polyhedra_sets() {
  model().polyhedra_sets.clear();
  model().scene_changes.polyhedra = true;
}

std::vector<Hull_Placement> polyhedra_placements(const Polyhedra_Set_Type& set) {
  std::vector<Hull_Placement> r;
  for (const auto& t : box_translations(0))
    for (std::size_t n = 0; n < set.polyhedra.size(); ++n)
      for (std::size_t c = 0; c < set.polyhedra[n].centres.size(); ++c)
        if (point_in_box(translated(set.polyhedra[n].centres[c], t)))
          r.push_back({n, c, frac_to_cart(translated(Vec3f(), t))});
  return r;
}

}  // namespace vistel
