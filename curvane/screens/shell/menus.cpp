/*
 * Holds the whole menu tree as one flat table in display order and builds the linked menu records
 * from it. menu_definition walks the table once, using the level of a row to tell which array it
 * belongs to, and fills in the texts that come from the settings. While doing so it notes where
 * each command and sub-menu header landed, so the three lookup functions at the end can hand out
 * live records. Those lookups find no command or header until menu_definition has run, and a new
 * run makes the pointers they gave before invalid.
 */
#include "curvane/screens/shell/menus.h"

#include <map>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/viewers.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// The kind gives the state an entry starts with; greyed entries wait for a later update to enable
// them. A sub_greyed header and the entries below it are greyed separately: "Save &as ..." and its
// five items 410 to 414 each need enabling before an item can be used.
enum Kind { enabled, greyed, separator, sub, sub_greyed };

// One entry of the tree in display order: its level (0 the bar, 1 an entry
// of a pull-down menu, 2 and 3 of cascading sub-menus), command id (0 for
// a sub-menu or a separator), label, status-bar text, kind, and for a
// sub-menu the name of the array it opens. The entries whose texts come
// from the settings stand here with empty texts (settings_texts).
struct Row {
  // The first row must be at level 0, and a row may go one level deeper than the row before it
  // only when that one is a sub or sub_greyed. menu_definition has no array open for a deeper row
  // otherwise, and would write through a null pointer.
  int level;
  // Must be unique among the commands, since the by_id map keeps one record for an id and a second
  // row with the same id would take the place of the first. Several ranges also have a meaning in
  // settings_texts and in the web test of menu_definition, so renumbering a row means changing
  // those too.
  int id;
  std::string_view label, help;
  Kind kind;
  // Must be unique among the sub-menus. A repeated name would assign the same vector a second time
  // and wipe records already filled, while by_id still pointed at them.
  std::string_view array = {};
};

