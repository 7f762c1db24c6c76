// GDensel's source files and runs of fourier (see gdensel_files.h).
#include "programs/gdensel/model/gdensel_files.h"

#include <filesystem>
#include <optional>

#include "library/math/string_utilities.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/gdensel/model/gdensel_input_file.h"

namespace gdensel {

namespace {

// Sorts a chosen source file by its extension, and runs fourier on a control file and decides
// whether it made a new map. classify_source spreads the chosen name over the folder and file
// fields of the map type; run_fourier and existing_listing later join those fields again with
// in_folder. The names of fourier's results come from fourier_outputs, so the file looked for
// after a run and the one reported are the same. Outcomes are returned as values with a message,
// and run_fourier also sets the flags of the shared state.
std::string trimmed(std::string_view s) {
  const auto k = s.find_first_not_of(' ');
  return k == std::string_view::npos ? std::string() : std::string(rt::trim(s.substr(k)));
}

// Position of the file name in a path (after its last separator).
std::size_t name_start(std::string_view path) {
  const auto p = path.find_last_of('/');
  return p == std::string_view::npos ? 0 : p + 1;
}

// The path up to and including the first "." of its file name; the path
// and "." when the name has none.
std::string stem_to_first_dot(std::string_view path) {
  // Only the file name is searched, so a dot in a folder does no harm: "a.b/si.v1.inp" gives
  // "a.b/si." and "si" gives "si.".
  const std::size_t s = name_start(path);
  const auto d = path.find('.', s);
  if (d == std::string_view::npos) return std::string(path) + ".";
  return std::string(path.substr(0, d + 1));
}

std::string in_folder(const std::string& folder, const std::string& name) {
  // An absolute name is kept as it is, and an empty name stays empty instead of turning into the
  // bare folder.
  if (folder.empty() || name.empty() || name.front() == '/') return name;
  return folder + "/" + name;
}

std::optional<std::filesystem::file_time_type> write_time(const std::string& path) {
  // With the error code a missing file gives nullopt instead of an exception, and run_fourier
  // relies on that for a map not yet written.
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return t;
}

}  // namespace

Source_Kind classify_source(Fourier_Map_Type& m, const std::string& current_directory) {
  Source_Kind out;
  std::string code = trimmed(m.code_file);
  const std::size_t p = name_start(code);
  if (p > 0) {
    // For "data/si.inp" p is 5, so work_dir becomes "data" without its slash and the name left is
    // "si.inp".
    m.work_dir = code.substr(0, p - 1);
    code = code.substr(p);
  }
  const auto d = code.find('.');
  if (d == std::string::npos) {
    m.input_file = code + ".inp";
  } else {
    m.input_file = code;
    code = code.substr(0, d);
  }
  m.code_file = code;
  out.full_name = rt::trim(m.work_dir).empty() ? m.input_file : in_folder(trimmed(m.work_dir), m.input_file);
  if (!rt::file_exists(out.full_name)) {
    out.message = "Input Control File Not Found";
    // The names of a file that is not there are dropped, so later steps do not work on them;
    // map_source keeps its earlier value.
    m.input_file.clear();
    m.code_file.clear();
    m.work_dir = current_directory;
    return out;
  }
  if (p == 0 || rt::trim(m.work_dir).empty()) m.work_dir = current_directory;
  // input_file is sure to hold a dot here, as ".inp" was added to a name without one. The type
  // goes by the last dot, the code by the first: "si.v1.MAP" has the code "si" and the type "map".
  // Only three letters are compared.
  const auto last = m.input_file.rfind('.');
  const std::string extension = klvr_string_utilities::l_case(m.input_file.substr(last + 1, 3));
  if (extension == "inp") {
    m.map_source = source_input;
  } else if (extension == "bin") {
    m.map_source = source_binary;
    m.bin_file = m.input_file;
    // The name moves to the field of its kind, and the emptied input_file tells existing_listing
    // that there is no control file and so no listing to look for.
    m.input_file.clear();
  } else if (extension == "asc" || extension == "map") {
    m.map_source = extension == "asc" ? source_ascii : source_map_text;
    m.text_map_file = m.input_file;
    m.input_file.clear();
  } else {
    out.message = "Input file type is unknown";
    m.input_file.clear();
    return out;
  }
  out.ok = true;
  return out;
}

std::string binary_name_for(std::string_view text_map_file) {
  // The text is cut at the first dot of the file name, so "si.v1.map" gives "si.bin".
  return stem_to_first_dot(rt::trim(text_map_file)) + "bin";
}

Fourier_Outputs fourier_outputs(std::string_view input_file, std::string_view bin_file) {
  const std::string stem = stem_to_first_dot(rt::trim(input_file));
  Fourier_Outputs out{stem + "fout", stem + "out", stem + "bin"};
  const std::string named = trimmed(bin_file);
  // A name given for the map replaces the default one, with ".bin" added if it has no dot: "den"
  // becomes "den.bin", while "den.map" is kept.
  if (!named.empty()) out.map = named.find('.') == std::string::npos ? named + ".bin" : named;
  return out;
}

std::string existing_listing(const Fourier_Map_Type& m) {
  if (rt::trim(m.input_file).empty()) return {};
  const Fourier_Outputs names = fourier_outputs(m.input_file);
  const std::string folder = trimmed(m.work_dir);
  // The .fout listing is preferred when both exist. The name is returned without its folder.
  for (const std::string& name : {names.listing, names.out_listing})
    if (rt::file_exists(in_folder(folder, name))) return name;
  return {};
}

// A run counts as done only if fourier ends with status 0 and the map file is new, so its time
// must be taken before the program starts. m is changed only on success, and a failure sets
// state.error_flag, which makes the next call return at once until it is cleared.
Fourier_Run run_fourier(Front_End_State& state, Fourier_Map_Type& m, const rt::ProgramLookup& program) {
  Fourier_Run run;
  state.fourier_done = false;
  // The result returned here is the default one, without a message; fourier_done is already false.
  if (state.cancel_flag || state.error_flag) return run;
  const std::string input = trimmed(m.input_file);
  const std::string folder = trimmed(m.work_dir);
  // The map this run must write, named as the file on disk gives it (a
  // "File bin" name, else fourier's own): read into a copy, the fields
  // are the caller's. Its time before the run tells a fresh map from a
  // stale one of an earlier run.
  Fourier_Map_Type on_disk;
  read_input_file(in_folder(folder, input), on_disk);
  const Fourier_Outputs names = fourier_outputs(input, on_disk.bin_file);
  const std::string map_path = in_folder(folder, names.map);
  const auto before = write_time(map_path);

  if (!program.found()) {
    run.result = Fourier_Run::not_started;
    run.status = -1;
    run.message = "Error executing Fourier Calculations";
    run.detail = program.message;
    state.error_flag = true;
    return run;
  }
  // The input is passed without the folder, because the program runs with that folder as its
  // current directory.
  run.status = rt::execute_program(program.path, {input}, true, folder, true);
  if (run.status == -1) {
    run.result = Fourier_Run::not_started;
    run.message = "Error executing Fourier Calculations";
    run.detail = "The program " + program.path + " could not be started";
    state.error_flag = true;
    return run;
  }
  const auto after = write_time(map_path);
  // Any change of time counts, not only a later one. A map that was absent before and is there now
  // is fresh; one with the same time is stale, even when the status is 0.
  const bool fresh = after && (!before || *after != *before);
  if (run.status != 0 || !fresh) {
    run.result = Fourier_Run::failed;
    run.message = "Fourier Program finished in Error";
    // A bad status is reported ahead of a missing map, as it is the more likely cause.
    run.detail = run.status != 0 ? "fourier ended with the status " + std::to_string(run.status)
                                 : "fourier wrote no new map " + names.map;
    run.listing = existing_listing(m);
    state.error_flag = true;
    return run;
  }
  run.result = Fourier_Run::done;
  run.map_file = names.map;
  // The name goes in without its folder, as classify_source does, to be joined with work_dir when
  // the file is opened.
  m.bin_file = names.map;
  state.fourier_done = true;
  state.modified_flag = false;
  state.cancel_flag = false;
  return run;
}

}  // namespace gdensel
