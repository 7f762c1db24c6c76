// crv_file_readers: the reader of the refinement program's profile files
// (.prf). One call reads one file into one pattern record and the profile
// record beside it. Line 2 tells the layout: "3111" the classic fixed-block
// layout, " Sin" the single-crystal listing, "# R " the G(r) file of the
// pair-distribution program (with its pairs file); anything else is the
// header of the tab-separated column layouts (Prf = 3 and Prf = -3). The
// reader shows nothing: it returns an error flag and a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "curvix/model/state/profile_records.h"

namespace crv {

// Room of the records: phases (tick rows) and excluded regions.
inline constexpr int max_prf_phases = 16;

// Reads the profile file into pat and info (both reset first, on every
// path). error is set true at entry and false once the whole file is read;
// message receives the reason of a failure (at most 200 characters) and
// is left as it was on success. A missing file gives a message beginning
// with "ERROR 00".
void read_prf_file(std::string_view filename, Diffraction_Pattern& pat, Profile_Info& info, bool& error,
                   std::string& message);

// Reflections of the last column-layout read whose tick ordinate matched
// no phase row: each took the phase of the nearest row.
inline int prf_unmatched_ticks = 0;

// The shift to subtract from an abscissa x of a refinement profile: the
// zero alone for time of flight, else zero + cosc cos(x/2) + sinc sin(x/2)
// (degrees, single precision).
float prf_shift(float x, float zero, float cosc, float sinc, bool tof = false);

// The packed reflection code of a phase (1 .. 16) and indices:
// q 2^27 + 2^24 + (h+128) 2^16 + (k+128) 2^8 + (l+128), q = p up to 8 and
// 8 - p above.
int32_t prf_reflection_code(int phase, int h, int k, int l);

// The indices of a reflection code (of its magnitude).
void prf_reflection_indices(int32_t code, int& h, int& k, int& l);

// The label of a reflection: " (  h  k  l) ph: p", with ", nvk[..]" and
// the three components of vector ivk of the phase when ivk is one the
// record holds.
std::string prf_reflection_label(int h, int k, int l, int phase, int ivk, const Profile_Info& info);

}  // namespace crv
