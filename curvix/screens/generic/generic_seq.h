// crv_generic_graphics, the import of sequential refinement results (.seq):
// the blocks of the file, the quantities it holds (temperature, global
// chi-square, three values of the first phase, the refined parameters),
// the choice of abscissa and curves in dialog 175, and one point per block
// in generic_graph.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ftext.h"

namespace crv {

// What the last parse kept, so that the dialog can be offered again.
struct Seq_Import {
  int nb = 0;                     // refinement blocks
  std::vector<int> first, last;   // their first and last lines (from 1)
  int numpar = 0, nphase = 0;     // of the first block
  std::vector<rt::FixedText<50>> names;
  // The choice tables (0 unticked, 1 ticked), one entry per quantity.
  std::vector<int> cx, cy, ce, cm, cl;
};
inline Seq_Import seq_import;

// Reads and parses the file (parse true) or offers the dialog again on
// what the last parse kept (false); status 0 when curves were built, 1
// after a message or a cancelled dialog.
void read_seq_file(std::string_view file_name, bool parse, int& status);
// The parse alone (steps before the dialog): status 0, or 1 after a
// message naming the file and the line or block at fault.
void parse_seq_file(std::string_view file_name, int& status);
// Fills generic_graph from the choice tables and the kept lines (after
// "OK"): kind, titles and tables as the dialog left them.
void build_seq_curves();
// The line of quantity k (from 1) in block b (from 1).
int seq_quantity_line(int k, int b);
// Releases the kept tables (the window's Close and Exit).
void release_seq_import();

}  // namespace crv
