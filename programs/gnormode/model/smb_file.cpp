// The .smb file of gnormode: its lines and its reader.
#include "programs/gnormode/model/smb_file.h"

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace gnormode {

namespace su = klvr_string_utilities;

namespace {

std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

// The first word cut off the line (left-adjusted), returned.
std::string cut_word(std::string& line) {
  // The buffer is as long as the line, so the first word fits even when it fills the line. Because
  // the word also leaves the line, repeated calls walk along it: keyword, label, then the numbers.
  std::string word(line.size(), ' ');
  int rest = 0, length = 0;
  su::cutst(line, &rest, &word, &length);
  // A negative length would turn into a huge size_t, so it counts as an empty word.
  return word.substr(0, std::size_t(std::max(length, 0)));
}

// The numbers of a text (getnum), at most n + 1 of them.
std::vector<float> numbers(std::string_view text, int n, std::vector<int32_t>* integers = nullptr) {
  // The spare slot makes a surplus visible: with n = 3, a text of four numbers comes back with
  // size 4, and a caller that tests for exactly 3 refuses it.
  std::vector<float> r(std::size_t(n + 1));
  std::vector<int32_t> k(std::size_t(n + 1));
  int count = 0;
  su::getnum(text, rt::View1<float>(r.data(), n + 1), rt::View1<int32_t>(k.data(), n + 1), count);
  r.resize(std::size_t(count));
  k.resize(std::size_t(count));
  if (integers) *integers = k;
  return r;
}

}  // namespace

std::string sublattice_name(const std::string& label) {
  // Only the first underscore counts: "Fe_1" gives "Fe", while "_1" gives the same empty name as a
  // label without one.
  const std::size_t u = label.find('_');
  return u == std::string::npos ? std::string() : label.substr(0, u);
}

void clear_input(Normode_Input& in, front_end_shell::Shell_State& s) {
  // The assignment below replaces the whole record, so the one value to be kept is set aside
  // first.
  const int explicit_sublattices = in.explicit_sublattices;
  in = Normode_Input{};
  in.explicit_sublattices = explicit_sublattices;
  s.path_and_code.clear();
  s.code.clear();
  s.working_directory.clear();
  s.input_rejected = false;
}

std::vector<std::string> smb_lines(const Normode_Input& in) {
  std::vector<std::string> l;
  l.push_back("TITLE " + std::string(rt::trim(in.title)));
  const std::string group(rt::trim(in.space_group));
  // The blank after GEN is part of the key: the reader compares four characters, "GEN ".
  l.push_back(group.find(',') != std::string::npos ? "GEN  " + group : "SPGR  " + group);
  // The zone label must stay last on the line, after a blank: the reader takes the last word as
  // the label and what stands before it as the three numbers.
  l.push_back("KVEC " + rt::fmt("(3f8.4)", in.k_vector[0], in.k_vector[1], in.k_vector[2]) + " " +
              rt::ftext(2, in.zone_label));
  l.push_back(std::string("BASIR") + (in.polar == 0 ? " AXIAL" : "") + (in.atoms_in_cell == 1 ? " CEL" : ""));
  // The count is a plain int that may exceed the array; the clamp keeps every index below within
  // atoms.
  const int n = std::clamp(in.atom_count, 0, max_atoms);
  auto xyz = [](const Atom_Entry& a) { return rt::fmt("(3f9.5)", a.x, a.y, a.z); };
  if (in.explicit_sublattices == 0) {
    for (int i = 0; i < n; ++i) {
      const Atom_Entry& a = in.atoms[std::size_t(i)];
      // The label stands twice; the reader keeps the first and skips the second.
      l.push_back("ATOM " + rt::ftext(4, a.label) + " " + rt::ftext(4, a.label) + xyz(a));
    }
    return l;
  }
  // Only neighbouring atoms of one name share a block: A_1, A_2, B_1, A_3 give blocks of 2, 1 and
  // 1. The atom at i matches itself, so j ends beyond i and the loop moves on.
  for (int i = 0; i < n;) {
    const std::string name = sublattice_name(in.atoms[std::size_t(i)].label);
    int j = i;
    while (j < n && sublattice_name(in.atoms[std::size_t(j)].label) == name) ++j;
    l.push_back("SUBL " + rt::ftext(4, name) + rt::fmt("(i6)", j - i));
    // At lines carry no label; the reader numbers the atoms anew from 1 within each block.
    for (; i < j; ++i) l.push_back("At   " + xyz(in.atoms[std::size_t(i)]));
  }
  return l;
}

std::string write_smb_file(const Normode_Input& in, const std::string& code) {
  return front_end_shell::write_text_file(code + ".smb", smb_lines(in));
}

Smb_Load load_smb_file(Normode_Input& in, const front_end_shell::Shell_State& s) {
  Smb_Load out;
  // The error stays empty here, so starting without a file brings up no box.
  if (s.path_and_code.empty()) return out;
  std::vector<std::string> lines;
  if (!rt::file_exists(s.path_and_code + ".smb") || !front_end_shell::read_text_file(s.path_and_code + ".smb", lines)) {
    out.error = "File not exists";
    return out;
  }
  out.loaded = true;
  for (std::string& l : lines) su::blank_tabs(l);  // a tab is white space, as normode reads it
  // Atoms are appended below, so the count has to start at 0 or the file's atoms would follow
  // those already in the record.
  in.atom_count = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Padding to 80 characters gives even an empty line the four characters of a key, and the left
    // adjustment lets keywords be indented.
    std::string line = rt::adjustl(rt::ftext(80, lines[i]));
    const std::string key = su::u_case(line.substr(0, 4));
    if (key == "TITL") {
      cut_word(line);
      in.title = cut(std::string(rt::trim(line)), 80);
    } else if (key == "SPGR" || key == "GEN ") {
      cut_word(line);
      in.space_group = cut(std::string(rt::trim(line)), 80);
    } else if (key == "KVEC") {
      cut_word(line);
      std::string rest(rt::trim(line));
      // "0.5 0.0 0.0 X" splits into the label X and three numbers. A single word is taken as the
      // label, and the vector keeps its values.
      const std::size_t b = rest.rfind(' ');
      in.zone_label = cut(b == std::string::npos ? rest : rest.substr(b + 1), 2);
      rest = b == std::string::npos ? std::string() : rest.substr(0, b);
      const std::vector<float> k = numbers(rest, 3);
      if (k.size() == 3) in.k_vector = {k[0], k[1], k[2]};
    } else if (key == "BASI") {
      in.polar = line.find("AXIAL") == std::string::npos ? 1 : 0;
      in.atoms_in_cell = line.find("CEL") == std::string::npos ? 0 : 1;
    } else if (key == "ATOM") {
      in.explicit_sublattices = 0;
      cut_word(line);
      const std::string label = cut(cut_word(line), 4);
      cut_word(line);
      const std::vector<float> x = numbers(line, 3);
      // A line without exactly three numbers adds no atom, and atoms beyond max_atoms are dropped.
      if (x.size() == 3 && in.atom_count < max_atoms)
        in.atoms[std::size_t(in.atom_count++)] = Atom_Entry{label, x[0], x[1], x[2]};
    } else if (key == "SUBL") {
      in.explicit_sublattices = 1;
      cut_word(line);
      const std::string name(rt::trim(cut(cut_word(line), 4)));
      std::vector<int32_t> counts;
      numbers(line, 1, &counts);
      const int n = counts.empty() ? 0 : counts[0];
      // The block takes its lines by count, without looking at their keys; the second test ends it
      // when the file has fewer lines than announced.
      for (int k = 1; k <= n && i + 1 < lines.size(); ++k) {
        const std::string at = rt::ftext(80, lines[++i]);
        float x = 0, y = 0, z = 0;
        rt::list_read(rt::sub(at, 5, 80), rt::InList(&x, &y, &z));
        // The line is already consumed at this point, so surplus atoms are skipped and not read as
        // keywords.
        if (in.atom_count < max_atoms)
          in.atoms[std::size_t(in.atom_count++)] = Atom_Entry{cut(name + "_" + std::to_string(k), 4), x, y, z};
      }
    }
  }
  return out;
}

}  // namespace gnormode
