// The pair list, the profile file and the calculated-curve file.
#pragma once

#include <string_view>

#include "programs/gofar/pdf_state.h"

namespace gofar {

// The fixed-column lines of the files.
std::string pair_kind_line(std::string_view label, float bi, float bj, float amp);
std::string pair_distance_line(int32_t j, float dist, float fwhm, int32_t mult);
std::string profile_line(float r, float y, float sigma, float ycalc);

// <pairfile>: every kind with its distances, widths and multiplicities.
void write_pairs_list(const PDF_Pairs& pair_list);
// <code>.prf (code itself when it holds ".prf").
void write_prf_file(std::string_view code);
// <pdffile>: r and the calculated G(r).
void PDF_WRITE();

}  // namespace gofar
