// Crystallographic symmetry: the operator and space-group records, the
// module state (error flag and message, current lattice, hexagonal flag),
// operator arithmetic (crystallographic_symmetry_ops.cpp), operator texts
// and lattice symbols (crystallographic_symmetry.cpp), the fixed-list
// decoder, the Hermann-Mauguin symbol check, crystal system and lattice
// type (crystallographic_symmetry_fix.cpp), and the decoders of Hall
// symbols, generators and Hermann-Mauguin symbols with the Laue-class,
// lattice-translation and operator-text routines declared further down.
//
// Conventions of this module:
// - A rotation is rt::Mat3<int32_t>: element (i, j) is the coefficient of
//   coordinate j in component i of the image. A translation is
//   rt::Vec3<float> in fractions of the cell edges.
// - A 3 x 3 x n array of rotations is rt::View1<rt::Mat3<int32_t>> (n
//   consecutive column-major matrices); a 3 x n array of real vectors, one
//   per column, is rt::View1<rt::Vec3<float>>.
// - Fixed arrays in records are std::array indexed from 0: element k of the
//   record is [k - 1] (centring vector k is centring_vectors[k - 1]).
// - Single precision throughout, as the records hold REAL data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3i = rt::Mat3<int32_t>;

// ---------------------------------------------------------------------------
// Limits of the records
// ---------------------------------------------------------------------------

inline constexpr int max_operators = 192;        // operators and operator texts of a group
inline constexpr int max_centring = 12;          // centring vectors, the null vector included
inline constexpr int max_wyckoff_orbits = 26;    // orbits of a group
inline constexpr int max_orbit_positions = 48;   // positions of one orbit
inline constexpr int operator_text_length = 40;  // operator and position texts

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// One symmetry operator: x -> rotation * x + translation.
struct Symop_Type {
  Mat3i rotation;     // all 0 until set
  Vec3f translation;  // fractions of the cell edges
};

// One special position of a group.
struct Wyckoff_Orbit_Type {
  int32_t multiplicity = 0;    // position_count * centring_count of the group
  rt::FixedText<6> site;       // site label (blank)
  int32_t position_count = 0;  // position texts stored, 0 .. 48
  rt::FixedText<40> origin_text;
  std::array<rt::FixedText<40>, max_orbit_positions> positions{};  // representative first, then its images
};

// The special positions of a group.
struct Wyckoff_Set_Type {
  int32_t orbit_count = 0;  // orbits filled, 0 .. 26
  std::array<Wyckoff_Orbit_Type, max_wyckoff_orbits> orbits{};
};
// The same record under the name the orbit listings use.
using Wyckoff_Info_Type = Wyckoff_Set_Type;

namespace detail {
template <std::size_t N, std::size_t M>
std::array<rt::FixedText<N>, M> filled_texts(std::string_view v) {
  std::array<rt::FixedText<N>, M> a;
  for (auto& t : a) t = v;
  return a;
}
}  // namespace detail

