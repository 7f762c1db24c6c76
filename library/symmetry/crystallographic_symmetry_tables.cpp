// Constant reference tables of the symmetry module: the x,y,z forms,
// symmetry-element symbols, labels and moment forms of the 48 operations of
// m-3m and the 24 of 6/mmm, and the translation values of the operator
// listings.
#include "library/symmetry/crystallographic_symmetry.h"

namespace klvr_crystallographic_symmetry {

// Supplies parallel text tables: position k means the same operation in the forms, element
// symbols, labels and moment forms, so an entry can only be moved in all four together. The first
// block of each is cubic, the second hexagonal. The second half of a block repeats the first half
// multiplied by the inversion, which is what text_index relies on: reference number -2 gives cubic
// position 26, "( x, y,-z)", and -26 gives hexagonal position 14. Entries keep a fixed width
// within a block, with the parentheses at both ends, because rotation_text removes just the first
// and last character.
const Holohedry_Texts xyz_forms = {
    {
        "( x, y, z)", "(-x,-y, z)", "(-x, y,-z)", "( x,-y,-z)", "( z, x, y)", "( z,-x,-y)", "(-z,-x, y)", "(-z, x,-y)",
        "( y, z, x)", "(-y, z,-x)", "( y,-z,-x)", "(-y,-z, x)", "( y, x,-z)", "(-y,-x,-z)", "( y,-x, z)", "(-y, x, z)",
        "( x, z,-y)", "(-x, z, y)", "(-x,-z,-y)", "( x,-z, y)", "( z, y,-x)", "( z,-y, x)", "(-z, y, x)", "(-z,-y,-x)",
        "(-x,-y,-z)", "( x, y,-z)", "( x,-y, z)", "(-x, y, z)", "(-z,-x,-y)", "(-z, x, y)", "( z, x,-y)", "( z,-x, y)",
        "(-y,-z,-x)", "( y,-z, x)", "(-y, z, x)", "( y, z,-x)", "(-y,-x, z)", "( y, x, z)", "(-y, x,-z)", "( y,-x,-z)",
        "(-x,-z, y)", "( x,-z,-y)", "( x, z, y)", "(-x, z,-y)", "(-z,-y, x)", "(-z, y,-x)", "( z,-y,-x)", "( z, y, x)",
    },
    {
        "( x  ,   y, z)", "(  -y, x-y, z)", "(-x+y,-x  , z)", "(-x  ,  -y, z)", "(   y,-x+y, z)", "( x-y, x  , z)",
        "(   y, x  ,-z)", "( x-y,  -y,-z)", "(-x  ,-x+y,-z)", "(  -y,-x  ,-z)", "(-x+y,   y,-z)", "( x  , x-y,-z)",
        "(-x  ,  -y,-z)", "(   y,-x+y,-z)", "( x-y, x  ,-z)", "( x  ,   y,-z)", "(  -y, x-y,-z)", "(-x+y,-x  ,-z)",
        "(  -y,-x  , z)", "(-x+y,   y, z)", "( x  , x-y, z)", "(   y, x  , z)", "( x-y,  -y, z)", "(-x  ,-x+y, z)",
    }};

// Each symbol gives the kind of element, the sense of rotation where there is one, and the points
// of the axis or plane. Inversion times a twofold rotation is written as a mirror, so the locus
// changes from the axis to the plane normal to it: cubic position 2 is "2 ( 0, 0, z)" and position
// 26 is "m ( x, y, 0)". Other improper rotations keep their axis and sense and gain a leading
// minus. All entries are 14 characters wide, the field get_symkov uses before its arrow.
const Holohedry_Texts symmetry_element_symbols = {
    {
        "  1           ", "  2 ( 0, 0, z)", "  2 ( 0, y, 0)", "  2 ( x, 0, 0)", " 3+ ( x, x, x)", " 3+ (-x, x,-x)",
        " 3+ ( x,-x,-x)", " 3+ (-x,-x, x)", " 3- ( x, x, x)", " 3- ( x,-x,-x)", " 3- (-x,-x, x)", " 3- (-x, x,-x)",
        "  2 ( x, x, 0)", "  2 ( x,-x, 0)", " 4- ( 0, 0, z)", " 4+ ( 0, 0, z)", " 4- ( x, 0, 0)", "  2 ( 0, y, y)",
        "  2 ( 0, y,-y)", " 4+ ( x, 0, 0)", " 4+ ( 0, y, 0)", "  2 ( x, 0, x)", " 4- ( 0, y, 0)", "  2 (-x, 0, x)",
        " -1           ", "  m ( x, y, 0)", "  m ( x, 0, z)", "  m ( 0, y, z)", "-3+ ( x, x, x)", "-3+ (-x, x,-x)",
        "-3+ ( x,-x,-x)", "-3+ (-x,-x, x)", "-3- ( x, x, x)", "-3- ( x,-x,-x)", "-3- (-x,-x, x)", "-3- (-x, x,-x)",
        "  m ( x,-x, z)", "  m ( x, x, z)", "-4- ( 0, 0, z)", "-4+ ( 0, 0, z)", "-4- ( x, 0, 0)", "  m ( x, y,-y)",
        "  m ( x, y, y)", "-4+ ( x, 0, 0)", "-4+ ( 0, y, 0)", "  m (-x, y, x)", "-4- ( 0, y, 0)", "  m ( x, y, x)",
    },
    {
        "  1           ", " 3+ ( 0, 0, z)", " 3- ( 0, 0, z)", "  2 ( 0, 0, z)", " 6- ( 0, 0, z)", " 6+ ( 0, 0, z)",
        "  2 ( x, x, 0)", "  2 ( x, 0, 0)", "  2 ( 0, y, 0)", "  2 ( x,-x, 0)", "  2 ( x,2x, 0)", "  2 (2x, x, 0)",
        " -1           ", "-3+ ( 0, 0, z)", "-3- ( 0, 0, z)", "  m ( x, y, 0)", "-6- ( 0, 0, z)", "-6+ ( 0, 0, z)",
        "  m ( x,-x, z)", "  m ( x,2x, z)", "  m (2x, x, z)", "  m ( x, x, z)", "  m ( x, 0, z)", "  m ( 0, y, z)",
    }};

// The label numbers do not follow the positions: cubic position 2 holds h4. They also belong to
// their block, since h3 is a twofold rotation about y in the cubic one and a threefold rotation
// about z in the hexagonal one. The inversion partner has the number plus 24 in the cubic block
// and plus 12 in the hexagonal block, for example h4 and h28, or h3 and h15.
const Holohedry_Texts operation_labels = {
    {
        " h1", " h4", " h3", " h2", " h9", "h10", "h12", "h11", " h5", " h7", " h6", " h8", "h16", "h13", "h15", "h14",
        "h20", "h18", "h17", "h19", "h24", "h23", "h22", "h21", "h25", "h28", "h27", "h26", "h33", "h34", "h36", "h35",
        "h29", "h31", "h30", "h32", "h40", "h37", "h39", "h38", "h44", "h42", "h41", "h43", "h48", "h47", "h46", "h45",
    },
    {
        " h1", " h3", " h5", " h4", " h6", " h2", "h11", " h9", " h7", " h8", "h12", "h10",
        "h13", "h15", "h17", "h16", "h18", "h14", "h23", "h21", "h19", "h20", "h24", "h22",
    }};

// The signs are those of the matrix itself, with no determinant factor: cubic position 25, the
// inversion, reads (-Mx,-My,-Mz). The matrix that decodmatmag looks up is therefore taken as the
// one already acting on the moment. Cubic entries are padded with blanks to the 19 characters of
// the hexagonal ones, so both blocks fill the same field.
const Holohedry_Texts moment_forms = {
    {
        "( Mx, My, Mz)      ", "(-Mx,-My, Mz)      ", "(-Mx, My,-Mz)      ", "( Mx,-My,-Mz)      ",
        "( Mz, Mx, My)      ", "( Mz,-Mx,-My)      ", "(-Mz,-Mx, My)      ", "(-Mz, Mx,-My)      ",
        "( My, Mz, Mx)      ", "(-My, Mz,-Mx)      ", "( My,-Mz,-Mx)      ", "(-My,-Mz, Mx)      ",
        "( My, Mx,-Mz)      ", "(-My,-Mx,-Mz)      ", "( My,-Mx, Mz)      ", "(-My, Mx, Mz)      ",
        "( Mx, Mz,-My)      ", "(-Mx, Mz, My)      ", "(-Mx,-Mz,-My)      ", "( Mx,-Mz, My)      ",
        "( Mz, My,-Mx)      ", "( Mz,-My, Mx)      ", "(-Mz, My, Mx)      ", "(-Mz,-My,-Mx)      ",
        "(-Mx,-My,-Mz)      ", "( Mx, My,-Mz)      ", "( Mx,-My, Mz)      ", "(-Mx, My, Mz)      ",
        "(-Mz,-Mx,-My)      ", "(-Mz, Mx, My)      ", "( Mz, Mx,-My)      ", "( Mz,-Mx, My)      ",
        "(-My,-Mz,-Mx)      ", "( My,-Mz, Mx)      ", "(-My, Mz, Mx)      ", "( My, Mz,-Mx)      ",
        "(-My,-Mx, Mz)      ", "( My, Mx, Mz)      ", "(-My, Mx,-Mz)      ", "( My,-Mx,-Mz)      ",
        "(-Mx,-Mz, My)      ", "( Mx,-Mz,-My)      ", "( Mx, Mz, My)      ", "(-Mx, Mz,-My)      ",
        "(-Mz,-My, Mx)      ", "(-Mz, My,-Mx)      ", "( Mz,-My,-Mx)      ", "( Mz, My, Mx)      ",
    },
    {
        "( Mx   ,    My, Mz)", "(   -My, Mx-My, Mz)", "(-Mx+My,-Mx   , Mz)", "(-Mx   ,   -My, Mz)",
        "(    My,-Mx+My, Mz)", "( Mx-My, Mx   , Mz)", "(    My, Mx   ,-Mz)", "( Mx-My,   -My,-Mz)",
        "(-Mx   ,-Mx+My,-Mz)", "(   -My,-Mx   ,-Mz)", "(-Mx+My,    My,-Mz)", "( Mx   , Mx-My,-Mz)",
        "(-Mx   ,   -My,-Mz)", "(    My,-Mx+My,-Mz)", "( Mx-My, Mx   ,-Mz)", "( Mx   ,    My,-Mz)",
        "(   -My, Mx-My,-Mz)", "(-Mx+My,-Mx   ,-Mz)", "(   -My,-Mx   , Mz)", "(-Mx+My,    My, Mz)",
        "( Mx   , Mx-My, Mz)", "(    My, Mx   , Mz)", "( Mx-My,   -My, Mz)", "(-Mx   ,-Mx+My, Mz)",
    }};

// Only magnitudes are listed, because get_seitz compares absolute values and writes the sign
// separately. The translation (0.5, 0, -0.25) becomes " 1/2", "  0 " and "-1/4", four characters
// per component. The values lie much further apart than the tolerance of 2.0e-4 used there, so at
// most one entry matches and the order does not affect the result. A component that matches no
// entry adds no characters.
const std::array<Fraction_Value, 16> fraction_values = {{
    {0.0f, " 0 "},
    {0.5f, "1/2"},
    {1.0f / 3.0f, "1/3"},
    {2.0f / 3.0f, "2/3"},
    {0.25f, "1/4"},
    {0.75f, "3/4"},
    {1.0f / 6.0f, "1/6"},
    {5.0f / 6.0f, "5/6"},
    {0.125f, "1/8"},
    {0.375f, "3/8"},
    {0.625f, "5/8"},
    {0.875f, "7/8"},
    {1.0f, "1  "},
    {2.0f, "2  "},
    {3.0f, "3  "},
    {4.0f, "4  "},
}};

}  // namespace klvr_crystallographic_symmetry
