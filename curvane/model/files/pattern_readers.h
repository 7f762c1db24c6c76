// The readers of the text formats, each called by lecture_fichier with the
// file open on channel 1 past its comment lines: the free columns (format
// 1, and the DIFFaX .spc output, format 16), the instrument formats 2 to 8
// and 10, the GSAS banks (11), the CPI scans (12), the Rigaku
// text and ASC exports (15), the time-of-flight banks (14) and the
// single-crystal scans (57). Each fills pattern Npat (11 and 14: one
// pattern a bank, 57: one a scan), its count, its sigmas in column 1 of
// sigY (14 and 57: each pattern's column), and clears Lecture_ok after a
// box that names the file and the line.
#pragma once

#include <string_view>

namespace curvane {

void lecture_fichier_format1();
void lecture_fichier_instrm0();   // format 2
void lecture_fichier_instrm1();   // format 3
void lecture_fichier_instrm3();   // format 4
void lecture_fichier_instrm4();   // format 5
void lecture_fichier_instrm5();   // format 6
void lecture_fichier_instrm6();   // format 7
void lecture_fichier_instrm8();   // format 8
void lecture_fichier_instrm11();  // format 10
void lecture_fichier_instrm14();  // format 14
void read_gsas();                 // format 11
void data_cpi();                  // format 12
void read_rigaku();               // format 15: .txt or .asc
void read_sxtal_scans();          // format 57

// The diffractometer-software files. Format 13 by the extension: XRDML
// ("single": its first scan), UDF, JCP, CSV, or the old Philips blocks
// (no extension; blocks numbered past 1 go to the slots after Npat);
// format 58: every scan of an XRDML file ("multi", slots from 1, the
// patterns held before replaced). Format 9: UXD ("single") or DQL by the
// extension; format 56: every scan of a UXD file ("multi").
void read_panalytical();  // format 13
void data_panalytical_xrdml(std::string_view mode);
void data_panalytical_udf();
void data_panalytical_jcp();
void data_panalytical_csv();
void data_old_philips();
void read_socabim();  // format 9
void data_socabim(std::string_view mode);
void data_baxs_dql();

// The raw multi-detector files: one pattern a detector (51 to 53; the
// multi-counter scan gives its counter count, 50 or 20), one pattern a
// file (54, 55).
void data_esrf_multi_analysers();  // format 51
int read_multicounter_scan();      // format 52
void read_banked_counters();       // format 53
void read_cell_detector_file();    // format 54
void read_single_counter_scan();   // format 55


}  // namespace curvane
