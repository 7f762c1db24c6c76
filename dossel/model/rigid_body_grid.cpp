// The atoms of rigid-body phases: free atoms, one row per rigid block and
// the internal coordinates of the block atoms. The blocks are found in the
// atom labels (an atom numbered 1 starts a block, higher numbers follow
// it) and written back into them.
#include <algorithm>
#include <cctype>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_list.h"
#include "dossel/model/atom_rows.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

namespace {

constexpr int centre_slots[6] = {12, 13, 14, 7, 8, 15};  // X0, Y0, Z0, THETA, PHI, CHI
constexpr int row_free = 0, row_block = 1, row_block_head = 2;

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

int read_integer(std::string_view t) {
  int v = 0;
  bool any = false;
  for (char c : t) {
    if (c == ' ') continue;
    if (!digit(c)) break;
    v = 10 * v + (c - '0');
    any = true;
  }
  return any ? v : 0;
}

// The block's centre and orientation belong to its first atom; the same
// slots of the other block atoms hold their Z-matrix links and stay.
// The Z-matrix layout shows no B and Occ of the block atoms.
bool rigid_shown(const Atom_Row& r, int s, bool z_matrix) {
  if (r.option == row_free) return s <= 5;
  if (s >= 9 && s <= 11) return true;
  if (r.option == row_block_head)
    for (int c : centre_slots)
      if (s == c) return true;
  return !z_matrix && (s == 4 || s == 5);
}

// Row r into place: free atoms and blocks keep the order they had in the
// model (a free atom may stand between the atoms of a block) as long as
// every block atom still follows its own first atom; otherwise the free
// atoms come first, then the blocks in row order.
struct Placed {
  double key;
  int block;  // 0 free, else the block (from 1)
  bool head;
};
bool keeps_blocks(const std::vector<Placed>& order) {
  int current = 0;
  for (const Placed& p : order) {
    if (p.block == 0) continue;
    if (p.head) current = p.block;
    else if (p.block != current)
      return false;
  }
  return true;
}

// Why a block name cannot stand in the labels, or "".
std::string block_name_refusal(const std::string& name, int count) {
  const std::string quoted = "Name: the block name \"" + name + "\"";
  if (name.empty() || name.size() > 2 || name.find(' ') != std::string::npos)
    return quoted + " must have one or two characters: the atom labels carry the block";
  for (char c : name)
    if (digit(c)) return quoted + " must not contain a digit";
  const int top = name.size() == 1 ? 999 : 99;
  if (count > top) return "N. Atoms: the block " + name + " can number at most " + std::to_string(top) + " atoms";
  return "";
}

}  // namespace

int rigid_atom_number(std::string_view label) {
  if (label.size() >= 2 && digit(label[1])) return read_integer(label.substr(1, 3));
  if (label.size() >= 3 && digit(label[2])) return read_integer(label.substr(2, 2));
  return 0;
}

std::string rigid_block_name(std::string_view label) {
  const std::size_t cut = label.size() >= 2 && digit(label[1]) ? 1 : 2;
  return std::string(rt::trim(label.substr(0, std::min(cut, label.size()))));
}

Rigid_Atoms fill_rigid_body_atoms(int phase) {
  Rigid_Atoms g;
  std::vector<std::vector<Atom_Row>> members;
  for (Atom_Row& r : phase_atom_rows(phase)) {
    const int number = rigid_atom_number(r.label);
    // An atom numbered above 1 before any block started is a free atom.
    if (number == 0 || (number > 1 && g.blocks.empty())) {
      r.option = row_free;
      g.free.push_back(std::move(r));
      continue;
    }
    if (number == 1) {
      Rigid_Block b;
      b.name = rigid_block_name(r.label);
      for (int k = 0; k < 6; ++k)
        b.centre[static_cast<std::size_t>(k)] = r.slot[static_cast<std::size_t>(centre_slots[k])];
      g.blocks.push_back(b);
      members.emplace_back();
    }
    g.blocks.back().count += 1;
    r.option = row_block;
    members.back().push_back(std::move(r));
  }
  // The internal coordinates follow the blocks' own members, so a label
  // that contains another block's name stays with its block.
  for (auto& m : members)
    for (Atom_Row& r : m) g.internal.push_back(std::move(r));
  return g;
}

std::string store_rigid_body_atoms(int phase, const Rigid_Atoms& g) {
  if (Grid_Value u; !rows_defined(g.free, [](const Atom_Row&, int s) { return s <= 5; }, &u))
    return naming_cell("Some Cells are undefined in free atoms area", u);
  // The reader tells a free atom from the atoms of a block by its label.
  for (const Atom_Row& r : g.free)
    if (!lacks_nonzero_digit(r.label))
      return naming_cell("Free atom " + r.label + ": a label with a digit other than 0 is read as an atom of a rigid block",
                         r.label_cell);
  std::size_t wanted = 0;
  for (const Rigid_Block& b : g.blocks) {
    for (const Grid_Value& v : b.centre)
      if (!v.defined) return naming_cell("Some Cells are undefined in ridig blocks area", v);
    if (b.count < 0) return "N. Atoms: the block " + b.name + " has a negative number of atoms";
    wanted += static_cast<std::size_t>(b.count);
  }
  if (wanted != g.internal.size()) return "Some Cells are undefined in ridig blocks area";
  std::vector<Atom_Row> rows;
  std::vector<Placed> places;
  constexpr double at_end = 1.0e9;
  for (Atom_Row r : g.free) {
    r.option = row_free;
    places.push_back({r.source > 0 ? r.source : at_end + static_cast<double>(rows.size()), 0, false});
    rows.push_back(std::move(r));
  }
  std::size_t k = 0;
  int block = 0;
  for (const Rigid_Block& b : g.blocks) {
    ++block;
    const std::string name(rt::trim(b.name));
    if (b.count > 0)
      if (std::string refusal = block_name_refusal(name, b.count); !refusal.empty()) return refusal;
    double key = at_end * 2 + static_cast<double>(rows.size());
    for (int i = 1; i <= b.count; ++i) {
      Atom_Row r = g.internal[k++];
      r.option = i == 1 ? row_block_head : row_block;
      r.label = name + std::to_string(i);
      if (i == 1)
        for (int c = 0; c < 6; ++c)
          r.slot[static_cast<std::size_t>(centre_slots[c])] = b.centre[static_cast<std::size_t>(c)];
      // A new block atom follows the one before it.
      key = r.source > 0 ? r.source : key + 1.0e-3;
      places.push_back({key, block, i == 1});
      rows.push_back(std::move(r));
    }
  }
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return places[a].key < places[b].key; });
  std::vector<Placed> sorted;
  for (std::size_t i : order) sorted.push_back(places[i]);
  if (keeps_blocks(sorted)) {
    std::vector<Atom_Row> placed;
    for (std::size_t i : order) placed.push_back(std::move(rows[i]));
    rows = std::move(placed);
  }
  const Shown_Slots shown = [z = g.z_matrix](const Atom_Row& r, int s) { return rigid_shown(r, s, z); };
  if (Grid_Value u; !rows_defined(rows, shown, &u)) return naming_cell("Some Cells are undefined in ridig blocks area", u);
  std::string message;
  if (!store_atom_rows(phase, rows, 0, shown, nullptr, message)) return message;
  return "";
}

}  // namespace dossel
