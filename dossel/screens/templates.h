// The templates: a simple pattern calculation made from the model in a
// few choices (dialog 213), and the editor of instrumental resolution
// files (dialog 305).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dossel/model/simple_template.h"

namespace dossel {

// The model's template (template_into_model), then the session: new_model
// always, has_model when done.
Template_Outcome apply_simple_template(const Template_Choices& choices, bool imported);

// Dialog 213 until OK succeeds or Cancel; a source (the callers pass
// "cif" or "shelx") shows the structure just imported and keeps it.
void run_simple_calculation_template(std::optional<std::string_view> source = std::nullopt);
// Shows phase 1 of the model on the cell and atom pages of dialog 213.
void fill_template_pages();
// Dialog 305 until Exit.
void edit_irf_template();

}  // namespace dossel
