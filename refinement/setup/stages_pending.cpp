// Stages of the run set-up whose bodies are not built yet: each writes
// nothing and changes nothing. A stage that gets its body is removed from
// this file.
#include "refinement/setup/setup_stages.h"

namespace tessaro {

void list_form_factor_atoms(int) {}

}  // namespace tessaro
