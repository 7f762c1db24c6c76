// The templates: a simple pattern calculation made from the model in a
// few choices (dialog 213), and the editor of instrumental resolution
// files (dialog 305).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dossel {

// The choices of the simple-calculation dialog.
struct Template_Choices {
  int radiation = 1;  // 1 X-ray, 2 neutron, 3 time of flight
  bool use_irf = false;
  std::string irf_file;
};

// What OK of the template did: done (the dialog closes) and the message
// shown (the blank resolution-file name keeps the dialog open; a file that
// cannot be read closes it with Res 0).
struct Template_Outcome {
  bool done = false;
  std::string message;
};

// The choices into the model: a fresh model of one pattern and one phase
// unless a structure was imported; then new_model, Ls2 4, Job, Uni, Prf 3
// and the resolution file of pattern 1.
Template_Outcome apply_simple_template(const Template_Choices& choices, bool imported);

// Dialog 213 until OK succeeds or Cancel; a source (the callers pass
// "cif" or "shelx") shows the structure just imported and keeps it.
void run_simple_calculation_template(std::optional<std::string_view> source = std::nullopt);
// Shows phase 1 of the model on the cell and atom pages of dialog 213.
void fill_template_pages();
// Dialog 305 until Exit.
void edit_irf_template();

}  // namespace dossel