// One space group. The default values are the values of a record that was
// never built; set_spacegroup starts from them.
//
// Field names used for the same fields elsewhere in the library's
// descriptions: setting_choice = setting_code, setting_type = setting_text,
// n_lattice = centring_count, lattice_vectors = centring_vectors,
// bravais_text = lattice_text, centre_position = centre_origin,
// n_reduced_ops = reduced_count, n_generators = generator_count,
// ops = operators, op_symbols = operator_symbols; in the Wyckoff records
// n_orbits = orbit_count, n_orbit = position_count, orbit_texts = positions.
struct Spg_Type {
  int32_t number = 0;                                  // 1 .. 230 when tabulated, else 0
  rt::FixedText<20> hm_symbol{"unknown"};              // Hermann-Mauguin symbol
  rt::FixedText<16> hall_symbol{"unknown"};            // Hall symbol
  rt::FixedText<12> crystal_system{"unknown"};         // "Triclinic" .. "Cubic"
  rt::FixedText<5> laue_class{"?"};                    // Laue-class symbol
  rt::FixedText<5> point_group{"?"};                   // point-group symbol
  rt::FixedText<5> setting_code{"?"};                  // table setting code, blank for standard
  rt::FixedText<80> setting_text{"?"};                 // how the group was obtained
  bool hexagonal = false;                              // operators on hexagonal axes
  rt::FixedText<1> lattice_letter{"?"};                // P A B C I R F Z
  rt::FixedText<2> lattice_symbol{"?"};                // crystal-family letter + centring letter
  int32_t centring_count = 0;                          // centring vectors with the null vector, 1 .. 12
  std::array<Vec3f, max_centring> centring_vectors{};  // vector 1 is null; unused ones 0
  rt::FixedText<51> lattice_text{"?"};                 // description of the centring
  rt::FixedText<80> centre_text{"?"};                  // centrosymmetry text
  int32_t centre_code = -1;                            // 0 centric off origin, 1 acentric, 2 centric at origin
  Vec3f centre_origin;                                 // inversion centre (centre_code 0)
  int32_t reduced_count = 0;                           // operators the decoder delivered
  int32_t multiplicity = 0;                            // general multiplicity
  int32_t generator_count = 0;                         // generators besides -1 and centrings
  std::array<Symop_Type, max_operators> operators{};   // see the order of set_spacegroup
  std::array<rt::FixedText<40>, max_operators> operator_symbols = detail::filled_texts<40, max_operators>("?");
  Wyckoff_Set_Type wyckoff;                                                          // special positions
  std::array<Vec3f, 2> asym_unit{Vec3f(0.0f, 0.0f, 0.0f), Vec3f(1.0f, 1.0f, 1.0f)};  // [0] lower, [1] upper limits
};

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

// Error state: set by the routine that failed, cleared on entry by most
// routines that can fail.
inline bool symm_error = false;
inline std::string symm_error_message = rt::blank_error_message();

// Current lattice, left by latsym.
inline std::string current_lattice_letter = " ";                   // text of 1, upper case
inline int32_t current_lattice_code = 0;                           // 1 .. 8 for P A B C I R F Z
inline int32_t current_lattice_count = 1;                          // centring vectors with the null vector
inline std::array<Vec3f, max_centring> current_lattice_vectors{};  // vector 1 null

// Hexagonal-axes flag of the last group built; hexagonal_setting is the
// same variable.
inline bool current_hexagonal = false;
inline bool& hexagonal_setting = current_hexagonal;

// Lattice letters by lattice number 1 .. 8.
inline constexpr std::string_view lattice_letters = "PABCIRFZ";

// Laue-class symbols by Laue number 1 .. 16 (entry k is [k - 1]); entries
// 15 and 16 are the forms of 13 and 14 without the minus sign.
inline constexpr std::array<std::string_view, 16> laue_class_symbols = {
    "-1",   "2/m",  "mmm", "4/m",   "4/mmm", "-3 R", "-3m R", "-3",
    "-3m1", "-31m", "6/m", "6/mmm", "m-3",   "m-3m", "m3",    "m3m"};

// Point-group symbols by point-group number 1 .. 39 (entry k is [k - 1]).
inline constexpr std::array<std::string_view, 39> point_group_symbols = {
    "1",   "-1",  "2",    "m",    "2/m",   "222",  "mm2",  "m2m",   "2mm", "mmm", "4",   "-4",   "4/m",
    "422", "4mm", "-42m", "-4m2", "4/mmm", "3",    "-3",   "32",    "3m",  "-3m", "312", "31m",  "-31m",
    "6",   "-6",  "6/m",  "622",  "6mm",   "-62m", "-6m2", "6/mmm", "23",  "m-3", "432", "-43m", "m-3m"};

// ---------------------------------------------------------------------------
// Operator arithmetic (no errors, no visible state)
// ---------------------------------------------------------------------------

