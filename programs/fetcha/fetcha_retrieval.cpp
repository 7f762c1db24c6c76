// Retrieval of the numors of a line from the data directory, the unpacking
// of compressed ones, and their division into output groups.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "library/console_messages/console_messages.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"
#include "programs/fetcha/fetcha_internal.h"

namespace fetcha {

namespace {

using detail::nint;
using detail::say;
using detail::trim;

namespace cm = klvr_console_messages;
namespace fs = std::filesystem;

std::string message() { return trim(nd::err_numor_data_mess); }

// The numor's name: its number as six digits with leading zeros.
std::string numor_name(int32_t t) { return rt::fmt("(i6.6)", t); }

bool inside_blocks(int32_t t) {
  for (int b = 0; b < options.n_blocks; ++b)
    if (t >= options.block_start[b] && t <= options.block_end[b]) return true;
  return false;
}

// A private folder for the unpacked copy of one numor, so that a file of
// the user's that has the numor's name is never overwritten nor removed.
struct Scratch_Folder {
  fs::path path;
  Scratch_Folder() {
    std::error_code ec;
    std::string templ = (fs::temp_directory_path(ec) / "fetcha_XXXXXX").string();
    if (!ec && ::mkdtemp(templ.data()) != nullptr) path = templ;
  }
  ~Scratch_Folder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Runs the archiver on the compressed file inside the scratch folder (the
// archiver extracts into its working folder); its report is silenced. The
// path of the copy, or empty when the archiver could not be started.
std::string unpack(const std::string& compressed, const Scratch_Folder& scratch) {
  std::vector<std::string> words;
  {
    std::string w;
    for (char c : archiver_command + " ") {
      if (c == ' ') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
  }
  if (words.empty() || scratch.path.empty()) {
    cm::error_box_console("The archiver '" + archiver_command + "' could not be started for " + compressed);
    return {};
  }
  const std::string program = words.front();
  words.erase(words.begin());
  if (program == "7z") words.insert(words.end(), {"-bso0", "-bsp0", "-bse0"});
  std::error_code ec;
  words.push_back(fs::absolute(compressed, ec).string());
  const fs::path back = fs::current_path(ec);
  fs::current_path(scratch.path, ec);
  const int status = rt::execute_program(program, words);
  fs::current_path(back, ec);
  if (status < 0 || status == 127) {
    cm::error_box_console("The archiver " + program + " could not be run (is it installed?): " + compressed +
                          " is skipped");
    return {};
  }
  return (scratch.path / fs::path(compressed).filename().replace_extension("")).string();
}

}  // namespace

std::string library_key(std::string_view key) {
  const std::string k = upper(key);
  if (k == "PXC") return "VK3";
  if (k == "PXF") return "QM7";
  if (k == "PXA") return "TZ5";
  if (k == "PXG") return "U7";
  if (k == "PXB") return "RX6";
  if (k == "SQC") return "J2";
  if (k == "SQE") return "ZP4";
  if (k == "SQA") return "YN2";
  return k;
}

bool retrieve_numors(Line_Numors& line) {
  const fetcha_options& o = options;
  line.lowest = o.block_start[0];
  line.highest = o.block_end[0];
  for (int b = 0; b < o.n_blocks; ++b) {
    line.lowest = std::min({line.lowest, o.block_start[b], o.block_end[b]});
    line.highest = std::max({line.highest, o.block_start[b], o.block_end[b]});
  }
  // In 64-bit arithmetic: a range of the whole integers overflows 32 bits,
  // and then cannot be listed in any case.
  const int64_t wide = (int64_t(line.highest) - line.lowest) / std::max(o.step, 1) + 1;
  const int32_t slots = int32_t(std::min<int64_t>(wide, INT32_MAX));
  if (o.info) open_information_file(line);
  if (o.powder) nd::alloc_powder_numors(slots, 0, 0, 0, line.powder);
  else
    nd::alloc_sxtal_numors(slots, 0, 0, 0, line.sxtal);
  if (nd::err_numor_data) {
    cm::error_box_console(message());
    if (line.listing_open) {
      cm::error_box_console(message(), info_unit);
      close_information_file();
    }
    return false;
  }
  const std::string key = library_key(o.instrument);
  line.taken = 0;
  for (int32_t s = 0; s < slots; ++s) {
    const int32_t t = line.lowest + s * o.step;
    if (!inside_blocks(t)) continue;
    if (o.skip && o.skip_period > 0 && t % o.skip_period == 0) continue;
    const int32_t k = ++line.taken;
    const std::string file = o.directory + numor_name(t);
    std::error_code ec;
    std::optional<Scratch_Folder> scratch;
    std::string read_from = file;
    if (!fs::is_regular_file(file, ec)) {
      if (!fs::is_regular_file(file + ".Z", ec)) {
        cm::error_box_console("The Numor " + file + " doesn't exist");
        --line.taken;
        line.not_read.push_back(t);
        continue;
      }
      scratch.emplace();
      read_from = unpack(file + ".Z", *scratch);
      if (read_from.empty()) {
        --line.taken;
        line.not_read.push_back(t);
        continue;
      }
    }
    if (o.powder) nd::load_powder_numor(read_from, key, line.powder(k), o.info);
    else
      nd::load_sxtal_numor(read_from, key, line.sxtal(k), o.info);
    const bool ok = !nd::err_numor_data;
    if (o.info) write_information_row(line, k, ok);
    if (!ok) {
      // The numor by its number, and where its file fails (the library
      // names the file and the line).
      cm::error_box_console("Numor " + numor_name(t) + ": " + message() + nd::err_numor_data_where);
      --line.taken;
      line.not_read.push_back(t);
      continue;
    }
    // A numor the tube image cannot take is left out as one that cannot
    // be read: no output is made of it.
    if (o.powder && !o.info && upper(trim(o.instrument)) == "PXA") {
      if (const std::string fault = tube_numor_fault(line.powder(k)); !fault.empty()) {
        cm::error_box_console(fault + " File: " + file);
        --line.taken;
        line.not_read.push_back(t);
      }
    }
  }
  if (o.info) close_information_file();
  return true;
}

bool group_numors(Line_Numors& line) {
  const fetcha_options& o = options;
  const int32_t n = line.taken;
  line.group.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  if (!o.add) {
    for (int32_t i = 1; i <= n; ++i) line.group[i - 1] = i;
    line.output_groups = n;
    return true;
  }
  if (o.add_block >= 1) {
    for (int32_t i = 1; i <= n; ++i) line.group[i - 1] = (i - 1) / o.add_block + 1;
    line.output_groups = n / o.add_block;
    return true;
  }
  if (o.add_window > 0.0f && n > 0) {
    const float dt = o.add_window;
    auto temperature = [&](int32_t i) { return o.powder ? line.powder(i).sample_env[2] : line.sxtal(i).sample_env[2]; };
    float tmin = temperature(1), tmax = temperature(1);
    for (int32_t i = 2; i <= n; ++i) {
      tmin = std::min(tmin, temperature(i));
      tmax = std::max(tmax, temperature(i));
    }
    if (std::fabs(tmax + dt - tmin) <= dt) {
      for (auto& g : line.group) g = 1;
      line.output_groups = 1;
      return true;
    }
    float c = tmin;
    int32_t g = 1;
    do {
      bool any = false;
      for (int32_t i = 1; i <= n; ++i) {
        if (std::fabs(temperature(i) - c) < dt) {
          line.group[i - 1] = g;
          any = true;
        }
      }
      if (any) ++g;
      c += 2.0f * dt;
    } while (tmax > c);
    line.output_groups = g - 1;
    bool left = false;
    for (auto v : line.group) left = left || v == 0;
    if (left) {
      say("Some Numors weren't selected to be added in a particular range");
      for (int32_t i = 1; i <= n; ++i) {
        const int32_t number = o.powder ? line.powder(i).numor : line.sxtal(i).numor;
        say("Numor: " + numor_name(number) + "  Interval: " + rt::fmt("(i5)", line.group[i - 1]));
      }
      return false;
    }
    return true;
  }
  // All numors together (also when none was read under a window: one empty
  // group, which is dropped).
  for (auto& g : line.group) g = 1;
  line.output_groups = n > 0 ? 1 : 0;
  return true;
}

}  // namespace fetcha
