// Atom records and lists: defaults, allocation, copy, equivalent U, pair
// keys of labels and the binary form of a list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace al = klvr_atom_lists;
namespace cm = klvr_crystal_metrics;

namespace {

constexpr int unit = 43;

// Fills a record with values that differ from the defaults, so that a field lost in a copy or in
// the file shows up. Label, activity, multiplicity, x and the comment text depend on k; odd k
// gives an inactive atom. The record layout test expects these numbers at fixed offsets, so a
// change here must be repeated there.
al::Atom_Site_Type sample_atom(int k) {
  al::Atom_Site_Type a;
  a.label = "Fe" + std::to_string(k) + "_site";
  a.element_symbol = "Fe";
  a.scattering_symbol = "FE3+";
  a.active = (k % 2) == 0;
  a.atomic_number = 26;
  a.site_multiplicity = 4 * k;
  // Multiples of 0.125 are exact in a float, which lets the layout test compare x = 0.25 for k = 2
  // without a tolerance.
  a.coords = al::Vec3f(0.125f * k, -0.25f, 1.5f);
  a.coords_sigma = al::Vec3f(1e-4f, 2e-4f, 3e-4f);
  a.coords_multiplier = al::Vec3f(1.0f, 0.5f, -1.0f);
  a.coords_code = al::Vec3i(11, 12, -13);
  a.occupancy = 0.5f;
  a.occupancy_sigma = 0.01f;
  a.occupancy_multiplier = 0.25f;
  a.occupancy_code = 21;
  a.b_iso = 0.75f;
  a.b_iso_sigma = 0.05f;
  a.b_iso_multiplier = 1.0f;
  a.b_iso_code = 31;
  a.aniso_kind = "u_ij";
  a.thermal_kind = "aniso";
  for (int i = 0; i < 6; ++i) {
    a.aniso[i] = 0.01f * (i + 1);
    a.aniso_sigma[i] = 0.001f * (i + 1);
    a.aniso_multiplier[i] = 0.5f * i;
    a.aniso_code[i] = 40 + i;
  }
  a.u_equivalent = 0.0123f;
  a.charge = 3.0f;
  a.moment = -4.5f;
  a.calc_indices = {7, 0, -1, 2, 3};
  // Only three values are declared in use while ten are set below. The record carries the ten
  // regardless: the layout test finds the last one at offset 295.
  a.n_work_values = 3;
  for (int i = 0; i < 10; ++i) a.work_values[i] = 0.1f * i;
  a.info = "comment of atom " + std::to_string(k);
  return a;
}

// Compares the encoded records byte by byte, so the blank padding of texts counts and floats must
// agree in every bit, with no tolerance.
bool same_atom(const al::Atom_Site_Type& a, const al::Atom_Site_Type& b) {
  return al::encode_atom_record(a) == al::encode_atom_record(b) && a.active == b.active;
}

// Stream access puts no frames around the records, so a file holds just the 4-byte count and the
// 339-byte atoms. The failure tests depend on this to build their files by hand.
int open_stream(const std::string& name, rt::OpenAction action, rt::OpenStatus status) {
  return rt::open_unit(unit, name, rt::OpenOptions{status, action, rt::OpenAccess::stream, rt::OpenForm::unformatted});
}

}  // namespace

TEST(AtomListsRecords, DefaultAtom) {
  // Starting from a filled atom makes the test show that the call resets old values, which a
  // freshly constructed record could not.
  al::Atom_Site_Type a = sample_atom(3);
  al::init_atom_site(a);
  EXPECT_EQ(a.label.view(), std::string(20, ' '));
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.site_multiplicity, 1);
  EXPECT_EQ(a.atomic_number, 0);
  EXPECT_EQ(a.aniso_kind.view(), "none");
  EXPECT_EQ(a.thermal_kind.view(), "isotr");
  EXPECT_EQ(a.info.view(), "None" + std::string(36, ' '));
  EXPECT_EQ(a.coords, al::Vec3f());
  // The default occupancy is 0 and not 1, so an atom meant to be present in full needs it set
  // explicitly.
  EXPECT_EQ(a.occupancy, 0.0f);
  EXPECT_EQ(a.n_work_values, 0);
  for (float w : a.work_values) EXPECT_EQ(w, 0.0f);
}