// rotation * x + translation, not reduced.
Vec3f applyso(const Symop_Type& op, const Vec3f& x);
// (W1 W2, W1 w2 + w1): operator 2 first, then operator 1; not reduced.
Symop_Type product_symop(const Symop_Type& op1, const Symop_Type& op2);
// The same with the translation reduced to [0, 1) unless reduce is false.
Symop_Type sym_prod(const Symop_Type& op1, const Symop_Type& op2, std::optional<bool> reduce = std::nullopt);
// Translations within 2e-4 (not modulo 1) and identical rotations.
bool equal_symop(const Symop_Type& op1, const Symop_Type& op2);
// Identical rotations and translations differing by a lattice translation
// of the centring letter.
bool equiv_symop(const Symop_Type& op1, const Symop_Type& op2, std::string_view letter);
// False when op equals (equal_symop) one of list(1 .. n).
bool is_new_op(const Symop_Type& op, int32_t n, rt::View1<const Symop_Type> list);
// Some rotation 2 .. n has a first or second column whose absolute values
// add up to more than 1.
bool is_hexa(int32_t n, rt::View1<const Mat3i> rotations);
// Multiplicity of the position x in the group (centring included).
int32_t get_multip_pos(const Vec3f& x, const Spg_Type& spg);
// Multiplicity of x over the general multiplicity.
float get_occ_site(const Vec3f& x, const Spg_Type& spg);
// Same positive multiplicity and the same set of operator texts.
bool spgr_equal(const Spg_Type& spg1, const Spg_Type& spg2);
// Laue number 1 .. 14 of a Laue-class symbol, 0 when unknown.
int32_t get_laue_num(std::string_view symbol);
// Point-group number 1 .. 39 of a point-group symbol, 0 when unknown.
int32_t get_pointgroup_num(std::string_view symbol);
// Character tests of the symbol parsers; the text is compared blank-padded
// with each one-character text.
bool is_axis(std::string_view c);   // 1 .. 6
bool is_digit(std::string_view c);  // 0 .. 9
bool is_plane(std::string_view c);  // A B C D M N (upper case)
bool is_xyz(std::string_view c);    // x y z X Y Z
inline bool is_axis(char c) { return is_axis(std::string_view(&c, 1)); }
inline bool is_digit(char c) { return is_digit(std::string_view(&c, 1)); }
inline bool is_plane(char c) { return is_plane(std::string_view(&c, 1)); }
inline bool is_xyz(char c) { return is_xyz(std::string_view(&c, 1)); }

// Lattice translation test: v is an integer vector, or differs from a
// centring vector of the letter by one (Z: vectors 2 onward of the current
// lattice). Defined with the lattice-translation routines below.
bool lattice_trans(const Vec3f& v, std::string_view letter);

// ---------------------------------------------------------------------------
// Operator texts and lattice symbols
// ---------------------------------------------------------------------------

// Reads an operator in x,y,z form from position start (1-based) into an
// integer rotation and, when given, a translation. Clears the error state;
// fails on a blank field, an invalid character or (unless check_det is
// false) a rotation of determinant 0.
void read_xsym(std::string_view text, int32_t start, Mat3i& rotation,
               std::optional<rt::View1<float>> translation = std::nullopt,
               std::optional<bool> check_det = std::nullopt);
// Sets the current lattice from the first character of symbol that is
// neither a blank nor "-". Z takes extra_count vectors from extra_vectors.
// Clears the error state.
void latsym(std::string_view symbol, std::optional<int32_t> extra_count = std::nullopt,
            std::optional<rt::View1<const Vec3f>> extra_vectors = std::nullopt);
// x,y,z text of a real matrix and translation with fractional
// coefficients, into text of the caller's length. No error state.
void get_symsymbr(const Mat3f& matrix, const Vec3f& shift, std::string& text);

// ---------------------------------------------------------------------------
// Fixed operator lists, symbol check, crystal system, lattice type
// ---------------------------------------------------------------------------

// Lattice, centrosymmetry, crystal system and lattice symbol of a complete
// list of n operators. lattice_symbol is a text of 2, lattice_letter a text
// whose first character receives the letter. Leaves the current lattice set.
void get_so_from_fix(int32_t& crystal_system, int32_t& centre_code, int32_t& lattice_number, int32_t n,
                     rt::View1<const Mat3i> rotations, rt::View1<const Vec3f> translations, std::string& lattice_symbol,
                     Vec3f& centre_origin, std::string& lattice_letter);