// The order of the rows is the order on screen, and a row belongs to the nearest header above it
// that is one level up. An entry added to a pull-down needs just its row, since the array sizes
// are counted from the table; a new level 0 row also needs the size of menu_bar raised in
// menu_definition.
constexpr Row rows[] = {
  // &File
  {0, 0, "&File", "File and high-level functions", sub, "file_menu"},
  {1, 101, "&Open pattern file", "Open pattern file", enabled},
  {1, 102, "Open &raw data file", "Open raw data file", enabled},
  {1, 103, "Open &Rieveld/profile file", "Open a file for a Rietveld plot", enabled},
  {1, 0, "Open &Microstructural file", "Open a file for microstructural analysis", sub, "file_mic_menu"},
  {2, 105, "Open &TSX_MIC file", "Open a MIC file (created by Tessaro)", enabled},
  {2, 106, "Open &WHP file", "Open a WHP file for a Williamson Hall Plot", enabled},
  {2, 107, "Open &ASS file", "Open a ASS file for Average Size Strain plot", enabled},
  {2, 108, "Open &IPC file", "Open a IPC file (created by Curvane)", enabled},
  {1, 109, "open XYY &multicolumns file", "Open a multicolumns file with TAB separator (.XYY file)", enabled},
  {1, 110, "open &Buffer file", "Buffer file contains a file name list", enabled},
  {1, 111, "open .&Cvq file", "Open a Curvane file.CVQ", enabled},
  {1, 112, "open .&Pgf file", "Open a Curvane file.PGF", enabled},
  {1, 113, "&Select files", "select loaded files to plot", greyed},
  {1, 114, "&select section", "select sections to plot", greyed},
  {1, 115, "&View file", "View text of data file", enabled},
  {1, 116, "file &Infos", "Display infos about files", greyed},
  {1, 0, "", "", separator},
  {1, 117, "save Sup file", "Save data created by the calculation option", greyed},
  {1, 0, "save data as ...", "Save data", sub, "file_save_data_as_menu"},
  {2, 119, "save data as multicolumns file", "Save data in a multicolumns format", greyed},
  {2, 120, "save data as XYY file", "Save data in a multicolumns format with one X and several Y columns", greyed},
  {2, 121, "save data as XY file", "Save data in a 2 columns XY format", greyed},
  {2, 122, "save data as INSTRM_0 file", "Save data in a free format (INSTRM=0)", greyed},
  {2, 123, "save UXD file as single scans", "Save individual scans from multiple scan UXD file (INSTRM10 format)", greyed},
  {1, 0, "save graphics &as", "Save graphics", sub, "file_save_graphics_menu"},
  {2, 125, "Save as .&Cvq file", "Save Curvane plot in a file.CVQ", greyed},
  {2, 126, "Save as .&Pgf file", "Save Curvane plot in a file.PGF", greyed},
  {1, 0, "", "", separator},
  {1, 127, "&Reset", "Reset all the arrays", enabled},
  {1, 128, "Load a setting file", "Load a particular Curvane settings file", enabled},
  {1, 129, "&Save settings", "Save Curvane settings in Curvane.set", enabled},
  {1, 0, "", "", separator},
  {1, 130, "&Print", "Print plot", greyed},
  {1, 0, "&Export graphics", "Export graphics", sub, "file_export_as_menu"},
  {2, 132, "export as PostScript file", "Save as PostScript file (.EPS)", greyed},
  {2, 133, "export as HPGL file", "Save as HPGL file (.HPG)", greyed},
  {2, 134, "export as BMP file", "Save as Bitmap file (.BMP)", greyed},
  {1, 0, "", "", separator},
  {1, 16385, "E&xit", "Exit the Curvane program", enabled},
  // &Plot
  {0, 0, "&Plot", "Plot on screen", sub, "plot_menu"},
  {1, 201, "&Focus", "Change X extrema", greyed},
  {1, 202, "&Zoom", "Change X and Y extrema", greyed},
  {1, 0, "", "", separator},
  {1, 203, "&Zero shift on 2Theta", "Zero shift on 2Theta", greyed},
  {1, 204, "&Shift on X,Y", "X and Y plot shifts", greyed},
  {1, 205, "&Offset on X,Y", "X and Y offset", greyed},
  {1, 0, "", "", separator},
  {1, 0, "plot  3D", "Plot in a pseudo-3D mode", sub, "plot_3D_menu"},
  {2, 207, "plot  3D -", "Plot in a pseudo-3D mode (default negative parameters)", greyed},
  {2, 208, "plot &3D +", "Plot in a pseudo-3D mode (default positive parameters)", greyed},
  {2, 209, "&Hidden part", "Plot or not the hidden parts", greyed},
  {2, 210, "&3d lines", "Plot or not 3D lines", greyed},
  {2, 211, "&Reverse order", "Reverse plot order", greyed},
  {1, 0, "", "", separator},
  {1, 212, "&Frame width", "Enter the frame width", enabled},
  {1, 0, "", "", separator},
  {1, 213, "&Error bars", "Plot the Y's sigma as error bars", greyed},
  {1, 0, "", "", separator},
  {1, 216, "e&xcluded regions", "Enter excluded regions", greyed},
  {1, 217, "excluded regions &color", "Select a color for the excluded regions", greyed},
  {1, 0, "", "", separator},
  {1, 218, "draw &horizontal line", "Draw an horizontal line (Y constant)", greyed},
  {1, 219, "draw &vertical line", "Draw an vertical line (X constant)", greyed},
  {1, 0, "", "", separator},
  {1, 220, "selected (hkl) reflexion", "Select and display (hkl) reflexion (single crystal data)", greyed},
  // &Options
  {0, 0, "&Options", "Graphic options", sub, "option_menu"},
  {1, 0, "Y scale", "Change Y scale", sub, "option_Y_scale_menu"},
  {2, 302, "Linear Y scale", "Plot data with linear Y scale", greyed},
  {2, 303, "Log Y scale", "Plot data with log Y scale", greyed},
  {2, 304, "SQRT(Y) scale", "Plot data with SRQT(Y) scale", greyed},
  {2, 305, "I.Q2 scale", "Plot data as a I(Q).Q2 curve", greyed},
  {1, 306, "&Graduations", "Select number of graduations", greyed},
  {1, 307, "Grid", "Plot X,Y grid", greyed},
  {1, 308, "Patterns &Colors", "Change the text colors", greyed},
  {1, 309, "Patterns &Markers", "Select type and size of markers", greyed},
  {1, 310, "Patterns &Style", "Select style plot", greyed},
  {1, 311, "Patterns &Pen width", "Select the pen width", greyed},
  {1, 0, "Background colors", "Change background colors", sub, "option_back_color_menu"},
  {2, 312, "Background &Screen color", "Change the screen color in the background", enabled},
  {2, 313, "Background &Text color", "Change the text color in the background", enabled},
  {2, 314, "Background &Plot color", "Change the background plot color", enabled},
  {2, 315, "&Frame color", "Change the frame color", enabled},
  {1, 316, "Frame features", "Change frame features", greyed},
  // Points &Selection
  {0, 0, "Points &Selection", "Select and save points", sub, "points_menu"},
  {1, 401, "Automatic peak search", "Search Bragg peaks on pattern", greyed},
  {1, 402, "Save peaks", "Save results of the automatic peaks search", greyed},
  {1, 403, "Save peaks as .PRN file", "Save results of the automatic peaks search in a .PRN file", greyed},
  {1, 0, "", "", separator},
  {1, 404, "&Automatic background", "Automatic search of background points", greyed},
  {1, 405, "&Select background points", "Select background points", greyed},
  {1, 406, "Sa&Ve background points", "Save background selected points", greyed},
  {1, 0, "", "", separator},
  {1, 407, "&Select points", "Select points", greyed},
  {1, 408, "Sa&Ve selected points", "Save selected points", greyed},
  {1, 0, "Save &as ...", "Save selected points as ... file", sub_greyed, "save_as_menu"},
  {2, 410, "Save points for DICVOL0&6", "", greyed},
  {2, 411, "Save points for &TREOR", "", greyed},
  {2, 412, "Save points for &ITO", "", greyed},
  {2, 413, "Save points for &McMaille", "Save points in .DAT file for McMaille (black box mode)", greyed},
  {2, 414, "Save points for &Cellmult", "Save points in .SAT file for Cellmult", greyed},
  {1, 0, "", "", separator},
  {1, 415, "&Add peaks/background points", "Add reflexions to the automatic peaks list", greyed},
  {1, 416, "&Remove peaks/background points", "Remove reflexions from the automatic peaks list", greyed},
  {1, 417, "Cancel display of peaks/background points", "Cancel display of all peaks/background points", greyed},
  // &X space
  {0, 0, "&X space", "Change the X space", sub, "Xspace_menu"},
  {1, 501, "&Enter wavelength (Å)", "Enter wavelength (Å)", greyed},
  {1, 502, "Change X to &2Theta/T.O.F./Energy", "Plot in 2Theta / time of flight or Energy space", greyed},
  {1, 503, "Change X to &Q (Å-1)", "Plot in Q space", greyed},
  {1, 504, "Change X to &d (Å)", "Plot in d(Å) space", greyed},
  {1, 505, "Change X to &sinTheta/l", "Plot in sinTheta / lambda space", greyed},
  {1, 506, "Change X to s = 1/&d", "Plot in 1/ d  space", greyed},
  {1, 507, "Change X_space from X1 to X2", "Change X space", greyed},
  {1, 0, "", "", separator},
  {1, 508, "&Change to W.H. plot", "Display Williamson Hall plot [beta* = f(d*)]", greyed},
  {1, 509, "Save data as WHP file", "Save data as Williamson Hall plot file [beta* = f(d*)]", greyed},
  {1, 510, "&Change to ASS plot", "Display Average Size Strain plot [(beta*/d*)2 = f(beta*/d*2)]", greyed},
  {1, 511, "Save data as ASS file", "Save data as Average Size Strain plot file [(beta*/d*)2 = f(beta*/d*2)]", greyed},
  {1, 0, "", "", separator},
  {1, 512, "&Change wavelength", "Display powder pattern with another wavelength", greyed},
  // &Calculations
  {0, 0, "&Calculations", "Calculation on the data", sub, "calcul_menu"},
  {1, 601, "&Summation", "Plot the data summation", greyed},
  {1, 602, "&Difference", "Plot the difference curve", greyed},
  {1, 603, "&Average", "Plot the averaged curve", greyed},
  {1, 604, "&Multiply X and/or Y", "Multiply X and Y values by a constant value", greyed},
  {1, 605, "&Derivative data", "Derivative data calculation", greyed},
  {1, 0, "&Smoothing", "Smoothing data", sub, "DATA_SMOOTH_menu"},
  {2, 606, "&Conventional Smoothing", "Conventional Smoothing", greyed},
  {2, 607, "&Fourier Filtering", "Smoothing with Fourier Filtering", greyed},
  {1, 608, "&Normalization", "Plot normalized data", greyed},
  {1, 609, "Multi-scans data &normalisation", "Create normalized data from multiscans data", greyed},
  {1, 0, "", "", separator},
  {1, 610, "&Centroid", "Centroid of points", greyed},
  {1, 611, "&Integration", "Integration between selected_points", greyed},
  {1, 0, "", "", separator},
  {1, 612, "&Profile fitting", "Profile peaks fitting", greyed},
  {1, 613, "&Reload data file", "Reload previous data file", greyed},
  {1, 614, "&Fit with CWL .PIK/.NEW", "Profile fitting from a CWL PIK file", enabled},
  {1, 615, "&Fit with TOF .PIK/.NEW", "Profile fitting from a TOF PIK file", enabled},
  {1, 0, "", "", separator},
  {1, 616, "Fit &single peak", "Fit automatically data with a single peak", greyed},
  {1, 0, "Fit X-ray Ka doublet", "Fit automatically data with a single doublet", sub, "FIT_doublet_menu"},
  {2, 617, "K_alpha Cu", "Fit X-ray K_alpha Cupper doublet", greyed},
  {2, 618, "K_alpha Mo", "Fit X-ray K_alpha Molydenum doublet", greyed},
  {2, 619, "K_alpha Co", "Fit X-ray K_alpha Cobalt doublet", greyed},
  {2, 620, "K_alpha Fe", "Fit X-ray K_alpha Iron doublet", greyed},
  {1, 0, "", "", separator},
  {1, 0, "&Background substraction", "Background substraction", sub, "DATA_BG_menu"},
  {2, 621, "&Background points", "Selection of background points", greyed},
  {2, 622, "&Data - background", "Remove background contribution", greyed},
  {1, 0, "", "", separator},
  {1, 623, "&FWHM (Caglioti)", "Fwhm calculation (Caglioti formula)", enabled},
  {1, 624, "&I.R.F. (U,V,W,X,Y,Z) [IRESO=+1]", "Instrumental Resolution Fonction", enabled},
  {1, 625, "&Read I.R.F. file", "Read I.R.F. file", enabled},
  {1, 0, "", "", separator},
  {1, 626, "&Linear fit", "Lineat fit of the microstructural plot", enabled},
  {1, 0, "", "", separator},
  {1, 627, "&Polymer crystallinity rate", "Determination of the crystallinity rate of a polymer", enabled},
  // &Rietveld plot options
  {0, 0, "&Rietveld plot options", "Rietveld files plot options", sub, "PRF_menu"},
  {1, 701, "&(hkl) list", "Bragg reflexions list", greyed},
  {1, 702, "&Zero difference", "Plot Yobs-Ycalc = 0", greyed},
  {1, 703, "&Reload Rietveld file", "Reload and plot the Rietveld file", greyed},
  {1, 704, "&Excluded regions", "Plot or not in excluded regions", greyed},
  {1, 705, "&Tics and diff. curve positions", "Manage tics and difference curve positions", greyed},
  {1, 706, "&Colored tics", "Colored tics (yes//no)", greyed},
  {1, 707, "&Plot equi-F2 line", "Plot or not the y = x line", greyed},
  {1, 708, "&Save as PRF template", "Save as PRF template", greyed},
  {1, 709, "&Open PRF template file", "Open PRF template file", greyed},
  // &Text
  {0, 0, "&Text", "text display", sub, "text_menu"},
  {1, 800, "&Open reflexions file", "Open reflexions text file", greyed},
  {1, 801, "&Write reflexions text", "Write reflexions text (hkl indices, positions)", greyed},
  {1, 802, "&Display reflexions list", "Display reflexions list)", greyed},
  {1, 803, "&Filename (ON/OFF)", "Write or not the filenames", greyed},
  {1, 804, "legend &Text", "Enter legends", greyed},
  {1, 805, "&Write graduations", "Write or not the X and Y graduations", greyed},
  {1, 806, "&Negative graduations", "Write or not the Y negative graduations", greyed},
  {1, 0, "text colors", "Change text colors (legend, graduations)", sub, "text_color_menu"},
  {2, 807, "main legend &Color", "Change the main legend color", greyed},
  {2, 808, "X legend color", "Change the X legend color", greyed},
  {2, 809, "Y legend color", "Change the Y legend color", greyed},
  {2, 810, "X graduations color", "Select X graduations color", greyed},
  {2, 811, "Y graduations color", "Select Y graduations color", greyed},
  {2, 812, "Indices color", "Select (hkl) indices color", greyed},
  {1, 0, "text fonts", "Change text fonts (legend, graduations)", sub, "text_font_menu"},
  {2, 813, "main legend &Font", "Change the main legend font", greyed},
  {2, 814, "X legend font", "Change the X legend font", greyed},
  {2, 815, "Y legend font", "Change the Y legend font", greyed},
  {2, 816, "X graduations font", "Select X graduations font", greyed},
  {2, 817, "Y graduations font", "Select Y graduations font", greyed},
  {2, 818, "File name font", "Select file name font", greyed},
  {2, 819, "(hkl) indices font", "Select (hkl) indices font", greyed},
  {1, 820, "&Legends positions", "Change positions and rotation values for legends", greyed},
  // &External applications
  {0, 0, "&External applications", "External applications", sub, "Command_menu"},
  {1, 901, "&DOS window", "Open a DOS window", enabled},
  {1, 902, "&Explorer", "Run the Windows explorer in the current folder", enabled},
  {1, 0, "Edit a file", "Edit a file", sub, "Command_edit_menu"},
  {2, 903, "*.* file", "Edit a file", enabled},
  {2, 904, "*.&PCR file", "Edit PCR file (input file for Tessaro)", enabled},
  {2, 905, "*.&PIK file", "Edit PIK file (input file for profile fitting)", enabled},
  {2, 906, "*.&DIC file", "Edit DIC file (input file for DicVol)", enabled},
  {2, 907, "*.&INP file", "Edit IND file (input file for TREOR)", enabled},
  {2, 908, "*.I&TO file", "Edit ITO file (input file for ITO)", enabled},
  {2, 909, "*.&SAT file", "Edit SAT file (input file for Cellmult)", enabled},
  {2, 910, "", "", enabled},
  {2, 911, "", "", enabled},
  {2, 912, "", "", enabled},
  {2, 913, "", "", enabled},
  {2, 0, "", "", separator},
  {2, 914, "Curvane.set file", "Edit the Curvane.set settings file", enabled},
  {2, 915, "", "", enabled},
  {2, 916, "", "", enabled},
  {1, 917, "Run &Tessaro", "", enabled},
  {1, 923, "Run &DICVOL", "Run DICVOL program", enabled},
  {1, 924, "Run &TREOR", "Run TREOR90 program", enabled},
  {1, 925, "Run &ITO", "", enabled},
  {1, 926, "Run &Cellmult", "Run Cellmult program", enabled},
  {1, 927, "Run &Dossel", "Run Dossel program (edition of PCR files)", enabled},
  {1, 928, "Run &GValsum", "Run GValsum program (Distance/Angle/BVS calculations)", enabled},
  {1, 929, "Run &GDensel", "Run GDensel program (Fourier Maps calculations)", enabled},
  {1, 0, "Run user's programs", "Run programs defined by user", sub, "Command_user_progr_menu"},
  {2, 930, "", "", enabled},
  {2, 931, "", "", enabled},
  {2, 932, "", "", enabled},
  {2, 933, "", "", enabled},
  {2, 934, "", "", enabled},
  {2, 935, "", "", enabled},
  {2, 936, "", "", enabled},
  {2, 937, "", "", enabled},
  {2, 938, "", "", enabled},
  {2, 939, "", "", enabled},
  {2, 940, "", "", enabled},
  {2, 941, "", "", enabled},
  {1, 942, "Select EXE file", "Select EXE file to run", enabled},
  {1, 0, "", "", separator},
  {1, 943, "Define applications", "Define system appplications (editor, PDF reader, PostScript viewer ...)", enabled},
  {1, 944, "Launch PDF reader", "Run the PDF reader with a selected .pdf file ", enabled},
  {1, 945, "Launch PostScript viewer", "Run the PostScript viewer with a selected PS file ", enabled},
  {1, 946, "Launch BMP viewer", "Run the BMP viewer with a selected BMP file ", enabled},
  {1, 947, "Launch HGL viewer", "Run the HGL viewer with a selected BMP file ", enabled},
  {1, 948, "Launch CIF viewer", "Run the CIF viewer with a selected CIF file ", enabled},
  {1, 0, "", "", separator},
  {1, 949, "Run the Windows calculator", "Run the Windows calculator", enabled},
  // &Tools
  {0, 0, "&Tools", "Some crystallographic tools", sub, "tools_menu"},
  {1, 1001, "Create buffer file", "Create a buffer file with a particular extension", enabled},
  {1, 1002, "Run a script", "Launch script (.bat) file", enabled},
  {1, 1003, "Run Curvane command file", "Run Curvane command file", enabled},
  {1, 0, "", "", separator},
  {1, 1004, "&PCR space group info", "get info about space group in PCR file", enabled},
  {1, 1005, "&Space groups info", "get info about space group", enabled},
  {1, 1006, "hkl list generation", "Generation of hkl list", enabled},
  {1, 1007, "Unit cell &volume calculation", "Calculation of the volume of a unit cell", enabled},
  {1, 1008, "Molecular &weight calculation", "Calculation of molecular weight", enabled},
  // &Help
  {0, 0, "&Help", "Help and About", sub, "help_menu"},
  {1, 0, "&User's guides", "Edit user's guides", sub, "user_guide_menu"},
  {2, 0, "Curvane user's guide", "Edit Curvane user's gide", sub, "user_guide_menu_curvane"},
  {3, 1101, "Curvane user's guide (ASCII format)", "Edit Curvane user's guide (ASCII document)", enabled},
  {3, 1102, "&Curvane user's guide (PDF format)", "Display Curvane user's guide (Curvane.pdf)", enabled},
  {2, 0, "Tessaro user's guide", "Edit Tessaro user's guide", sub, "user_guide_menu_tessaro"},
  {3, 1103, "Tessaro user's guide (ASCII format)", "Edit Tessaro user's guide", enabled},
  {3, 1104, "&Tessaro manual (PDF format)", "Display Tessaro user's guide (Tessaro_manual.pdf)", enabled},
  {3, 1105, "&Tessaro manual (HTML format)", "Display Tessaro user's guide (Tsx_frame.HTML)", enabled},
  {3, 1106, "&Tessaro and tof data treatmant", "Display 'Tessaro and TOF data' user's guide (TOF_tessaro.pdf)", enabled},
  {3, 1107, "&Tessaro and microstructural effects", "Display 'Micro-structural effects and Tessaro (microstructural_effects.pdf)", enabled},
  {2, 1108, "&DicVol user's guide", "Edit DicVol user's guide", enabled},
  {2, 1109, "&Treor user's guide", "Edit Treor user's guide", enabled},
  {2, 1110, "&ITO user's guide", "Edit ITO user's guide", enabled},
  {2, 1111, "&Cellmult user's guide", "Edit Cellmult user's guide", enabled},
  {2, 1112, "&Vistel user's guide", "Vistel user's guide", enabled},
  {2, 0, "Normode user's guide", "Edit Normode user's guide", sub, "user_guide_menu_Normode"},
  {3, 1113, "Normode user's guide (ASCII format)", "Edit Normode user's guide", enabled},
  {3, 1114, "&Normode manual (HTML format)", "Display Normode user's guide (Normode.htm)", enabled},
  {2, 0, "Reduxa user's guide", "Edit Reduxa user's guide", sub, "user_guide_menu_Reduxa"},
  {3, 1115, "Reduxa user's guide (ASCII format)", "Edit Reduxa user's guide", enabled},
  {3, 1116, "&Reduxa manual (HTML format)", "Display Reduxa user's guide (Reduxa.htm)", enabled},
  {1, 0, "Curvane news?", "What's new in Curvane ?", sub, "curvane_news_menu"},
  {2, 1117, "Curvane news? (ASCII format)", "What's new in Curvane ? (ASCII document)", enabled},
  {2, 1118, "Curvane news? (HTML format)", "What's new in Curvane ? (HTML document)", enabled},
  {1, 0, "Tessaro news?", "What's new in Tessaro", sub, "tessaro_news_menu"},
  {2, 1119, "Tessaro news? (ASCII format)", "What's new in Tessaro ? (ASCII document)", enabled},
  {2, 1120, "Tessaro news? (HTML format)", "What's new in Tessaro ? (HTML document)", enabled},
  {2, 1121, "Tessaro news? (TSXS web site)", "What's new in Tessaro ? (link to TSXS web site at ZQH)", enabled},
  {1, 1122, "&Settings", "Curvane.set", enabled},
  {1, 1123, "&Environment variables", "CURVANE and TESSARO Environment variables", enabled},
  {1, 1124, "Help Files (ON/OFF)", "Display or not help files", enabled},
  {1, 1125, "Curvane Help file", "load the Curvane.HLP file", enabled},
  {1, 0, "", "", separator},
  {1, 1126, "&Curvane web site", "Internet access to the Curvane web site", enabled},
  {1, 1127, "&Download Curvane", "Download Curvane in the Curvane web site", enabled},
  {1, 1128, "&Tessaro Suite Web site", "Link to the Tessaro Suite web site at ZQH", enabled},
  {1, 1129, "Download &Tessaro Suite", "Download Tessaro Suite in the Tessaro web site", enabled},
  {1, 0, "", "", separator},
  {1, 0, "Links to", "Links to powder diffraction web sites", sub, "links_to_menu"},
  {2, 1131, "CCP14", "Link to the CCP14 web site", enabled},
  {2, 1132, "IUCr", "Link to the IUCr web site (powder commission)", enabled},
  {2, 1133, "", "", enabled},
  {2, 1134, "", "", enabled},
  {2, 1135, "", "", enabled},
  {2, 1136, "", "", enabled},
  {2, 1137, "", "", enabled},
  {1, 0, "", "", separator},
  {1, 1138, "&About", "What can you tell me about the program", enabled},

};

