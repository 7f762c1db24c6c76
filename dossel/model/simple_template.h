// The simple-calculation template in the model: the choices of dialog 213
// into the state blocks, and what its cell and atom pages show of phase 1.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace dossel {

// The choices of the simple-calculation dialog.
struct Template_Choices {
  int radiation = 1;  // 1 X-ray, 2 neutron, 3 time of flight
  bool use_irf = false;
  std::string irf_file;
};

// What OK of the template did: done (the dialog closes; the model is whole
// and marked modified) and the message shown (a blank resolution-file
// name, a file that cannot be read or that tells no kind keep the dialog
// open and the model as it was; the reader's own complaints close it).
struct Template_Outcome {
  bool done = false;
  std::string message;
};

// The choices into the model: a fresh model of one pattern and one phase
// unless a structure was imported; then Ls2 4, Job, Uni, Prf 3 and the
// resolution file of pattern 1.
Template_Outcome template_into_model(const Template_Choices& choices, bool imported);

// Phase 1 as the template's pages show it: its cell line in pattern 1, the
// space-group symbol (at most 20 characters), and each atom's label (6),
// type (4), x, y, z, B and occupancy.
struct Template_Atom {
  std::string label, type;
  std::array<float, 5> values{};
};
struct Template_Pages {
  std::array<float, 6> cell{};
  std::string group;
  std::vector<Template_Atom> atoms;
};
Template_Pages template_pages();

}  // namespace dossel
