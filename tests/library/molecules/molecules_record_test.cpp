// The molecule record: set-up, copies and the error state.
#include <gtest/gtest.h>

#include "library/molecules/molecules.h"

namespace {

namespace km = klvr_molecules;
using km::Vec3f;
using km::Vec3i;

// Every per-atom array has n entries (none when n is 0).
void expect_arrays(const km::Molecule_Desc_Type& m, int n) {
  const int sizes[] = {m.atom_name.size(),       m.atom_symbol.size(),    m.atom_z.size(),
                       m.atom_int_pair.size(),   m.atom_coor.size(),      m.atom_coor_mult.size(),
                       m.atom_coor_code.size(),  m.atom_biso.size(),      m.atom_biso_mult.size(),
                       m.atom_biso_code.size(),  m.atom_occ.size(),       m.atom_occ_mult.size(),
                       m.atom_occ_code.size(),   m.atom_aux_count.size(), m.atom_aux_list.size(),
                       m.atom_aux_values.size(), m.atom_conn.size()};
  for (int s : sizes) EXPECT_EQ(s, n);
  EXPECT_EQ(m.n_atoms, n);
}

km::Molecule_Desc_Type filled(int n) {
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, n);
  m.molecule_name = "benzene";
  m.coordinates_type = "C";
  m.angles_type = "E";
  m.tls_type = "TLS";
  m.in_crystal = m.euler_matrix_set = m.connectivity_set = true;
  m.centre = Vec3f(0.1f, 0.2f, 0.3f);
  m.orient_angles = Vec3f(10, 20, 30);
  m.t_tensor[0] = 1.0f;
  m.s_tensor(2, 3) = 4.0f;
  m.euler_matrix = km::Mat3f::identity();
  for (int i = 1; i <= n; ++i) {
    m.atom_name(i) = "C" + std::to_string(i);
    m.atom_symbol(i) = "C";
    m.atom_coor(i) = Vec3f(float(i), 0, 0);
    m.atom_conn(i) = Vec3i(i - 1, 0, 0);
    m.atom_aux_list(i)[9] = i;
  }
  return m;
}

TEST(MoleculesRecord, SetUpWithoutPositiveCountLeavesNoArrays) {
  for (std::optional<int32_t> n : {std::optional<int32_t>(), std::optional<int32_t>(0), std::optional<int32_t>(-3)}) {
    km::Molecule_Desc_Type m = filled(4);
    km::set_up_molecule(m, n);
    expect_arrays(m, 0);
    EXPECT_FALSE(m.atom_coor.allocated());
    EXPECT_EQ(m.molecule_name.view(), std::string(80, ' '));
  }
}

TEST(MoleculesRecord, SetUpWipesAFilledRecord) {
  km::Molecule_Desc_Type m = filled(12);
  km::set_up_molecule(m, 5);
  expect_arrays(m, 5);
  EXPECT_EQ(m.molecule_name.view(), std::string(80, ' '));
  EXPECT_EQ(m.coordinates_type.view(), " ");
  EXPECT_EQ(m.angles_type.view(), " ");
  EXPECT_EQ(m.tls_type.view(), "   ");
  EXPECT_FALSE(m.in_crystal || m.euler_matrix_set || m.connectivity_set);
  EXPECT_EQ(m.centre, Vec3f());
  EXPECT_EQ(m.orient_angles, Vec3f());
  EXPECT_EQ(m.t_tensor[0], 0.0f);
  EXPECT_EQ(m.s_tensor(2, 3), 0.0f);
  EXPECT_EQ(m.euler_matrix, km::Mat3f());
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(m.atom_name(i).view(), "      ");
    EXPECT_EQ(m.atom_symbol(i).view(), "    ");
    EXPECT_EQ(m.atom_coor(i), Vec3f());
    EXPECT_EQ(m.atom_conn(i), Vec3i());
    EXPECT_EQ(m.atom_aux_list(i)[9], 0);
  }
}

TEST(MoleculesRecord, CopyIsDeepAndTakesTheSourceShape) {
  const km::Molecule_Desc_Type source = filled(5);
  for (int target_atoms : {5, 8}) {
    km::Molecule_Desc_Type target;
    km::set_up_molecule(target, target_atoms);
    target = source;
    expect_arrays(target, 5);
    EXPECT_EQ(target.molecule_name, source.molecule_name);
    EXPECT_EQ(target.s_tensor(2, 3), 4.0f);
    EXPECT_EQ(target.atom_coor(5), Vec3f(5, 0, 0));
    EXPECT_EQ(target.atom_aux_list(3)[9], 3);
    target.atom_coor(5) = Vec3f(9, 9, 9);
    EXPECT_EQ(source.atom_coor(5), Vec3f(5, 0, 0));
  }
  // A record never set up empties the target.
  km::Molecule_Desc_Type target = filled(3);
  target = km::Molecule_Desc_Type{};
  expect_arrays(target, 0);
}

TEST(MoleculesRecord, ErrorStaysUntilCleared) {
  km::init_err_molecules();
  km::Molecule_Desc_Type z = filled(2);
  z.coordinates_type = "Z";
  km::connectivity(z);
  ASSERT_TRUE(km::err_molecules);
  km::Molecule_Desc_Type c = filled(2);
  km::connectivity(c);  // succeeds, leaves the flag as it is
  EXPECT_TRUE(km::err_molecules);
  EXPECT_EQ(rt::trim(km::err_molecules_mess),
            "Error in Connectivity: the input molecule is not in Cartesian coordinates");
  km::init_err_molecules();
  EXPECT_FALSE(km::err_molecules);
  EXPECT_EQ(km::err_molecules_mess, std::string(150, ' '));
}

}  // namespace