// Checks the characters of the three directions of a Hermann-Mauguin symbol
// (a 3 x 4 array: direction, position). Clears the error state first.
void check_symbol_hm(rt::View2<const char> directions);
// Crystal system 1 .. 7 and lattice-system letter (text of 1) of n
// rotations. Does not clear the error state.
void get_crystal_system_r_op(int32_t n, rt::View1<const Mat3i> rotations, int32_t& crystal_system, std::string& letter);
// The same for operators given as x,y,z texts.
void get_crystal_system_r_st(int32_t n, rt::View1<const std::string> operators, int32_t& crystal_system,
                             std::string& letter);
// Lattice letter of n centring vectors, into letter (the letter followed by
// blanks): "P" when none is a centring (lattice translations, the null
// vector among them, are passed over), "Z" for a vector that is no
// conventional centring or for more than three centrings. Both the
// decoders and the lattice-translation routines use it.
void get_lattice_type(int32_t n, rt::View1<const Vec3f> vectors, std::string& letter);

// --- Hall-symbol and generator decoders ---

// Most operators a reduced operator list of the decoders holds (the identity
// included).
inline constexpr int max_reduced_operators = 24;

// Reduced operator set of the group of a Hall symbol ("-P 2ybc",
// "P 61 2 (0 0 -1)", in any case). Every character is read: a character
// no term takes (the M of "PM-3M", the Q of "P 2yq"), a lattice letter
// not followed by a blank, a second axis or screw digit in a term, an
// inversion term followed by another term, an origin shift that is not
// three whole numbers of twelfths closed by ")" as the symbol's last
// character, all set the error instead of being passed over:
// one operator per coset modulo the centring translations and, for a
// centrosymmetric group, modulo the inversion. Outputs: crystal system 1 .. 7,
// centre code (0 inversion off the origin, 1 acentric, 2 inversion at the
// origin), lattice number 1 .. 7 (P A B C I R F), operator count n with
// rotations(1 .. n) and translations(1 .. n) (multiples of 1/24 in [0, 1);
// arrays of at least 24 elements), lattice symbol (text of 2), the
// inversion centre (centre code 0) and the number of rotation terms read.
// Clears the error state; leaves the current lattice set for the letter.
void get_so_from_hall(int32_t& crystal_system, int32_t& centre_code, int32_t& lattice_number, int32_t& n,
                      rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, std::string& lattice_symbol,
                      Vec3f& centre_origin, int32_t& generator_count, std::string_view hall_symbol);

// Reduced description of the group generated by the n operators given in
// rotations(1 .. n), translations(1 .. n): pure translations become the
// lattice centring (letter P A B C I R F or Z, code 1 .. 8, the current
// lattice set through latsym), inversions the centrosymmetry (code and
// centre as for get_so_from_hall), the other generators are closed into the
// reduced list that replaces them (n becomes its length; for a list that
// holds the inversion, half of it: its first n operators then represent the
// cosets of the inversion). generator_count receives the number of
// generators closed; lattice_letter (the caller's length, at least 1) the
// letter, blank-padded. Sets the error state on failure (more than 11
// distinct centring translations, no room for the letter, the closure's
// limits), does not clear it on entry (latsym does).
void get_so_from_gener(int32_t& crystal_system, int32_t& centre_code, int32_t& lattice_number, int32_t& n,
                       rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, std::string& lattice_symbol,
                       Vec3f& centre_origin, int32_t& generator_count, std::string& lattice_letter);

// Completes a list of n centring translations (columns 1 .. n of list, whose
// size is the capacity) with their integer combinations reduced into the
// cell that are new. No error state.
void get_centring_vectors(int32_t& n, rt::View1<Vec3f> list);

// Closes the g reduced generators in rotations(1 .. g), translations(1 .. g)
// into the list of representative operators of the lattice (code 1 .. 8 for
// P A B C I R F Z; Z compares against the current lattice): the identity,
// the generators (a repeated one once), their powers, then products of
// listed operators, each rotation once. On success writes the list (at
// most 24 operators, translations reduced to [0, 1) in 24ths) into
// positions 1 .. n; on failure sets the error state (" Dimension of Table
// exceeded (I)" or "(II)"; translations that do not close on the lattice:
// a rotation listed with a translation that differs by no lattice
// translation, or a generator that does not keep the lattice; or arrays
// too small for the list) and leaves the arrays and n as they were.
void close_reduced_generators(int32_t g, rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations,
                              int32_t lattice_code, int32_t& n);

