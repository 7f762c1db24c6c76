// Placeholder until this part of the run set-up is built.
#include "refinement/scattering/scattering_coefficients.h"