// Owns the records of the sub-menus, by array name. A std::map keeps its elements at fixed
// addresses while others are inserted, which the submenu links and the record pointers rely on; a
// container that moves its elements when it grows would break them. The keys are views of the
// literals in the table, so they stay valid for the whole run.
std::map<std::string_view, std::vector<panelo::menu_item_t>, std::less<>> arrays;
// Command id to its record inside one of the arrays, without ownership. Headers and separators,
// whose id is 0, are not entered.
std::map<int, panelo::menu_item_t*> by_id;
// Name of a sub-menu's array to the record that opens it, which lies in the parent array and not
// in the named one: "plot_menu" leads to a record of menu_bar, "plot_3D_menu" to a record of the
// "plot_menu" array.
std::map<std::string_view, panelo::menu_item_t*, std::less<>> headers;

// One text of a settings array, trimmed. An index outside the bounds of the array gives an empty
// text, so the id ranges in settings_texts may be wider than the array the settings hold.
std::string entry(const rt::Array1<std::string>& a, int k) {
  return k >= a.lbound() && k <= a.ubound() ? std::string(rt::trim(a(k))) : std::string();
}

// The label and status-bar text of the entries that the settings name.
void settings_texts(int id, std::string& label, std::string& help) {
  // The ids map to entries counted from 1: 910 - 909 = 1 and 913 - 909 = 4. The rows carry empty
  // texts, so both label and help are set here; with an empty settings entry the item remains in
  // the menu with an empty label.
  if (id >= 910 && id <= 913) {
    label = entry(user_file_extension, id - 909);
    help = "Edit " + entry(user_file_name, id - 909);
  } else if (id >= 930 && id <= 941) {
    // Twelve user programs: id 930 reads entry 1 and id 941 entry 12. Label and help come from two
    // arrays that must run in the same order.
    label = entry(user_progr_name, id - 929);
    help = entry(user_progr_help, id - 929);
  } else if (id >= 1133 && id <= 1137) {
    // Five web sites: id 1133 reads entry 1 and id 1137 entry 5. The fixed words of the help text
    // stand even when the comment is empty.
    label = entry(web_site_name, id - 1132);
    help = "Link to the " + entry(web_site_comment, id - 1132);
  } else if (id == 917) {
    // Only the help text follows the settings here; the label stays as the table has it. The same
    // holds for 410, 411, 412 and 925, so another program name in the settings shows in the
    // status-bar text but not in the menu itself.
    help = "Run " + std::string(rt::trim(Tessaro)) + " Rietveld program";
  } else if (id == 410) {
    help = "Save points in .DIC file for " + std::string(rt::trim(dicvol));
  } else if (id == 411) {
    help = "Save points in .INP file for " + std::string(rt::trim(treor));
  } else if (id == 412) {
    help = "Save points in .ITO file for " + std::string(rt::trim(ito));
  } else if (id == 925) {
    help = "Run " + std::string(rt::trim(ito)) + " program";
  } else if (id == 915 || id == 916) {
    // The two items differ just in the name they take, 915 from dicvol_ini_name and 916 from
    // treor_ini_name. Both texts are built from that name, since their rows are empty.
    const std::string name = id == 915 ? dicvol_ini_name : treor_ini_name;
    label = name + " file";
    help = "Edit the " + name + " settings file";
  }
}

}  // namespace

