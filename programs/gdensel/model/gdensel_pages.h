// The pages of the Input Data dialog as records: what each page shows for
// new data (init) and for the model's data (write), and the checks of OK
// (read) that move them into the model with the page's message on a
// failure. A field that held no number is an absent value.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel {

// The page dialogs, in the order OK reads them.
inline constexpr std::array<int, 8> page_order = {102, 103, 104, 106, 118, 115, 109, 105};

struct Data_Files_Page {  // 102
  std::string code, work_dir, output;
  bool binary = false;
};
struct Cell_Page {  // 103
  std::array<std::optional<float>, 6> values;  // a, b, c, alpha, beta, gamma
};
struct Space_Group_Page {  // 104
  int choice = 1;             // 1 the number, 2 the Hermann-Mauguin list, 3 the Hall list
  std::optional<int> number;  // field 1020
  int row = 0;                // the row selected in both lists (from 1; 0 none)
  std::string message;        // "Space Group undetermined" when write found no row
};
struct Fourier_Page {  // 106
  int synthesis = 1;  // entry of the list, 1 to 6
  std::optional<float> f000 = 0.0f, scale = 1.0f;
  bool user_grid = false;
  std::array<std::optional<int>, 3> grid{0, 0, 0};
};
struct Atom_Row {
  std::string label;
  std::optional<float> x = 0.0f, y = 0.0f, z = 0.0f, occupancy = 0.0f, b = 0.0f;
};
struct Atoms_Page {  // 118
  int choice = 1;  // 1 not using atoms, 2 atoms in a file, 3 atoms list
  std::string file;
  std::optional<int> count = 0;
  std::vector<Atom_Row> rows;  // max(count, 3) rows shown, those past count read-only
};
struct Reflections_Page {  // 115
  std::string file;
  std::array<std::optional<int>, 9> columns{1, 2, 3, 4, 5, 6, 7, 0, 0};  // h k l Fo Fc SFo Ph A B
  std::optional<float> smin = 0.0f, smax = 0.0f, sigma = 0.0f;
  bool values_enabled = false;
};
struct Peaks_Page {  // 109
  bool active = false;
  std::optional<int> count = 0;
  std::string peaks_file;
};
struct List_Page {  // 105
  bool atoms = false, geometry = false;
  std::array<std::optional<float>, 3> dist{0.0f, 0.0f, 0.0f};
};

struct Input_Pages {
  std::string title;
  Data_Files_Page files;
  Cell_Page cell;
  Space_Group_Page group;
  Fourier_Page fourier;
  Atoms_Page atoms;
  Reflections_Page reflections;
  Peaks_Page peaks;
  List_Page list;
};

// New data: every page in its initial state.
Input_Pages init_pages();
// The model's data on the pages; the space-group symbol is put into upper
// case in the model.
Input_Pages write_pages(Fourier_Map_Type& map);

// The outcome of OK: the first page that failed (0 none) and its message.
struct Pages_Read {
  int failed_page = 0;
  std::string message;
};
// Reads the title and the pages into the model in their order, stopping at
// the first that fails: the pages before it keep their new values.
Pages_Read read_pages(const Input_Pages& pages, Fourier_Map_Type& map);

// Reactions to a changed field: the rows of the atom grid for a count, the
// peak file shown for the check box, the space-group row of a number.
void set_atom_count(Atoms_Page& page, int count);
void set_peaks_active(Peaks_Page& page, bool active);
int first_row_of_number(int number);  // 0 when no row has it
// The lists of the space-group page, in the table's row order.
std::vector<std::string> hermann_mauguin_symbols();
std::vector<std::string> hall_symbols();
int number_of_row(int row);

}  // namespace gdensel
