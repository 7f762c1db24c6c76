// Names of propagation-vector components and magnetic-domain populations.
#include <string>

#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"

namespace tessaro {

using namespace name_detail;

// Picks a prefix by component or population, appends the numbers as given and lets put_name blank
// and fill the field; another component still gets a name.
void kvector_parameter_name(int phase, int vector, int component, std::string& name) {
  const char* prefix = component == 1 ? "Kx_" : component == 2 ? "Ky_" : component == 3 ? "Kz_" : "PVK_unknown";
  put_name(name, prefix + num(vector) + "_ph" + num(phase));
}

// Population 3, domain 2, phase 1 gives PMagD_unknown2_ph1.
void magnetic_domain_parameter_name(int phase, int population, int domain, std::string& name) {
  const char* prefix = population == 1 ? "Pop_MagD_" : population == 2 ? "Pop_Chir_MagD_" : "PMagD_unknown";
  put_name(name, prefix + num(domain) + "_ph" + num(phase));
}

}  // namespace tessaro
