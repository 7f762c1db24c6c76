// The structure-factor kernels of the refinement program: every kernel
// follows the contract of kernel_contract.h.
#pragma once

#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"