TEST(AtomListsRecords, AllocateFreeCopy) {
  al::Atom_Site_List_Type list;
  al::free_atom_site_list(list);  // never allocated: nothing happens
  EXPECT_EQ(list.n_atoms, 0);

  // Starts as true, so that the false expected after the call proves that the call itself clears
  // the flag.
  bool error = true;
  al::alloc_atom_site_list(0, list, &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(list.n_atoms, 0);
  EXPECT_EQ(list.atoms.size(), 0);

  al::alloc_atom_site_list(10, list);
  for (int i = 1; i <= 10; ++i) list.atoms(i) = sample_atom(i);
  // Allocating again discards the old contents even when the list shrinks: the first three samples
  // do not survive, and the loop below finds defaults.
  al::alloc_atom_site_list(3, list, &error);
  EXPECT_FALSE(error);
  ASSERT_EQ(list.n_atoms, 3);
  ASSERT_EQ(list.atoms.size(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(same_atom(list.atoms(i), al::Atom_Site_Type()));
    EXPECT_EQ(list.atoms(i).info.trimmed(), "None");
    EXPECT_TRUE(list.atoms(i).active);
    EXPECT_EQ(list.atoms(i).site_multiplicity, 1);
  }

  al::alloc_atom_site_list(-2, list);
  // The count keeps the negative value while the array is empty, so n_atoms cannot be taken for
  // the size of the array.
  EXPECT_EQ(list.n_atoms, -2);
  EXPECT_EQ(list.atoms.size(), 0);

  // The copy is independent of its source.
  al::Atom_Site_List_Type source, target;
  al::alloc_atom_site_list(2, source);
  source.atoms(1) = sample_atom(1);
  source.atoms(2) = sample_atom(2);
  // The target starts larger than the source, so the copy has to shrink it from 5 atoms to 2.
  al::alloc_atom_site_list(5, target);
  al::copy_atom_site_list(source, target);
  ASSERT_EQ(target.n_atoms, 2);
  ASSERT_EQ(target.atoms.size(), 2);
  EXPECT_TRUE(same_atom(target.atoms(2), sample_atom(2)));
  source.atoms(2).label = "changed";
  EXPECT_EQ(target.atoms(2).label.trimmed(), "Fe2_site");
  // Copying a list onto itself keeps it.
  al::copy_atom_site_list(target, target);
  ASSERT_EQ(target.atoms.size(), 2);
  EXPECT_TRUE(same_atom(target.atoms(1), sample_atom(1)));

  al::free_atom_site_list(target);
  // Freeing drops the array but leaves the count at 2. After this call only atoms.size() tells
  // whether there are atoms to read.
  EXPECT_EQ(target.n_atoms, 2);
  EXPECT_EQ(target.atoms.size(), 0);
}

TEST(AtomListsRecords, MagneticAtoms) {
  al::Magnetic_Atom_List_Type list;
  al::alloc_magnetic_atom_list(2, list);
  ASSERT_EQ(list.n_atoms, 2);
  ASSERT_EQ(list.atoms.size(), 2);
  const al::Magnetic_Atom_Type& m = list.atoms(1);
  // The label has 10 characters here, half the width of the label in an ordinary atom record.
  EXPECT_EQ(m.label.view(), std::string(10, ' '));
  EXPECT_EQ(m.info.view(), std::string(40, ' '));
  EXPECT_TRUE(m.active);
  EXPECT_EQ(m.site_multiplicity, 1);
  EXPECT_EQ(m.thermal_kind.view(), "isotr");
  EXPECT_EQ(m.magnetic_terms[299], 0.0f);
  EXPECT_EQ(m.magnetic_matrices[2][143], 0.0f);
  al::free_magnetic_atom_list(list);
  EXPECT_EQ(list.atoms.size(), 0);
}

TEST(AtomListsRecords, EquivalentUOverwritesWhateverTheKinds) {
  cm::Cell_Type cell;
  cm::set_crystal_cell(al::Vec3f(5.0f, 6.0f, 7.0f), al::Vec3f(90.0f, 100.0f, 90.0f), cell);
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(2, list);
  // A stale value: it has to become 0, since the zero tensor is used although the atom is marked
  // isotropic.
  list.atoms(1).u_equivalent = 0.5f;  // isotropic, zero tensor
  list.atoms(2).aniso = {0.01f, 0.02f, 0.03f, 0.0f, 0.001f, 0.0f};
  list.atoms(2).thermal_kind = "isotr";
  al::set_atom_list_u_equiv(cell, list);
  EXPECT_EQ(list.atoms(1).u_equivalent, 0.0f);
  EXPECT_EQ(list.atoms(2).u_equivalent, cm::u_equiv(cell, list.atoms(2).aniso));
  // The mean of the diagonal is 0.02 and the oblique angle changes it only slightly. This bound
  // keeps the equality above from passing with zero on both sides.
  EXPECT_GT(list.atoms(2).u_equivalent, 0.015f);
}

TEST(AtomListsPairKeys, Keys) {
  struct Case {
    std::string l1, l2, key;
  };
  // Each label gives the text before its "_", or the whole label when there is none, cut or
  // blank-padded to 4 characters. "Sr123456_1" becomes "Sr12" and "_1" becomes four blanks, so a
  // key always has 8 characters.
  const std::vector<Case> cases = {
      {"Fe_2", "O_1", "Fe  O   "},       {"Fe1_2", "O3_1", "Fe1 O3  "}, {"Cu", "O_4", "Cu  O   "},
      {"Mn12345", "O", "Mn12O   "},      {"_1", "Ba_2", "    Ba  "},    {"Ca", "Ti", "Ca  Ti  "},
      {"Sr123456_1", "O_1", "Sr12O   "},
  };
  for (const Case& c : cases) {
    const std::string l1 = rt::ftext(20, c.l1), l2 = rt::ftext(20, c.l2);
    EXPECT_EQ(al::label_pair_key(l1, l2), c.key) << c.l1 << " " << c.l2;
  }
  // Short texts are read as if blank-padded.
  EXPECT_EQ(al::label_pair_key("Cu", "O_4"), "Cu  O   ");
}

TEST(AtomListsPairKeys, Match) {
  auto pad = [](const std::string& s) { return rt::ftext(20, s); };
  // The key is widened to 20 characters, the width of a stored label; the species still occupy the
  // first 8.
  const std::string fe_o = rt::ftext(20, al::label_pair_key(pad("Fe_1"), pad("O_2")));
  const std::string cu_o = rt::ftext(20, al::label_pair_key(pad("Cu_1"), pad("O_2")));
  struct Case {
    std::string l1, l2, key;
    bool match;
  };
  // The two species are tried against the halves of the key in both orders, and each needs only to
  // match the start of its half. For "_1" and "Fe_2" the direct order fails on Fe against O, but
  // the swapped one holds: the empty species fits O and Fe fits Fe. Unlike the building of a key,
  // a match demands a "_" in both labels.
  const std::vector<Case> cases = {
      {"Fe_1", "O_2", fe_o, true},        // same order
      {"O_2", "Fe_1", fe_o, true},        // second order
      {"O_2", "Fe_1", cu_o, false},       // another pair
      {"Fe1", "O_1", fe_o, false},        // no "_" in the first label
      {"Fe_1", "O1", fe_o, false},        // nor in the second
      {"O_1", "Fe_2", "Os  Fe  ", true},  // a shorter species matches the start of a longer one
      {"_1", "Fe_2", fe_o, true},         // an empty species matches anything
      {"Fe_1", "Fe_2", fe_o, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(al::label_pair_match(pad(c.l1), pad(c.l2), c.key), c.match)
        << c.l1 << " " << c.l2 << " [" << c.key << "]";
  // An 8-character key works as well as the stored 20-character one.
  EXPECT_TRUE(al::label_pair_match(pad("O_2"), pad("Fe_1"), "Fe  O   "));
}

TEST(AtomListsBinary, RecordLayout) {
  al::Atom_Site_Type a = sample_atom(2);
  const auto buf = al::encode_atom_record(a);
  // The fields follow each other without padding: 26 characters of text, then numbers from offset
  // 26, the two kinds at 118 to 126, numbers again up to 298 and 40 characters of comment, 299 +
  // 40 = 339. A change in the width of one field shifts every later offset.
  ASSERT_EQ(buf.size(), 339u);
  // The bytes are copied out because the numbers start at offsets such as 26 or 127, which are not
  // multiples of 4; reading through a cast pointer would be a misaligned access.
  auto i32 = [&](std::size_t off) {
    int32_t v;
    std::memcpy(&v, buf.data() + off, 4);
    return v;
  };
  auto f32 = [&](std::size_t off) {
    float v;
    std::memcpy(&v, buf.data() + off, 4);
    return v;
  };
  auto text = [&](std::size_t off, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(buf.data()) + off, n);
  };
  EXPECT_EQ(text(0, 20), a.label.str());
  EXPECT_EQ(text(20, 2), "Fe");
  EXPECT_EQ(text(22, 4), "FE3+");
  EXPECT_EQ(i32(26), -1);  // active: all bits set
  EXPECT_EQ(i32(30), 26);
  EXPECT_EQ(i32(34), 8);
  EXPECT_EQ(f32(38), 0.25f);
  // The third coordinate: 38 + 2 * 4.
  EXPECT_EQ(f32(46), 1.5f);
  EXPECT_EQ(f32(50), 1e-4f);
  EXPECT_EQ(f32(62), 1.0f);
  EXPECT_EQ(i32(74), 11);
  EXPECT_EQ(i32(82), -13);
  EXPECT_EQ(f32(86), 0.5f);
  EXPECT_EQ(i32(98), 21);
  EXPECT_EQ(f32(102), 0.75f);
  EXPECT_EQ(i32(114), 31);
  EXPECT_EQ(text(118, 4), "u_ij");
  EXPECT_EQ(text(122, 5), "aniso");
  EXPECT_EQ(f32(127), 0.01f);
  EXPECT_EQ(f32(151), 0.001f);
  // The equivalent U stands between the tensor sigmas and the tensor multipliers, so the four
  // tensor blocks are not contiguous.
  EXPECT_EQ(f32(175), 0.0123f);
  EXPECT_EQ(f32(179 + 4), 0.5f);
  // The sixth code, 40 + 5, at the last of six 4-byte places.
  EXPECT_EQ(i32(203 + 20), 45);
  EXPECT_EQ(f32(227), 3.0f);
  EXPECT_EQ(f32(231), -4.5f);
  EXPECT_EQ(i32(235), 7);
  EXPECT_EQ(i32(235 + 8), -1);
  EXPECT_EQ(i32(255), 3);
  EXPECT_EQ(f32(259 + 36), a.work_values[9]);
  EXPECT_EQ(text(299, 40), a.info.str());

  a.active = false;
  const auto off = al::encode_atom_record(a);
  int32_t v;
  std::memcpy(&v, off.data() + 26, 4);
  EXPECT_EQ(v, 0);
}

TEST(AtomListsBinary, StreamRoundTrip) {
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(2, list);
  list.atoms(1) = sample_atom(1);  // inactive
  list.atoms(2) = sample_atom(2);  // active
  ASSERT_EQ(open_stream("two.bin", rt::OpenAction::write, rt::OpenStatus::replace), 0);
  al::write_bin_atom_site_list(list, unit);
  // The unit is closed before the size is taken, so that buffered output has reached the file.
  ASSERT_EQ(rt::close_unit(unit), 0);
  // A 4-byte count and two atoms: 4 + 2 * 339 = 682.
  EXPECT_EQ(klvr_test::read_file("two.bin").size(), 682u);

  al::Atom_Site_List_Type back;
  bool ok = false;
  ASSERT_EQ(open_stream("two.bin", rt::OpenAction::read, rt::OpenStatus::old_), 0);
  // The list is not allocated beforehand: the reader sizes it from the count in the file.
  al::read_bin_atom_site_list(back, unit, ok);
  rt::close_unit(unit);
  EXPECT_TRUE(ok);
  ASSERT_EQ(back.n_atoms, 2);
  ASSERT_EQ(back.atoms.size(), 2);
  EXPECT_FALSE(back.atoms(1).active);
  EXPECT_TRUE(back.atoms(2).active);
  for (int i = 1; i <= 2; ++i) EXPECT_TRUE(same_atom(back.atoms(i), list.atoms(i)));
}

TEST(AtomListsBinary, SequentialRoundTrip) {
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(3, list);
  for (int i = 1; i <= 3; ++i) list.atoms(i) = sample_atom(i);
  ASSERT_EQ(rt::open_unit(unit, "seq.bin",
                          rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write, rt::OpenAccess::sequential,
                                          rt::OpenForm::unformatted}),
            0);
  al::write_bin_atom_site_list(list, unit);
  rt::close_unit(unit);
  // Each transfer is one framed record: 4 + 8 bytes, then 339 + 8 per atom.
  EXPECT_EQ(klvr_test::read_file("seq.bin").size(), 12u + 3u * 347u);
  // The file must be opened with the access it was written with. Read as a stream, the frame
  // around the count would be taken for data.
  ASSERT_EQ(rt::open_unit(unit, "seq.bin",
                          rt::OpenOptions{rt::OpenStatus::old_, rt::OpenAction::read, rt::OpenAccess::sequential,
                                          rt::OpenForm::unformatted}),
            0);
  al::Atom_Site_List_Type back;
  bool ok = false;
  al::read_bin_atom_site_list(back, unit, ok);
  rt::close_unit(unit);
  EXPECT_TRUE(ok);
  ASSERT_EQ(back.n_atoms, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(same_atom(back.atoms(i), list.atoms(i)));
}

TEST(AtomListsBinary, CountsAndFailures) {
  auto write_bytes = [](const std::string& name, const std::string& bytes) { klvr_test::write_file(name, bytes); };
  // The count is written in the byte order of the machine, as the raw bytes of an int32_t.
  auto count_bytes = [](int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  auto read_back = [](const std::string& name, al::Atom_Site_List_Type& list) {
    bool ok = false;
    EXPECT_EQ(open_stream(name, rt::OpenAction::read, rt::OpenStatus::old_), 0);
    al::read_bin_atom_site_list(list, unit, ok);
    // Closed after failed reads too, since every case reuses the same unit number.
    rt::close_unit(unit);
    return ok;
  };
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(4, list);
  list.atoms(1) = sample_atom(1);

  // A count of 0 keeps the earlier array.
  write_bytes("zero.bin", count_bytes(0));
  EXPECT_TRUE(read_back("zero.bin", list));
  EXPECT_EQ(list.n_atoms, 0);
  ASSERT_EQ(list.atoms.size(), 4);
  EXPECT_TRUE(same_atom(list.atoms(1), sample_atom(1)));

  // A file without a count leaves the list as it was.
  write_bytes("empty.bin", "");
  // The previous read left the count at 0. Setting it back to 4 makes the check below able to show
  // that a failed read does not touch it.
  list.n_atoms = 4;
  EXPECT_FALSE(read_back("empty.bin", list));
  EXPECT_EQ(list.n_atoms, 4);
  EXPECT_EQ(list.atoms.size(), 4);

  // A negative count stays over an empty array.
  write_bytes("negative.bin", count_bytes(-3));
  EXPECT_TRUE(read_back("negative.bin", list));
  EXPECT_EQ(list.n_atoms, -3);
  EXPECT_EQ(list.atoms.size(), 0);

  // A file cut inside atom 2 of 3: atom 1 read, the others default.
  const auto rec = al::encode_atom_record(sample_atom(2));
  const std::string one(reinterpret_cast<const char*>(rec.data()), rec.size());
  // The file holds 4 + 339 + 100 = 443 bytes, where three atoms would need 1021.
  write_bytes("short.bin", count_bytes(3) + one + one.substr(0, 100));
  EXPECT_FALSE(read_back("short.bin", list));
  ASSERT_EQ(list.n_atoms, 3);
  ASSERT_EQ(list.atoms.size(), 3);
  EXPECT_TRUE(same_atom(list.atoms(1), sample_atom(2)));
  // The 100 bytes present cover the label and the coordinates of atom 2, yet none of them reach
  // the list: a record is taken whole or not at all.
  EXPECT_TRUE(same_atom(list.atoms(2), al::Atom_Site_Type()));
  EXPECT_TRUE(same_atom(list.atoms(3), al::Atom_Site_Type()));

  // A damaged count far beyond what the file holds fails cleanly, before
  // any memory is taken for it.
  al::init_err_atoms();
  // The largest 32-bit count would need about 728 GB at 339 bytes per atom, while a single record
  // follows it.
  write_bytes("huge.bin", count_bytes(2147483647) + one);
  EXPECT_FALSE(read_back("huge.bin", list));
  // The count drops to 0 here, whereas the file cut short above keeps its count of 3 over default
  // atoms.
  EXPECT_EQ(list.n_atoms, 0);
  EXPECT_EQ(list.atoms.size(), 0);
  EXPECT_TRUE(al::atoms_error);
  al::init_err_atoms();
  EXPECT_FALSE(al::atoms_error);
  // A cleared message is a field of 150 blanks and not an empty string, so testing it with empty()
  // would not work.
  EXPECT_EQ(al::atoms_error_message, std::string(150, ' '));
}