// --- Hermann-Mauguin route, Laue classes, lattice translations, operator texts ---

// Error state: flag false, message blank.
void init_err_symm();

// Hermann-Mauguin symbol (text of 20) -> crystal system 1 .. 7, centre code
// (1 acentric, 2 inversion at the origin), lattice number 1 .. 7 (P A B C I
// R F), the reduced operators (without centring copies and, in a centric
// group, without the inversion images; operator 1 the identity; at most
// 24, the caller's arrays hold 48) and the lattice symbol (text of 2).
// Leaves the current lattice set. Clears the error state; on failure
// n_ops is 1 and centre_code keeps its value. The table settings P N M 21,
// P 21 N M, P M 21 N, B A M B, C 4 2 21, C -4 B 2 and F -4 D 2, which the
// construction rules do not reproduce, are decoded from their Hall symbols.
void get_so_from_hms(int32_t& system_code, int32_t& centre_code, int32_t& lattice_code, int32_t& n_ops,
                     rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, std::string& lattice_symbol,
                     std::string_view symbol);
// Reduces vectors 1 .. n into [0, 1) (modulo_lat); centre_code, when given,
// receives 2 - acentric.
void mod_trans(int32_t n, int32_t acentric, rt::View1<Vec3f> vectors, int32_t* centre_code = nullptr);

// Laue class and point group. The reference rotations 1 .. 36 (entry k is
// [k - 1]): the 24 proper rotations of m-3m, then the 12 of 6/mmm.
extern const std::array<Mat3i, 36> reference_rotations;
// Symbol of Laue number 1 .. 16 / point-group number 1 .. 39 into text (cut
// or padded); otherwise an error and text unchanged. Clear the error state.
void get_laue_str(int32_t number, std::string& text);
void get_pointgroup_str(int32_t number, std::string& text);
// Rotation type: 1, 2, 3, 4, 6 proper; -1, -2, -3, -4, -6 improper; 0 not
// crystallographic. No error state.
int32_t axes_rotation(const Mat3i& r);
// Signed number of r among reference rotations a .. b (+j equal to M(j),
// -j equal to -M(j)), 0 and an error when none. With b < a and s non-zero,
// s is kept.
void searchop(const Mat3i& r, int32_t a, int32_t b, int32_t& s);
// Laue class and point group from the reduced operators of a group; both
// texts blank when the counts fit no class.
void get_laue_pg(const Spg_Type& spg, std::string& laue_class, std::string& point_group);

// Lattice translations: lattice_trans is declared above.

// Operator and transformation texts.
// x,y,z form of an operator ("-x,-y,z+1/2"), cut or padded to text.size().
void get_symsymbi(const Mat3i& rotation, const Vec3f& translation, std::string& text);
// Change of basis with origin shift: "(1/2,0,0; a,b,c)".
void get_trasfm_symbol(const Mat3i& matrix, const Vec3f& shift, std::string& text);
// Translation as fractions in parentheses: "( 1/2, 0, 1/4)".
void get_transl_symbol(const Vec3f& translation, std::string& text);
// Symmetry code "_n.ijk" -> operator number n and lattice translation
// (i-5, j-5, k-5). No error state.
void read_symtrans_code(std::string_view code, int32_t& n, Vec3f& translation);
// Magnetic operator text in u,v,w with a trailing phase ("msym -u,-v,w, 0.5").
// Clears the error state; with check_det true a singular matrix fails.
void read_msymm(std::string_view text, Mat3i& s, float& phase, std::optional<bool> check_det = std::nullopt);

// --- Operator symbols, symmetry elements, site relations, reports ---
// (crystallographic_symmetry_symbols.cpp, _elements.cpp, _betas.cpp,
// _report.cpp)

