// The structure factor of phases described by symmetry modes: the nuclear
// kernel on positions expanded from the amplitudes once per cycle, with the
// position derivatives passed on to the refined amplitudes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/state/atom_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"

namespace tessaro {
namespace sf {

namespace {

// Amplitude slots: amplitude n of phase phase is the phase parameter 97 + n
// of pattern 1.
constexpr int amplitude_slot0 = 97;

// One non-zero entry of d r_c / d A_n for a refined amplitude n.
template <class T>
struct Entry {
  int n = 0, c = 0;
  T d = T(0);
};

// Bumped whenever a kernel finds a phase's ready flag cleared, so that the
// float and double caches are each rebuilt once per cycle.
Per_Phase<std::uint32_t> generation{};

template <class T>
struct Mode_Cache {
  std::vector<rt::Vec3<T>> positions = std::vector<rt::Vec3<T>>(limits::nats);
  // Entries of atom a: entries[first[a - 1] .. first[a - 1] + count[a - 1] - 1]
  // of its phase's list.
  std::vector<std::vector<Entry<T>>> entries = std::vector<std::vector<Entry<T>>>(limits::npht);
  std::vector<int> first = std::vector<int>(limits::nats, 0), count = std::vector<int>(limits::nats, 0);
  std::vector<int> owner = std::vector<int>(limits::nats, 0);  // phase whose list holds the atom's entries
  Per_Phase<std::uint32_t> built{};
  Per_Phase<bool> valid{};
  int phase = 0;  // phase of the current call
};

template <class T>
Mode_Cache<T>& cache() {
  static Mode_Cache<T> c;
  return c;
}

bool labels_match(std::string_view a, std::string_view b) { return rt::eq_padded(a, b); }

int amplitude_number(int phase, int n) { return phase_pattern_parameters.number(phase, amplitude_slot0 + n, 1); }
bool amplitude_in_range(int n) { return n >= 1 && amplitude_slot0 + n <= limits::mpar; }

template <class T>
void rebuild(int phase, int nat, int offset) {
  Mode_Cache<T>& mc = cache<T>();
  const auto k = static_cast<std::size_t>(phase - 1);
  std::vector<Entry<T>>& list = mc.entries[k];
  list.clear();
  const int nv = atom_state.pol_rows > 0 ? std::min(atom_state.n_vector_modes(k + 1), atom_state.pol_rows) : 0;
  for (int a = offset + 1; a <= offset + nat; ++a) {
    const auto ka = static_cast<std::size_t>(a - 1);
    rt::Vec3<T> r(atom_value<T>(a, 1), atom_value<T>(a, 2), atom_value<T>(a, 3));
    mc.first[ka] = static_cast<int>(list.size());
    mc.owner[ka] = phase;
    const std::string_view label = atom_texts.label[ka].view();
    for (int c = 1; c <= 3; ++c)
      for (int m = 1; m <= nv; ++m) {
        const Pol_Vector& pv = atom_state.pol_vector(m, phase);
        if (!labels_match(pv.atm.view(), label) || !amplitude_in_range(pv.nm)) continue;
        const T cv = static_cast<T>(pv.coeff) * static_cast<T>(pv.v[static_cast<std::size_t>(c - 1)]);
        r(c) += static_cast<T>(phase_pattern_parameters.value(phase, amplitude_slot0 + pv.nm, 1)) * cv;
        if (amplitude_number(phase, pv.nm) != 0) list.push_back(Entry<T>{pv.nm, c, cv});
      }
    mc.count[ka] = static_cast<int>(list.size()) - mc.first[ka];
    mc.positions[ka] = r;
  }
}

// Makes the cache of instance T current for the phase.
template <class T>
void prepare(int phase, int nat, int offset) {
  if (mode_positions_ready(phase) == 0) ++generation(phase);
  Mode_Cache<T>& mc = cache<T>();
  if (!mc.valid(phase) || mc.built(phase) != generation(phase)) {
    rebuild<T>(phase, nat, offset);
    mc.built(phase) = generation(phase);
    mc.valid(phase) = true;
  }
  mode_positions_ready(phase) = 1;
}

// G = d result / d r_c of atom a: to the reference coordinate when it is
// refined, and to every refined amplitude that moves the atom along c (the
// position is the reference plus the amplitudes' displacements, so a
// reference refined with the amplitudes takes nothing from them).
template <class T>
void pass_position_derivative(int a, int c, T g) {
  const int k = atom_number(a, c);
  if (k != 0) add_derivative<T>(k, full_multiplier<T>(atom_multiplier(a, c)) * g);
  const Mode_Cache<T>& mc = cache<T>();
  const auto ka = static_cast<std::size_t>(a - 1);
  const std::vector<Entry<T>>& list = mc.entries[static_cast<std::size_t>(mc.phase - 1)];
  for (int e = mc.first[ka]; e < mc.first[ka] + mc.count[ka]; ++e) {
    const Entry<T>& en = list[static_cast<std::size_t>(e)];
    if (en.c != c) continue;
    const float mult = phase_pattern_parameters.code(mc.phase, amplitude_slot0 + en.n, 1);
    add_derivative<T>(amplitude_number(mc.phase, en.n), en.d * full_multiplier<T>(mult) * g);
  }
}

}  // namespace

template <class T>
void modes_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h, T s2,
                            T& result) {
  prepare<T>(phase, nat, offset);
  Mode_Cache<T>& mc = cache<T>();
  mc.phase = phase;
  Position_Override<T> po;
  po.positions = mc.positions.data();
  po.add_position_derivative = &pass_position_derivative<T>;
  nuclear_structure_factor<T>(p, i, phase, nsym, nat, offset, cen, h, s2, result, &po);
}

template void modes_structure_factor<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float, float&);
template void modes_structure_factor<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                             double&);

}  // namespace sf

void structure_factor_modes(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h,
                            float s2, float& result) {
  sf::modes_structure_factor<float>(p, i, phase, nsym, nat, offset, cen, h, s2, result);
}

rt::Vec3<float> mode_position(int a) { return sf::cache<float>().positions[static_cast<std::size_t>(a - 1)]; }

float mode_position_derivative(int a, int n, int c) {
  const auto& mc = sf::cache<float>();
  const auto ka = static_cast<std::size_t>(a - 1);
  const int phase = mc.owner[ka];
  if (phase < 1 || !mc.valid(phase)) return 0.0f;
  const auto& list = mc.entries[static_cast<std::size_t>(phase - 1)];
  float d = 0.0f;
  for (int e = mc.first[ka]; e < mc.first[ka] + mc.count[ka]; ++e) {
    const auto& en = list[static_cast<std::size_t>(e)];
    if (en.n == n && en.c == c) d += en.d;
  }
  return d;
}

}  // namespace tessaro
