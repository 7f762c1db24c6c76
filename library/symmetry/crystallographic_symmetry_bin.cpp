// The binary space-group record: a plain little-endian byte sequence on a
// unit opened for unformatted stream access, read back by the programs that
// receive a group in a map or diagram file.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Size of the leading block, which must equal the sum of what write_bin_spacegroup packs into it.
// Numbers and flags other than the centring vectors take 36 bytes, counting the centre origin as
// 12, and the texts take 281, so 461 leaves 144 for the centring vectors, or twelve of 12 bytes
// each.
constexpr std::size_t block1_bytes = 461;
// Nine rotation entries and three translation components of 4 bytes, then the 40-byte symbol: 36 +
// 12 + 40 = 88.
constexpr std::size_t operator_bytes = 88;
constexpr std::size_t text_bytes = 40;

// Appends items to a byte buffer, little-endian.
class Packer {
 public:
  void i32(int32_t v) {
    // Shifting the unsigned value gives the same bytes on any host: 461 is 0x1CD and goes out as
    // CD 01 00 00.
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<char>((u >> (8 * k)) & 0xffu));
  }
  // The bit pattern is stored, not a rounded number: 0.5 is 0x3F000000 and ends as bytes 00 00 00
  // 3F.
  void r32(float v) { i32(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }
  // True is written with all bits set; the reader accepts any nonzero value as true.
  void logical(bool v) { i32(v ? -1 : 0); }
  void text(std::string_view s) { bytes_.append(s); }
  void vec(const Vec3f& v) {
    for (float x : v.v) r32(x);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Takes items from a byte buffer, little-endian.
class Unpacker {
 public:
  // Keeps a reference, so the buffer must outlive the unpacker. Nothing here checks the length:
  // the caller first reads as many bytes as it will take out.
  explicit Unpacker(const std::string& b) : b_(b) {}
  int32_t i32() {
    uint32_t u = 0;
    // The step through unsigned char prevents sign extension where char is signed; otherwise a
    // byte 0x80 would also set all the higher bits.
    for (int k = 0; k < 4; ++k)
      u |= static_cast<uint32_t>(static_cast<unsigned char>(b_[pos_ + static_cast<std::size_t>(k)])) << (8 * k);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }
  float r32() { return std::bit_cast<float>(static_cast<uint32_t>(i32())); }
  bool logical() { return i32() != 0; }
  // The view points into the buffer and is valid only until the next read_bytes refills it.
  std::string_view text(std::size_t n) {
    const std::string_view s(b_.data() + pos_, n);
    pos_ += n;
    return s;
  }
  Vec3f vec() {
    Vec3f v;
    for (float& x : v.v) x = r32();
    return v;
  }

 private:
  const std::string& b_;
  std::size_t pos_ = 0;
};

int write_bytes(int32_t unit, const Packer& p) {
  return rt::write_unformatted(unit, p.bytes().data(), p.bytes().size());
}

bool read_bytes(int32_t unit, std::string& buffer, std::size_t n) {
  // Sets the buffer to exactly n bytes, so a caller may take its whole length as the field.
  buffer.assign(n, ' ');
  return rt::read_unformatted(unit, buffer.data(), n) == 0;
}

}  // namespace

void write_bin_spacegroup(const Spg_Type& spg, int32_t unit) {
  Packer b1;
  b1.i32(spg.number);
  b1.text(spg.hm_symbol.view());
  b1.text(spg.hall_symbol.view());
  b1.text(spg.crystal_system.view());
  b1.text(spg.laue_class.view());
  b1.text(spg.point_group.view());
  b1.text(spg.setting_code.view());
  b1.text(spg.setting_text.view());
  b1.logical(spg.hexagonal);
  b1.text(spg.lattice_letter.view());
  b1.text(spg.lattice_symbol.view());
  b1.i32(spg.centring_count);
  // The whole array is written, whatever centring_count says, which keeps the block at a constant
  // size.
  for (const Vec3f& v : spg.centring_vectors) b1.vec(v);
  b1.text(spg.lattice_text.view());
  b1.text(spg.centre_text.view());
  b1.i32(spg.centre_code);
  b1.vec(spg.centre_origin);
  b1.i32(spg.reduced_count);
  b1.i32(spg.multiplicity);
  b1.i32(spg.generator_count);
  write_bytes(unit, b1);

  // The loop is held to the array, but the block above carries the multiplicity unchanged; the
  // reader refuses a value outside 0 to max_operators.
  const int32_t nops = std::min(std::max(spg.multiplicity, 0), max_operators);
  for (int32_t i = 0; i < nops; ++i) {
    const Symop_Type& op = spg.operators[static_cast<std::size_t>(i)];
    Packer p;
    // Column by column: the row index runs fastest, and the reader uses the same order.
    for (int j = 1; j <= 3; ++j)
      for (int r = 1; r <= 3; ++r) p.i32(op.rotation(r, j));
    p.vec(op.translation);
    write_bytes(unit, p);
    Packer t;
    t.text(spg.operator_symbols[static_cast<std::size_t>(i)].view());
    write_bytes(unit, t);
  }

  Packer asu;
  asu.vec(spg.asym_unit[0]);
  asu.vec(spg.asym_unit[1]);
  write_bytes(unit, asu);

  const int32_t norb = std::min(std::max(spg.wyckoff.orbit_count, 0), max_wyckoff_orbits);
  Packer cnt;
  cnt.i32(spg.wyckoff.orbit_count);
  write_bytes(unit, cnt);
  for (int32_t j = 0; j < norb; ++j) {
    const Wyckoff_Orbit_Type& o = spg.wyckoff.orbits[static_cast<std::size_t>(j)];
    Packer n;
    n.i32(o.position_count);
    write_bytes(unit, n);
    Packer org;
    org.text(o.origin_text.view());
    write_bytes(unit, org);
    const int32_t np = std::min(std::max(o.position_count, 0), max_orbit_positions);
    for (int32_t k = 0; k < np; ++k) {
      Packer t;
      t.text(o.positions[static_cast<std::size_t>(k)].view());
      write_bytes(unit, t);
    }
  }
}

// Fills spg in place, so after ok comes back false it may hold a mixture of new and old fields.
void read_bin_spacegroup(Spg_Type& spg, int32_t unit, bool& ok) {
  ok = true;
  std::string buf;
  if (!read_bytes(unit, buf, block1_bytes)) {
    ok = false;
    return;
  }
  {
    Unpacker u(buf);
    // Order and widths must mirror the writer exactly; one wrong width would shift every later
    // field.
    spg.number = u.i32();
    spg.hm_symbol = u.text(20);
    spg.hall_symbol = u.text(16);
    spg.crystal_system = u.text(12);
    spg.laue_class = u.text(5);
    spg.point_group = u.text(5);
    spg.setting_code = u.text(5);
    spg.setting_text = u.text(80);
    spg.hexagonal = u.logical();
    spg.lattice_letter = u.text(1);
    spg.lattice_symbol = u.text(2);
    spg.centring_count = u.i32();
    for (Vec3f& v : spg.centring_vectors) v = u.vec();
    spg.lattice_text = u.text(51);
    spg.centre_text = u.text(80);
    spg.centre_code = u.i32();
    spg.centre_origin = u.vec();
    spg.reduced_count = u.i32();
    spg.multiplicity = u.i32();
    spg.generator_count = u.i32();
  }
  // Counts of a damaged file must not lead past the record's arrays.
  if (spg.multiplicity < 0 || spg.multiplicity > max_operators || spg.centring_count < 0 ||
      spg.centring_count > max_centring || spg.reduced_count < 0 || spg.reduced_count > max_operators) {
    ok = false;
    return;
  }

  for (int32_t i = 0; i < spg.multiplicity; ++i) {
    // Takes in one read what the writer sends in two, 48 and 40 bytes; a plain byte stream has no
    // marks between them.
    if (!read_bytes(unit, buf, operator_bytes)) {
      ok = false;
      return;
    }
    Unpacker u(buf);
    Symop_Type& op = spg.operators[static_cast<std::size_t>(i)];
    for (int j = 1; j <= 3; ++j)
      for (int r = 1; r <= 3; ++r) op.rotation(r, j) = u.i32();
    op.translation = u.vec();
    spg.operator_symbols[static_cast<std::size_t>(i)] = u.text(text_bytes);
  }

  // Two corner vectors of three 4-byte components.
  if (!read_bytes(unit, buf, 24)) {
    ok = false;
    return;
  }
  {
    Unpacker u(buf);
    spg.asym_unit[0] = u.vec();
    spg.asym_unit[1] = u.vec();
  }
  if (!read_bytes(unit, buf, 4)) {
    ok = false;
    return;
  }
  const int32_t norb = Unpacker(buf).i32();
  // Checked before it is stored or used as a loop bound, since it indexes the orbits array.
  if (norb < 0 || norb > max_wyckoff_orbits) {
    ok = false;
    return;
  }
  spg.wyckoff.orbit_count = norb;
  for (int32_t j = 0; j < norb; ++j) {
    Wyckoff_Orbit_Type& o = spg.wyckoff.orbits[static_cast<std::size_t>(j)];
    if (!read_bytes(unit, buf, 4)) {
      ok = false;
      return;
    }
    // An orbit's length depends on this count: with 3 positions it takes 4 + 40 + 3 * 40 = 164
    // bytes.
    const int32_t np = Unpacker(buf).i32();
    if (np < 0 || np > max_orbit_positions) {
      ok = false;
      return;
    }
    o.position_count = np;
    if (!read_bytes(unit, buf, text_bytes)) {
      ok = false;
      return;
    }
    o.origin_text = std::string_view(buf);
    for (int32_t k = 0; k < np; ++k) {
      if (!read_bytes(unit, buf, text_bytes)) {
        ok = false;
        return;
      }
      o.positions[static_cast<std::size_t>(k)] = std::string_view(buf);
    }
  }
}

}  // namespace klvr_crystallographic_symmetry
