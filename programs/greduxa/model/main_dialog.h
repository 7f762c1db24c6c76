// greduxa's main dialog, 102, as texts: what fill_main_dialog puts into
// each field for a record, and read_main_dialog, the texts taken back into
// the record with the checks that guard Save. The screens copy these texts
// to and from the widgets.
#pragma once

#include <string>
#include <vector>

#include "programs/greduxa/model/red_file.h"

namespace greduxa {

struct Dialog_Texts {
  std::string code, title;
  bool powder = false;
  std::string cell, space_group, wavelength, reflection_file;
  int format_option = 1;  // input code + 1
  std::string transformation;
  bool friedel = true;
  std::string scale, kvector;
  bool domain_average = false;
  bool twin = false;
  std::string twin_name, diffractometer;
  int twin_type_option = 1;
  std::string twin_space_group;
  int domain_count = 0;
  std::vector<std::string> domains;  // the grid's rows 1 to the count
  std::string ub, trf;
};

// The texts of the dialog for a record. domain_average is the box's new
// state only where the record decides it: cleared when it is false, ticked
// when it and the k-vector are given; keep_domain_box is true otherwise.
struct Filled_Dialog {
  Dialog_Texts texts;
  bool keep_domain_box = false;
  bool twin_space_group_set = false;  // the field is put only when given
  bool ub_set = false, trf_set = false;
};
Filled_Dialog fill_main_dialog(const Red_File_Data& d);

// The dialog's texts into the record, in the dialog's order; a failed
// check gives its message and leaves the fields after it unread. Status 0
// or 1 (a check failed).
struct Dialog_Read {
  int status = 0;
  std::string message;
};
Dialog_Read read_main_dialog(const Dialog_Texts& t, Red_File_Data& d);

// The k-vector field holds a vector (exactly three numbers).
bool kvector_typed(const std::string& text);

// The layouts of the format list and the twin types.
extern const std::vector<std::string> format_options;
extern const std::vector<std::string> twin_type_options;

}  // namespace greduxa