// Names of an operator from the reference rotations of m-3m or, when
// current_hexagonal is true, of 6/mmm. The searching routines clear the
// error state and fail with the message of searchop; the text is then
// blank.
// Element symbol of the rotation: 14 characters (" 3+ ( x, x, x)").
void get_symel(const Mat3i& rotation, std::string& symbol);
// Element symbol, " -> " and the Kovalev symbol: 21 characters.
void get_symkov(const Mat3i& rotation, std::string& symbol);
// The rotation acting on the moment components, "( Mz, Mx, My)": 19
// characters (searched over both holohedries).
std::string decodmatmag(const Mat3i& rotation);
// "{R|t}" of reference text index 1 .. 48 (1 .. 24 hexagonal), written
// from position 1 without touching the characters behind "}". A translation
// component that is no tabulated fraction is left out. An index outside the
// table of the current axes sets the error state and writes nothing.
void get_seitz(int32_t index, const Vec3f& translation, std::string& symbol);
// "(label|t)" of label index 1 .. 48 (1 .. 24 hexagonal), without blanks,
// primed when time_reversal is -1; an index outside the table as get_seitz.
void get_seitz_symbol(int32_t index, int32_t time_reversal, const Vec3f& translation, std::string& symbol);
// "a'=.., b'=.., c'=..  -> Origin: (..)" of a setting matrix (rows give the
// new axes; columns when the convention begins with "it" or "IT").
void get_setting_info(const Mat3f& matrix, const Vec3f& origin, std::string& text,
                      std::optional<std::string_view> convention = std::nullopt);
// "(x,y,z;u,v,w)": the operator and, in u,v,w, its moment rotation.
void get_shubnikov_operator_symbol(const Mat3i& rotation, const Mat3i& moment_rotation, const Vec3f& translation,
                                   std::string& text);

// Symmetry-element symbol of an operator with its intrinsic translation and
// location ("2 (0,0,1/2) 0,0,z", "-3+ x,x,x; 0,0,0", "d (1/4,1/4,0) x,y,1/8"),
// into symbol (cut or padded; blank for a non-crystallographic rotation).
// No error state of its own.
void symmetry_symbol_str(const Mat3i& rotation, const Vec3f& translation, std::string& symbol);
void symmetry_symbol_op(const Symop_Type& op, std::string& symbol);
// The operator read from its x,y,z text (read_xsym's error stays set).
void symmetry_symbol_xyz(std::string_view text, std::string& symbol);
// Compact text of the solutions r(i) = ts(i) + x(i) p(ix(i)) of a linear
// system ("x,2x,0", "-x+1/2,x,1/4"), at most 30 characters.
void get_string_resolv(const Vec3f& ts, const Vec3f& x, const Vec3i& ix, std::string& text);

// Relations among the displacement coefficients b11, b22, b33, b12, b13,
// b23 (elements 1 .. 6 of codes and factors) at a site left invariant by
// the rotation: code k with factor 1 free, code k with factor 0 zero, code
// m /= k b_k = factor * b_m. Clears the error state; a set of relations the
// codes cannot express leaves code -1 and sets the error.
void sym_b_relations_op(const Mat3i& rotation, rt::View1<int32_t> codes, rt::View1<float> factors);
// The same for an operator in x,y,z form (a reading error is not kept).
void sym_b_relations_st(std::string_view text, rt::View1<int32_t> codes, rt::View1<float> factors);
// Product of two x,y,z texts, the second applied first, written into
// product; the translation reduced to [0, 1) unless reduce is false.
void sym_prod_st(std::string_view first, std::string_view second, std::string& product,
                 std::optional<bool> reduce = std::nullopt);

// Listing of a space group on unit (6 when absent): the reduced form, or
// the full form with every operator, its element symbol and the Wyckoff
// positions when full is given (its value does not matter).
void write_spacegroup(const Spg_Type& spg, std::optional<int32_t> unit = std::nullopt,
                      std::optional<bool> full = std::nullopt);
// One listing line of an operator (and, when magnetic, its moment form and
// phase) from the reference tables of m-3m, or of 6/mmm when
// hexagonal_setting is true. Clears the error state; a rotation in neither
// table sets it and the line is written with "?" names.
void write_sym(int32_t unit, int32_t number, const Mat3i& rotation, const Vec3f& translation, float phase,
               bool magnetic);
// Symmetry code "_n.ijk" of operator n and a lattice translation; blank for
// n <= 0 and for operator 1 without translation.
void write_symtrans_code(int32_t n, const Vec3f& translation, std::string& code);

