// Atom records and lists: defaults, allocation, copy, equivalent U, pair
// keys of labels and the binary form of a list.
#include <bit>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "library/atoms/atom_lists.h"
#include "library/atoms/atom_lists_internal.h"
#include "platform/runtime/units.h"

namespace klvr_atom_lists {

static_assert(std::endian::native == std::endian::little, "the binary atom record is little-endian");

namespace detail {

void raise(std::string_view text) { rt::set_error(atoms_error, atoms_error_message, text); }

int32_t operators_used(const Spg_Type& spg, bool conventional) {
  int32_t k = spg.multiplicity;
  if (!conventional) {
    // The inversion images follow the reduced operators whether the centre
    // lies at the origin or not.
    const bool centric = spg.centre_code == 0 || spg.centre_code == 2;
    k = centric ? 2 * spg.reduced_count : spg.reduced_count;
  }
  k = std::min(k, std::min(spg.multiplicity, klvr_crystallographic_symmetry::max_operators));
  return std::max(k, 1);
}

rt::FixedText<20> numbered_label(std::string_view label, int32_t n) {
  std::string s(rt::trim(label));
  s += '_';
  s += std::to_string(n);
  return rt::FixedText<20>(s);
}

}  // namespace detail

void init_err_atoms() { rt::clear_error(atoms_error, atoms_error_message); }

void init_atom_site(Atom_Site_Type& atom) { atom = Atom_Site_Type(); }

namespace {

// An array of n default atoms into list (n_atoms untouched); false when it
// cannot be obtained, the list then holding no array.
template <class List, class Atom>
bool obtain(List& list, int32_t n) {
  try {
    list.atoms.resize(std::max(n, 0), Atom());
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  list.atoms.release();
  return false;
}

}  // namespace

void alloc_atom_site_list(int32_t n, Atom_Site_List_Type& list, bool* error) {
  list.n_atoms = n;
  if (error != nullptr) *error = false;
  list.atoms.release();
  if (!obtain<Atom_Site_List_Type, Atom_Site_Type>(list, n)) {
    list.n_atoms = 0;
    if (error != nullptr) *error = true;
    detail::raise(" Error allocating the atoms of an atom list");
  }
}

void free_atom_site_list(Atom_Site_List_Type& list) { list.atoms.release(); }

void copy_atom_site_list(const Atom_Site_List_Type& source, Atom_Site_List_Type& target) {
  if (&source == &target) return;
  target.atoms.release();
  target.n_atoms = source.n_atoms;
  if (!obtain<Atom_Site_List_Type, Atom_Site_Type>(target, source.n_atoms)) {
    target.n_atoms = 0;
    detail::raise(" Error allocating the atoms of an atom list");
    return;
  }
  const int32_t n = std::min(source.n_atoms, source.atoms.size());
  for (int32_t i = 1; i <= n; ++i) target.atoms(i) = source.atoms(i);
}

void set_atom_list_u_equiv(const Cell_Type& cell, Atom_Site_List_Type& list) {
  const int32_t n = std::min(list.n_atoms, list.atoms.size());
  for (int32_t i = 1; i <= n; ++i) {
    Atom_Site_Type& a = list.atoms(i);
    a.u_equivalent = klvr_crystal_metrics::u_equiv(cell, a.aniso);
  }
}

// ---------------------------------------------------------------------------
// Pair keys
// ---------------------------------------------------------------------------

namespace {

// Character i (1-based) of s, a blank past its end.
char at(std::string_view s, int i) { return i >= 1 && i <= static_cast<int>(s.size()) ? s[i - 1] : ' '; }

// The species of a label for the key: the text before the first "_", or
// the first four characters when there is none; at most four characters.
std::string key_species(std::string_view label) {
  const int p = rt::index(label, "_");
  const int n = p == 0 ? 4 : std::min(p - 1, 4);
  std::string s(static_cast<std::size_t>(n), ' ');
  for (int i = 1; i <= n; ++i) s[static_cast<std::size_t>(i - 1)] = at(label, i);
  return s;
}

// The first n characters of s against key characters from, from + 1 ...
bool same_as_key(std::string_view s, std::string_view key, int from) {
  for (int i = 1; i <= static_cast<int>(s.size()); ++i)
    if (s[static_cast<std::size_t>(i - 1)] != at(key, from + i - 1)) return false;
  return true;
}

}  // namespace

std::string label_pair_key(std::string_view label1, std::string_view label2) {
  std::string key(8, ' ');
  const std::string s1 = key_species(label1), s2 = key_species(label2);
  std::copy(s1.begin(), s1.end(), key.begin());
  std::copy(s2.begin(), s2.end(), key.begin() + 4);
  return key;
}

bool label_pair_match(std::string_view label1, std::string_view label2, std::string_view key) {
  const int p1 = rt::index(label1, "_"), p2 = rt::index(label2, "_");
  if (p1 == 0 || p2 == 0) return false;
  const std::string_view s1 = label1.substr(0, static_cast<std::size_t>(std::min(p1 - 1, 4)));
  const std::string_view s2 = label2.substr(0, static_cast<std::size_t>(std::min(p2 - 1, 4)));
  if (same_as_key(s1, key, 1) && same_as_key(s2, key, 5)) return true;
  return same_as_key(s1, key, 5) && same_as_key(s2, key, 1);
}

// ---------------------------------------------------------------------------
// Binary form
// ---------------------------------------------------------------------------

namespace {

using Record = std::array<unsigned char, atom_record_bytes>;

struct Writer {
  Record& buf;
  std::size_t pos = 0;
  void put4(const void* p) {
    std::memcpy(buf.data() + pos, p, 4);
    pos += 4;
  }
  void put(int32_t x) { put4(&x); }
  void put(float x) { put4(&x); }
  void put(bool x) { put(static_cast<int32_t>(x ? -1 : 0)); }
  template <std::size_t N>
  void put(const rt::FixedText<N>& t) {
    std::memcpy(buf.data() + pos, t.c.data(), N);
    pos += N;
  }
  template <class T>
  void put(const rt::Vec3<T>& v) {
    for (const T& x : v.v) put(x);
  }
  template <class T, std::size_t N>
  void put(const std::array<T, N>& a) {
    for (const T& x : a) put(x);
  }
};

struct Reader {
  const Record& buf;
  std::size_t pos = 0;
  void get4(void* p) {
    std::memcpy(p, buf.data() + pos, 4);
    pos += 4;
  }
  void get(int32_t& x) { get4(&x); }
  void get(float& x) { get4(&x); }
  void get(bool& x) {
    int32_t v = 0;
    get(v);
    x = v != 0;
  }
  template <std::size_t N>
  void get(rt::FixedText<N>& t) {
    std::memcpy(t.c.data(), buf.data() + pos, N);
    pos += N;
  }
  template <class T>
  void get(rt::Vec3<T>& v) {
    for (T& x : v.v) get(x);
  }
  template <class T, std::size_t N>
  void get(std::array<T, N>& a) {
    for (T& x : a) get(x);
  }
};

// Both directions walk the fields in one order.
template <class Io, class Atom>
void transfer(Io& io, Atom& a) {
  io.put_or_get(a.label);
  io.put_or_get(a.element_symbol);
  io.put_or_get(a.scattering_symbol);
  io.put_or_get(a.active);
  io.put_or_get(a.atomic_number);
  io.put_or_get(a.site_multiplicity);
  io.put_or_get(a.coords);
  io.put_or_get(a.coords_sigma);
  io.put_or_get(a.coords_multiplier);
  io.put_or_get(a.coords_code);
  io.put_or_get(a.occupancy);
  io.put_or_get(a.occupancy_sigma);
  io.put_or_get(a.occupancy_multiplier);
  io.put_or_get(a.occupancy_code);
  io.put_or_get(a.b_iso);
  io.put_or_get(a.b_iso_sigma);
  io.put_or_get(a.b_iso_multiplier);
  io.put_or_get(a.b_iso_code);
  io.put_or_get(a.aniso_kind);
  io.put_or_get(a.thermal_kind);
  io.put_or_get(a.aniso);
  io.put_or_get(a.aniso_sigma);
  io.put_or_get(a.u_equivalent);
  io.put_or_get(a.aniso_multiplier);
  io.put_or_get(a.aniso_code);
  io.put_or_get(a.charge);
  io.put_or_get(a.moment);
  io.put_or_get(a.calc_indices);
  io.put_or_get(a.n_work_values);
  io.put_or_get(a.work_values);
  io.put_or_get(a.info);
}

struct Encoder : Writer {
  template <class T>
  void put_or_get(const T& x) {
    put(x);
  }
};
struct Decoder : Reader {
  template <class T>
  void put_or_get(T& x) {
    get(x);
  }
};

// True when unit is connected to a named file that has fewer bytes than n.
bool count_beyond_file(int32_t unit, int32_t n) {
  const std::string name = rt::unit_file_name(unit);
  if (name.empty()) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(name, ec);
  return n > 0 && !ec && static_cast<std::uintmax_t>(n) > size;
}

}  // namespace

Record encode_atom_record(const Atom_Site_Type& atom) {
  Record buf{};
  Encoder e{{buf}};
  transfer(e, atom);
  return buf;
}

void decode_atom_record(const Record& bytes, Atom_Site_Type& atom) {
  Decoder d{{bytes}};
  transfer(d, atom);
}

void write_bin_atom_site_list(const Atom_Site_List_Type& list, int32_t unit) {
  const int32_t n = list.n_atoms;
  rt::write_unformatted(unit, &n, 4);
  if (n <= 0) return;
  const int32_t held = std::min(n, list.atoms.size());
  for (int32_t i = 1; i <= n; ++i) {
    // A count beyond the array (a caller's slip) writes default atoms, so
    // that the file holds as many atoms as its count says.
    const Record buf = encode_atom_record(i <= held ? list.atoms(i) : Atom_Site_Type());
    rt::write_unformatted(unit, buf.data(), buf.size());
  }
}

void read_bin_atom_site_list(Atom_Site_List_Type& list, int32_t unit, bool& ok) {
  ok = true;
  int32_t n = 0;
  if (rt::read_unformatted(unit, &n, 4) != 0) {
    ok = false;
    return;
  }
  list.n_atoms = n;
  if (n == 0) return;
  list.atoms.release();
  // A damaged count can ask for more atoms than the file has bytes; such a
  // count is refused before any memory is taken for it.
  if (count_beyond_file(unit, n)) {
    list.n_atoms = 0;
    ok = false;
    detail::raise(" The atom count of a binary atom list exceeds the size of its file");
    return;
  }
  if (!obtain<Atom_Site_List_Type, Atom_Site_Type>(list, n)) {
    list.n_atoms = 0;
    ok = false;
    detail::raise(" Error allocating the atoms of an atom list");
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    Record buf{};
    if (rt::read_unformatted(unit, buf.data(), buf.size()) != 0) {
      ok = false;
      return;
    }
    decode_atom_record(buf, list.atoms(i));
  }
}

// ---------------------------------------------------------------------------
// Magnetic atoms
// ---------------------------------------------------------------------------

void init_magnetic_atom(Magnetic_Atom_Type& atom) { atom = Magnetic_Atom_Type(); }

void alloc_magnetic_atom_list(int32_t n, Magnetic_Atom_List_Type& list) {
  list.n_atoms = n;
  list.atoms.release();
  if (!obtain<Magnetic_Atom_List_Type, Magnetic_Atom_Type>(list, n)) {
    list.n_atoms = 0;
    detail::raise(" Error allocating the atoms of a magnetic atom list");
  }
}

void free_magnetic_atom_list(Magnetic_Atom_List_Type& list) { list.atoms.release(); }

}  // namespace klvr_atom_lists
