// Refinement codewords as the editor shows them: making, splitting,
// counting and classifying a codeword, and the lists of refined
// quantities by name.
//
// A codeword c = sign(m) (10 n + |m|) packs a parameter number n and a
// multiplier m; it is read exactly as the refinement reads it
// (decode_codeword), so the editor and the refinement agree on the number
// of every codeword: 29.7 is parameter 2 with multiplier 9.7, 9.6 is
// refined without a number.
//
// The counted quantities are those of the model's codeword arrays: for
// each phase its atoms (64 slots) and its propagation-vector components;
// for each pattern the 800 slots of each phase and its 223 global slots.
// Magnetic-domain populations are not counted.
//
// The model is the refinement program's state (refinement/state/); no
// routine here touches a widget (the grid cells are in
// dossel/screens/codeword_cells.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "refinement/names/parameter_names.h"
#include "refinement/refinable_families.h"

namespace dossel {

// The global slots of a pattern that the editor shows, names and counts.
inline constexpr int editor_global_slots = 223;

// ---- codewords

float make_codeword(int n, float m);

struct Split_Codeword {
  int n = 0;    // parameter number, 0 when none
  float m = 0;  // multiplier, with the sign of the codeword
};
Split_Codeword split_codeword(float c);

// The number of counted quantities, other than one, whose codeword
// carries the parameter number of c; -1 when c carries none.
int count_codeword_uses(float c);

// "fixed", "refin" (refined, its number its own or none yet) or "refco"
// (its number shared with another counted quantity).
std::string codeword_state(float c);

// The carriers of every parameter number among the counted quantities,
// counted once: a dialog that classifies many cells asks it instead of
// walking the model for each cell. It sees the codewords as they were
// when it was made.
class Codeword_Uses {
 public:
  Codeword_Uses();
  int carriers(int n) const;
  // As codeword_state, from the counts.
  std::string state(float c) const;

 private:
  std::unordered_map<int, int> carriers_;
};

// While one lives, codeword_state answers from the carriers counted when
// the first of them was made instead of walking the model for each
// codeword: a dialog makes one for the filling of its grids, during which
// the model's codewords do not change. One made while another lives adds
// nothing.
class Codewords_Counted {
 public:
  Codewords_Counted();
  ~Codewords_Counted();
  Codewords_Counted(const Codewords_Counted&) = delete;
  Codewords_Counted& operator=(const Codewords_Counted&) = delete;

 private:
  bool counting_ = false;
};

// Text colour of a value cell in each state; -1 in every component for a
// text that is not one of the three (the cell keeps its colours).
struct Rgb {
  int red = -1, green = -1, blue = -1;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb state_colour(std::string_view state);
// The same as 24-bit RRGGBB, -1 for the default.
int state_rgb(std::string_view state);

// The code a refine box gives: unticked 0; ticked 1 when code was fixed;
// otherwise code unchanged (a numbered or constrained code survives).
float refine_box_code(bool ticked, float code);

// In a model that numbers its parameters by hand (Aut off) the numbering
// drops a code of +-1 (refined without a number): before the model is
// numbered for a Save, each such code of a quantity gets the next free
// number (above every number in use and the count of refined parameters),
// in the order automatic numbering hands them out, and the count of
// refined parameters grows to the last. Does nothing with Aut on (the
// numbering gives them numbers) or while the codes are split.
void number_ticked_codewords();

// ---- the counted quantities

enum class Counted_Order {
  // per phase its atoms and vectors, then per pattern every phase's slots
  // and its global slots (the order of the names of refined parameters)
  counting,
  // per pattern every phase's slots and its global slots, then per phase
  // its atoms and vectors (the order of a relation's members)
  members,
};

template <class F>
void for_each_counted_quantity(Counted_Order order, F&& f) {
  using namespace tessaro;
  auto globals = [&](int t) {
    for_pattern_globals(t, [&](const Refinable_Quantity& q) {
      if (q.slot <= editor_global_slots) f(q);
    });
  };
  auto patterns = [&] {
    for (int t = 1; t <= run_patterns(); ++t) {
      for (int p = 1; p <= run_phases(); ++p) for_phase_slots(p, t, f);
      globals(t);
    }
  };
  auto phases = [&] {
    for (int p = 1; p <= run_phases(); ++p) {
      for_phase_atoms(p, f);
      for_phase_kvectors(p, f);
    }
  };
  if (order == Counted_Order::counting) {
    phases();
    patterns();
  } else {
    patterns();
    phases();
  }
}

// The 20-character name of one counted quantity.
std::string quantity_name(const tessaro::Refinable_Quantity& q);

// The codeword of the quantity a parsed name stands for, or none (a
// locator of no family, or out of the model's ranges).
float* quantity_codeword(const tessaro::Parameter_Locator& where);
// The codeword of the quantity named (trailing blanks ignored), or none.
float* named_codeword(std::string_view name);

// ---- name lists

// One list per group: the names of the group's quantities whose codeword
// carries a parameter number, in the counting order.
inline std::vector<std::string> gl_names;  // global parameters of every pattern
inline std::vector<std::string> xl_names;  // atom parameters
inline std::vector<std::string> pa_names;  // phase parameters of every phase in every pattern
inline std::vector<std::string> nv_names;  // propagation-vector components

// Group codes: the first two letters, in either case, of "gl" ("glb"),
// "xl", "pa" ("par") or "nv" ("nvk"). The list of a group, or none for
// another code.
std::vector<std::string>* parameter_name_list(std::string_view group);
// Rebuilds the list of a group; another code does nothing.
void build_parameter_name_lists(std::string_view group);
void free_parameter_name_lists();

}  // namespace dossel
