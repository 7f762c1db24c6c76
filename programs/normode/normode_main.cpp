// The main program of normode: the code of the run, the files, the run
// site by site with its explanatory block, and the end report.
#include <unistd.h>

#include <cmath>
#include <iostream>

#include "library/math/string_utilities.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/normode/normode_run.h"

namespace normode {

namespace su = klvr_string_utilities;

namespace {

using sv = std::string_view;
void out(sv text) { rt::write_record(listing_unit, text); }

// Writes the text that explains how to read the basis functions of site s. The symbol m(L,j) or
// d(L,j) and the wording follow polar_vectors, where 0 selects magnetic moments.
void explanatory_block(int s) {
  const bool axial = run.polar_vectors == 0;
  const Site& site = run.sites[size_t(s)];
  const std::string rule = " " + std::string(124, '-');
  const std::string what = axial ? "m(L,j)" : "d(L,j)";
  out("");
  out(rule);
  out(std::string(21, ' ') +
      (axial ? "General information relating the calculated basis functions with the magnetic structure"
             : "General information relating the calculated basis functions with the displacement vectors"));
  out(rule);
  out("");
  out("       The fundamental hypothesis of the representational analysis is that the vectorial Fourier coefficients "
      "are ");
  out("       LINEAR COMBINATIONS of Basis Functions, in a simplified form: Sk(j) = Sum{n}{C(n).BsV(n,j)}");
  std::string labels = "       The index 'j' labels the sublatices (j=1,2,...na) of the current site: ";
  // The labels are listed in the order of the index j, so the reader can match them with Sk(j) and
  // BsV(n,j).
  for (int j = 0; j < site.natoms; ++j) labels += std::string(rt::trim(site.label[size_t(j)])) + " ";
  out(labels);
  out("       The simplified notation for C(n) used below, is: u,v,w,p,q,r,a,b,c,d,e,f,g,l,m,n,s,t,U,V,W,...");
  out("       The Fourier coefficients are written as: Sk(j) = (Skx, Sky, Skz) for each atom j");
  out("       The atomic components of the basis functions BsV(n,j) are given as 3-D row matrices");
  out("       BsV(n,j) represents the basis vector 'n' attached to the atom 'j' ");
  out("       BsV(n,1:na) represents the basis vectors of all the na atoms in a row");
  out(axial
          ? "       The magnetic moments should be calculated from the Fourier coefficients using the general formula: "
          : "       The displacement vectors should be calculated from the Fourier coefficients using the general "
            "formula: ");
  out("       ");
  out("                                 " + what + " = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }");
  out("       ");
  out("       or for a single pair (k,-k)");
  out("       ");
  out("                                 " + what + " = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}");
  out("       ");
  out("       Where R(L) is the LATTICE translation giving the vector position of the cell labelled 'L':  R(L) = L1 a "
      "+ L2 b + L3 c ");
  out(std::string(12, ' '));
  out("       If the lattice is CENTRED, the centring translations are part of the lattice translations R(L)");
  out("       The components of " + what +
      ", Sk(j) and BsV(n,j) are given with respect to a frame with unit vectors along a,b,c");
  out("       ");
  for (const std::string& r : k_line_records()) out(r);
}

// Needed for the exponents 2k, which may fall just beside an integer: 0.99998 gives 1, where a
// plain cast would give 0.
int round_half_away(double x) { return int(std::lround(x)); }

}  // namespace

// Returns the closing sentences about k as records and writes nothing itself. There are two
// records if k is equivalent to -k, and one for a true pair (k,-k).
std::vector<std::string> k_line_records() {
  const Vec3f& k = run.kvec;
  std::vector<std::string> r;
  if (run.k_equiv_minus_k) {
    r.push_back(rt::fmt("(a,3(f8.5,a))", sv("       In the present case k = ("), k(1), sv(","), k(2), sv(","), k(3),
                        sv(") is equivalent to -k and all Sk(j) should be real")));
    // The squared length is compared with 0.001, so a k with rounding noise still counts as zero.
    // In that case the moments are the same in all cells.
    if (k(1) * k(1) + k(2) * k(2) + k(3) * k(3) < 0.001f) {
      r.push_back(
          "       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  ");
    } else {
      // With k equivalent to -k the components of 2k are written as integer exponents: k =
      // (0.5,0,0.5) gives (-1)^{1 L1 + 0 L2 + 1 L3 }, a sign that alternates along a and c.
      r.push_back(
          rt::fmt("(a,3(i1,a))",
                  sv("       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  "
                     "m(L,j) = Sk(j)(-1)^{"),
                  int32_t(round_half_away(2.0 * k(1))), sv(" L1 + "), int32_t(round_half_away(2.0 * k(2))),
                  sv(" L2 + "), int32_t(round_half_away(2.0 * k(3))), sv(" L3 }")));
    }
  } else {
    r.push_back(rt::fmt("(a,3(f8.5,a))", sv("       We consider only the propagation vector pair (k,-k) with k = ("),
                        k(1), sv(","), k(2), sv(","), k(3), sv(")")));
  }
  return r;
}

// Runs the whole program for one input code and returns its exit status. The run state is replaced
// first, so nothing is left in it from an earlier call.
int normode_main(const std::string& argument) {
  run = Run_State{};
  console("");
  console("");
  console("");
  console("   " + std::string(51, '+'));
  console("   +++ PROGRAM:Normode (Version 4.00, August 2007)+++");
  console("   +++    representation analysis of G_k         +++");
  console("   " + std::string(51, '+'));
  console("");
  console("");
  std::string code = argument.substr(0, std::min<size_t>(argument.size(), 132));
  if (rt::trim(code).empty()) {
    std::cout << " => Code of the Input file (XX for XX.opr or XX.smb): " << std::flush;
    code.clear();
    // The code is asked for only when standard input is a terminal. A batch run without an
    // argument ends here with status 1 instead of taking its code from a pipe.
    if (!isatty(0) || !std::getline(std::cin, code)) {
      console("");
      console(" => No code of the input file given: give the code as the argument, normode XX");
      return 1;
    }
  }
  code = rt::adjustl(code);
  // Everything from an exclamation mark on is dropped as a comment, so "abc ! test" gives abc.
  // This can leave an empty code, hence the second test below.
  const size_t bang = code.find('!');
  if (bang != std::string::npos) code.erase(bang);
  code = std::string(rt::trim(code)).substr(0, 40);
  if (code.empty()) {
    console(" => No code of the input file given: give the code as the argument, normode XX");
    return 1;
  }
  run.file_code = code;
  bool exists = false;
  // The position is counted from 1 and 0 means that there is no point. For abc.smb it is 4, so the
  // file code is the first 3 characters, abc, and the output files are named after it.
  const int dot = rt::file_name_dot(code, rt::Dot::first);
  if (dot == 0) {
    run.input_file = code + ".qzf";
    exists = rt::file_exists(run.input_file);
    if (!exists) {
      run.input_file = code + ".smb";
      exists = rt::file_exists(run.input_file);
    }
  } else {
    run.input_file = code;
    run.file_code = code.substr(0, static_cast<size_t>(dot - 1));
    exists = rt::file_exists(run.input_file);
  }
  // Without its input the run has nothing to write: no output is made.
  if (!exists) {
    console("  => Error opening the input file of code: " + run.file_code);
    return 1;
  }
  int n = 0;
  {
    // The lines are counted first and the count bounds the reading loop below, which also stops at
    // the first record that fails.
    su::number_lines(run.input_file, n);
    if (rt::open_old_readonly(1, run.input_file) != 0) {
      console("  IER: 1");
      console(" => Error opening the input file of code: " + run.file_code);
      return 1;
    }
    std::string rec;
    for (int i = 0; i < n; ++i) {
      if (rt::read_record(1, rec) != 0) break;
      // Files with CR LF line ends leave a carriage return at the end of the record, which has to
      // go before the text is stored.
      if (!rec.empty() && rec.back() == '\r') rec.pop_back();
      su::blank_tabs(rec);
      // The record is cut to 130 characters before it is shifted left, so leading blanks count
      // towards the limit. Empty lines are stored too, which keeps the line numbers of the file.
      rec = rt::adjustl(rec.substr(0, std::min<size_t>(rec.size(), 130)));
      run.lines.push_back(std::string(rt::trim(rec)));
    }
    rt::close_unit(1);
  }
  run.listing_file = run.file_code + ".nrbx";
  run.block_file = run.file_code + ".tsx";
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  // Both files must be open before anything is written. If the second fails the first may already
  // be open, so all units are closed.
  if (rt::open_unit(listing_unit, run.listing_file, opt) != 0 || rt::open_unit(block_unit, run.block_file, opt) != 0) {
    console(" => Error opening the output files " + run.listing_file + " and " + run.block_file);
    rt::close_all_units();
    return 1;
  }
  // The listing holds the lines of a failure: written in place.
  rt::commit_unit(listing_unit);
  auto blk = [](sv t) { rt::write_record(block_unit, t); };
  blk("   -------------------------------");
  blk("   Output of NorMODE for Tessaro");
  blk("   -------------------------------");
  blk("   The group of lines starting with the symbol of space groups and ");
  blk("   finishing with the last keyword BASI, may be pasted into the PCR file");
  blk("  ");
  int status = 0;
  // Run_Stop ends the run from any depth below this point. It is caught here so that both output
  // files are closed whatever happened.
  try {
    read_input_file();
    // The k-vector is tested after the whole input has been read, as its keyword may be absent.
    // The message goes to the console and the listing, and the run ends with status 1.
    if (!run.kvec_given) {
      const sv m = " => Calculation of IRreps omitted ... no KVEC keyword given! ";
      console(m);
      out(m);
      throw Run_Stop{1};
    }
    if (run.atoms_given) {
      // The order of the calls matters: site_basis_functions uses the irrep counts and atom images
      // in run without working them out itself, so it comes last. The results of a site are
      // written before the next one starts.
      for (int s = 1; s <= run.n_sites; ++s) {
        site_analysis(s);
        decompose_representation();
        explanatory_block(s);
        site_basis_functions(s);
      }
    } else {
      // An input without usable atoms is not an error: the reason is reported and the status stays
      // 0.
      const sv m = run.too_many_sites ? " => Calculation of basis functions omitted ... too many atoms given! "
                                      : " => Calculation of basis functions omitted ... no ATOM keywords given! ";
      console(m);
      out(m);
    }
  } catch (const Run_Stop& stop) {
    status = stop.status;
  }
  rt::close_unit(listing_unit);
  rt::close_unit(block_unit);
  // The end message appears only with status 0. Limits exceeded in a single irrep are handled
  // inside site_basis_functions and do not change the status.
  if (status == 0) console(" => Normal End ... Results in file: " + run.listing_file);
  return status;
}

}  // namespace normode