// --- Space-group constructor, orbits, Wyckoff orbits, multiplication table, binary record ---

// Builds group from a number, a Hermann-Mauguin or Hall symbol (space_symbol),
// from generators (mode "GEN") or from a complete operator list ("FIX");
// gen_list holds operator texts in x,y,z form, gen_count of them are used
// (at most 48). mode: its first three characters after left adjustment,
// upper-cased: "HMS", "ITC", "HAL", "FIX" or "GEN"; absent, the routine
// chooses. force_hall: a Hermann-Mauguin symbol found in the table is built
// from the table's Hall symbol. Clears the error state; on failure
// symm_error is set and group holds only what was filled before it.
// Sets current_hexagonal (hexagonal_setting).
void set_spacegroup(std::string_view space_symbol, Spg_Type& group,
                    std::optional<rt::View1<const std::string>> gen_list = std::nullopt,
                    std::optional<int32_t> gen_count = std::nullopt,
                    std::optional<std::string_view> mode = std::nullopt, bool force_hall = false);

// Orbits and stabilizers. The arrays are the caller's, long enough for the
// group's multiplicity. Options that only count by their presence are
// bools, false meaning absent.
//
// Distinct images of x (x itself first, unreduced; the others in [0, 1)).
// lattice: points differing by a centring translation count as one.
// box: every coordinate of 0.5 or more is lowered by 1.
void get_orbit(const Vec3f& x, const Spg_Type& spg, int32_t& mult, rt::View1<Vec3f> orbit,
               std::optional<rt::View1<int32_t>> operator_numbers = std::nullopt, bool lattice = false,
               bool box = false);
// Operators k (with a lattice translation L) with R x + t + L within 4e-4
// of x (sum of the absolute components), tested in double for any x;
// entry 1 is the identity with L = 0. Listed by L, then by k.
void get_stabilizer(const Vec3f& x, const Spg_Type& spg, int32_t& order, rt::View1<int32_t> operator_numbers,
                    rt::View1<Vec3f> translations);
// The orbit of x (centring classes unless primitive) split into the
// suborbits of the subgroup whose operator numbers are listed (ended by 0
// or by the list's end).
void get_suborbits(const Vec3f& x, const Spg_Type& spg, rt::View1<const int32_t> subgroup, int32_t& mult,
                   rt::View1<Vec3f> orbit, rt::View1<int32_t> suborbit_numbers, bool primitive = false);

// Multiplication table: table(i, j) = k when operator i times operator j
// equals operator k up to a lattice translation. Operators 1 .. N, N the
// reduced operators with their inversion images, or every operator
// (lattice P) when whole_set is true. The table must be at least N x N
// (else an error). Does not clear the error state; sets it when a
// product matches no operator.
void set_spg_mult_table(const Spg_Type& spg, rt::View2<int32_t> table, std::optional<bool> whole_set = std::nullopt);
// Inverse (s, u) of the operator (r, t): s the nearest integers of r^-1,
// u = -r^-1 t. Clears the error state; a singular r fails.
void inverse_symm(const Mat3i& r, const Vec3f& t, Mat3i& s, Vec3f& u);

// Wyckoff orbits. The orbit of a representative position text under the
// operators without centring copies, images that differ by a centring
// vector dropped: n texts (40 characters) into orbit (48 entries).
void wyckoff_orbit(const Spg_Type& spg, std::string_view representative, int32_t& n,
                   rt::View1<rt::FixedText<40>> orbit);
// Listing of the Wyckoff positions of a group (unit 6 when unit is absent);
// sort orders them by increasing number of positions.
void write_wyckoff(const Wyckoff_Info_Type& wyckoff, std::string_view name, std::optional<int32_t> unit = std::nullopt,
                   std::optional<bool> sort = std::nullopt);

// Binary space-group record on a unit opened for unformatted stream access:
// 461 bytes of identity and lattice, 88 per operator, 24 of asymmetric unit,
// the orbit count and per orbit 44 bytes plus 40 per position. The reader
// sets ok false on a failed or short read and on counts beyond the
// record's sizes; fields not in the record keep their values.
void write_bin_spacegroup(const Spg_Type& spg, int32_t unit);
void read_bin_spacegroup(Spg_Type& spg, int32_t unit, bool& ok);