// Can be run again, for instance after the settings have changed, and then starts from nothing:
// enabled, greyed and checked states set since the last run are lost and come back as the table
// and help_files give them. The settings must be loaded before the call, because their texts are
// read during the walk.
void menu_definition() {
  // The three maps are emptied together. by_id and headers point into the vectors of arrays and
  // into menu_bar, both about to be replaced, so an entry left behind would point at a destroyed
  // record.
  arrays.clear();
  by_id.clear();
  headers.clear();
  constexpr int n = static_cast<int>(std::size(rows));
  // The size of each array: the entries one level below its header, up to
  // the next entry at the header's level or above.
  auto entries_below = [&](int at) {
    int count = 0;
    // The loop passes over deeper rows without counting them and stops at the first row that is
    // not below the header. For "&User's guides" at level 1 it counts nine rows at level 2, passes
    // over the eleven at level 3, and stops at "Curvane news?", which is at level 1 again.
    // Separators are counted, as they take a record too.
    for (int k = at + 1; k < n && rows[k].level > rows[at].level; ++k) count += rows[k].level == rows[at].level + 1;
    return count;
  };
  // Must be at least the number of level 0 rows, now 11, because the fill below indexes without a
  // bounds test. The bar gets its full size before the first pointer to a record is taken, since
  // growing it later would move the records.
  menu_bar.assign(11, panelo::menu_item_t{});
  // The path from the bar down to the array being filled, one pointer for each level; the last one
  // receives the next record.
  std::vector<std::vector<panelo::menu_item_t>*> open{&menu_bar};
  // The next free position in each array of that path. The two vectors must keep the same length,
  // as their last elements are used together.
  std::vector<std::size_t> next{0};
  for (int k = 0; k < n; ++k) {
    const Row& r = rows[k];
    // Cuts the path back to the level of this row, which closes the deeper sub-menus. After item
    // 1102 at level 3 the path holds four arrays; the next row, "Tessaro user's guide" at level 2,
    // cuts it to three, and the "user_guide_menu" array is again the one being filled.
    open.resize(static_cast<std::size_t>(r.level) + 1);
    // The position of the parent array was kept while its sub-menu was filled, so filling goes on
    // where it stopped: in the example above at position 1, after the header of the Curvane guide
    // at position 0.
    next.resize(open.size());
    // The position moves on before the kind is looked at, so headers and separators take a place
    // like commands do, in step with entries_below. The reference stays good through the pushes
    // below: they change the path, not the array that holds the record.
    panelo::menu_item_t& item = (*open.back())[next.back()++];
    // Copies of the table's texts, which are constant, so that settings_texts can replace either
    // of them.
    std::string label(r.label), help(r.help);
    // Runs for headers and separators as well; their id 0 matches no case and the texts come back
    // unchanged.
    settings_texts(r.id, label, help);
    if (r.kind == sub || r.kind == sub_greyed) {
      std::vector<panelo::menu_item_t>& a = arrays[r.array];
      // Sized in full before a record of it is filled. The pointers kept in by_id and headers, and
      // the references taken during the walk, need a vector that does not grow afterwards.
      a.assign(static_cast<std::size_t>(entries_below(k)), panelo::menu_item_t{});
      // The header is linked to its array while the records there are still blank. The rows that
      // follow fill them in place, at the address given here.
      panelo::set_menu_item(item, {.text = label, .help_text = help, .submenu = &a,
                                   .flags = r.kind == sub_greyed ? panelo::MF_GRAYED : 0});
      // Lets an update reach a header by name, as it has no command id; a Menu_Update item with id
      // 0 is resolved this way.
      headers[r.array] = &item;
      // Opens the new array for the rows that follow. A header at level 1 leaves a path of three
      // arrays, just the length that a row at level 2 asks for, so the cut at the top of the loop
      // keeps it. A header without entries would have its array dropped from the path by the next
      // row.
      open.push_back(&a);
      next.push_back(0);
      continue;
    }
    // Leaves before the id is registered. The separators share id 0, and one of them would
    // otherwise be found under menu_record(0).
    if (r.kind == separator) {
      panelo::set_menu_item(item, {.text = "", .flags = panelo::MF_SEPARATOR});
      continue;
    }
    // The state at the start; the update functions later change the enabled or greyed state on the
    // record found through by_id.
    int flags = r.kind == greyed ? panelo::MF_GRAYED : 0;
    // A web item with nowhere to go is greyed (the suite has no web site).
    const bool web = (r.id >= 1133 && r.id <= 1137) || !web_item_page(r.id).empty();
    // Added to the flags and not put in their place, so a state already set is kept.
    if (web && !web_item_has_address(r.id)) flags |= panelo::MF_GRAYED;
    // help_files is read at this moment alone; changing it later does not move the check mark
    // until the mark is set on the record or the menus are built again.
    if (r.id == 1124 && help_files) flags |= panelo::MF_CHECKED;
    panelo::set_menu_item(item, {.text = label, .help_text = help, .id = r.id, .flags = flags});
    // Done for commands only, after the record has its final place. The address holds until the
    // next menu_definition.
    by_id[r.id] = &item;
  }
}

// Null for an unknown id, for 0, and before the first menu_definition, so callers must test the
// result. The search uses find because operator[] would add an empty entry for each id asked in
// vain.
panelo::menu_item_t* menu_record(int id) {
  auto it = by_id.find(id);
  return it == by_id.end() ? nullptr : it->second;
}

// Takes the name of the array that the header opens, not its label: "save_as_menu" gives the
// record labelled "Save &as ...". Null for an unknown name, and for "menu_bar", which no header
// opens.
panelo::menu_item_t* menu_header(std::string_view array) {
  auto it = headers.find(array);
  return it == headers.end() ? nullptr : it->second;
}

std::vector<panelo::menu_item_t>* menu_array(std::string_view name) {
  // The bar is kept outside the arrays map, so its name is answered first, and without null even
  // before the menus are built.
  if (name == "menu_bar") return &menu_bar;
  auto it = arrays.find(name);
  // The caller gets the live vector and may change its records, but must not add or remove any:
  // by_id and headers hold addresses inside it. An unknown name gives null.
  return it == arrays.end() ? nullptr : &it->second;
}

}  // namespace curvane
