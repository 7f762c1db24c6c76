// Records of the parameter file (unit 2) that the phase block writes: the
// phase records and one value record with its "SIGM" record per atom. They
// go out in the final call only, and only when the run keeps a parameter
// file (Rpa > 0); a number too wide for its field fills it with asterisks.
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {
void rpa(std::string_view f, const rt::OutList& items) { rt::write_formatted(2, f, items); }

}  // namespace

bool parameter_records_on() { return shift_call.list_sum && run_control.rpa > 0; }

void write_phase_records(int p) {
  if (!parameter_records_on()) return;
  rpa("(a,i1,1x,a30)", rt::OutList("PHAS", p, phase_texts.name(p).str()));
  rpa("(a,a20)", rt::OutList("SPGR ", phase_state.sg_symbol(p).str()));
  rpa("(a,i4)", rt::OutList("NATM ", phase_control.nat(p)));
  rpa("(a,4i4)", rt::OutList("COND ", phase_control.jbt(p), phase_control.atom_lines(p), phase_control.str(p),
                             phase_control.furth(p)));
}

void write_atom_records(int a, const std::array<float, 5>& values, const std::array<float, 5>& sigmas) {
  if (!parameter_records_on()) return;
  rpa("(2a,5f10.5,2i3,i5)",
      rt::OutList("ATOM ", atom_texts.label[a - 1].str(), values[0], values[1], values[2], values[3], values[4],
                  atom_state.in[a - 1], atom_state.fin[a - 1], atom_state.spc[a - 1]));
  rpa("(a,5f10.5)", rt::OutList("SIGM     ", sigmas[0], sigmas[1], sigmas[2], sigmas[3], sigmas[4]));
}

}  // namespace tessaro