// Reference tables of the 48 operations of m-3m and the 24 of 6/mmm, in one
// numbering: proper rotations in the order of reference_rotations (cubic
// 1 .. 24, hexagonal 1 .. 12), then the same times -1 (cubic 25 .. 48,
// hexagonal 13 .. 24). Entry k of a block is [k - 1].
struct Holohedry_Texts {
  std::array<std::string_view, 48> cubic;
  std::array<std::string_view, 24> hexagonal;
};
extern const Holohedry_Texts xyz_forms;                 // "( x, y, z)", "( x  ,   y, z)"
extern const Holohedry_Texts symmetry_element_symbols;  // 14 characters: "  2 ( 0, 0, z)"
extern const Holohedry_Texts operation_labels;          // 3 characters: " h1" .. "h48"
extern const Holohedry_Texts moment_forms;              // 19 characters: "( Mx, My, Mz)      "
// Translation values with their 3-character texts (" 0 ", "1/2", ..., "4  ").
struct Fraction_Value {
  float value;
  std::string_view text;
};
extern const std::array<Fraction_Value, 16> fraction_values;
// Wyckoff letters by the place of the position in the printed order.
inline constexpr std::string_view wyckoff_letters = "abcdefghijklmnopqrstuvwxyz";

// --- Hall symbol from generators, subgroups, changes of setting ---
// (crystallographic_symmetry_hallwriter.cpp, _subgroups.cpp, _setting.cpp,
// _transformed.cpp)

// Hall symbol of a built group, written from its reduced operators
// (at most 24), into hall_symbol; when the table holds the symbol, the
// record also takes the row's number, Hermann-Mauguin symbol, Laue class,
// point group, setting code and asymmetric unit. hall, when given,
// receives the 20-character symbol (cut or padded to its length). Does not
// clear the error state. Fails, leaving the record and hall unchanged, with
// " Error in generators" when more than four generators would be needed, and
// with a longer message when the symbol it can write does not generate the
// group (origin shifts, translations finer than twelfths, unconventional
// centrings) or exceeds 16 characters.
void get_hallsymb_from_gener(Spg_Type& spg, std::string* hall = nullptr);

// The translationengleiche subgroups of parent: each generated by the
// parent's centring translations and one or two of its coset
// representatives (in a centric parent also with its inversion), built
// with set_spacegroup ("GEN") and named by get_hallsymb_from_gener;
// duplicates are dropped. Fills subgroups(1 .. count), count at most its
// size. Errors of the routines called are left in the error state; a
// parent whose operators do not follow the order set_spacegroup gives them
// (a complete operator list with centring or inversion) sets the error and
// gives count 0.
void get_t_subgroups(const Spg_Type& parent, rt::View1<Spg_Type> subgroups, int32_t& count);

// Re-expresses the operators of a tabulated group (number 1 .. 230) given in
// the convention present ("IT", "ML", "KO", "BC" or "ZA", either case) in the
// convention wanted, through the transformations of the setting-equivalence
// table, inverted exactly. setting_text records the change; operator
// translations are held in 24ths in [0, 1); symbols 1 .. reduced_count are
// rewritten. table_text receives the table text read last, matrix_text the
// x,y,z form of the inverse transformation (both 35 characters, cut or
// padded to their length). Clears the error state.
void setting_change(std::string_view present, std::string_view wanted, Spg_Type& spg, std::string& table_text,
                    std::string& matrix_text);

// The group in another cell: x_old = M x_new + origin, the rows of matrix
// the new basis vectors (its columns with convention "IT"/"it"); the new
// centring is found from the cell (unless lattice, whose first character
// imposes the letter), the operators that stay crystallographic become the
// generators of new_spg (set_spacegroup, "GEN"). Clears the error state;
// a singular matrix fails with new_spg untouched.
void similar_transf_sg(const Mat3f& matrix, const Vec3f& origin, const Spg_Type& spg, Spg_Type& new_spg,
                       std::optional<std::string_view> convention = std::nullopt,
                       std::optional<std::string_view> lattice = std::nullopt);

}  // namespace klvr_crystallographic_symmetry
