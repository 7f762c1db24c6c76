// The "&Tools" menu's buffer file and the "&Help" menu's commands that
// are part of the program: the PDF manuals and the pages of the suite's
// docs folder (handed to the desktop's viewer), the environment
// variables and the help-files switch; and the way of every Help item's
// file to its viewer or editor, with the box of a file none takes.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/shell/system_helpers.h"
#include "curvane/model/tools/help_pages.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/shell/menu_commands.h"
#include "panelo/dialogs.h"
#include "panelo/services.h"
#include "platform/gui/documents.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

// The Help menu's documents: the log line, the document, a PDF (looked
// for in the tutorials folder too) or a page.
struct Help_Document {
  int id;
  std::string_view echo, document;
  bool pdf;
};
constexpr std::array<Help_Document, 10> help_documents{{
    {1102, "> Display the Curvane.PDF user's guide", "curvane.pdf", true},
    {1104, "> Display TESSARO_manual.PDF file", "tessaro_manual.pdf", true},
    {1105, "> Display TSX_frame.HTML", "tsx_frame.htm", false},
    {1106, "> Display TOF_tessaro.pdf file", "TOF_tessaro.pdf", true},
    {1107, "> Display microstructural_effects.pdf file", "microstructural_effects.pdf", true},
    {1112, "> Edit Vistel user's guide (Manual_Vistel.pdf file)", "Manual_Vistel.pdf", true},
    {1114, "> Display Normode.HTML", "normode.htm", false},
    {1116, "> Display Reduxa.HTML", "reduxa.htm", false},
    {1118, "> Display Curvane news (HTML documents)", "curvane_news.htm", false},
    {1120, "> Display Tessaro news (HTML documents)", "Tessaro_news.htm", false},
}};

// The file of a document of the suite: the suite folder's docs (then, for
// a PDF, its tutorials), else the suite's page that stands for it.
std::optional<std::string> suite_document(std::string_view document, bool pdf) {
  const std::string path = help_document_file(document, pdf);
  if (rt::file_exists(path)) return path;
  message_box(path + " doesn't exist !", "Curvane message: ");
  return std::nullopt;
}

}  // namespace

void help_document_command(int id) {
  for (const Help_Document& d : help_documents) {
    if (d.id != id) continue;
    log_line(d.echo);
    if (const std::optional<std::string> file = suite_document(d.document, d.pdf)) {
      current_file_name = *file;
      open_help_file(*file, false);
    }
    return;
  }
}

void open_help_file(const std::string& file, bool in_editor) {
  if (in_editor && !editor_is_desktop_opener()) {
    // An editor of the settings' own (a console one in a terminal window),
    // waited for when windowed; one that cannot start is said in a box
    // naming it, and Curvane goes on.
    const Program_Start s = editor_start(file);
    if (const std::string why = missing_console_editor(s); !why.empty()) {
      message_box(why, "Curvane message: ");
      return;
    }
    if (rt::execute_program(s.program, s.args, s.wait) == -1) message_box(editor_refusal(s), "Curvane message: ");
    return;
  }
  // The desktop's opener hands the file over or says why none takes it.
  std::string reason;
  if (!gui::open_document(file, &reason)) message_box(reason, "Curvane message: ");
}

void buffer_file_command() {
  log_line("> Create a buffer a list of particular extension files in the current folder");
  create_buffer_file();
}

void environment_command() {
  log_line("> Display Curvane and TESSARO environment variables)");
  get_environment_variables();
}

void help_files_command() {
  help_files = !help_files;
  check_menu_item(1124, help_files);
  log_line(help_files ? "> Display Help Files in windows" : "> Don't display Help Files in windows");
}

}  // namespace curvane
