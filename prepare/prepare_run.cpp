#include "prepare_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <vector>

#include "block_scan.h"
#include "entry_selection.h"
#include "circuit_file.h"
#include "circuit_source.h"
#include "halt.h"
#include "halt_reason.h"
#include "list_tools.h"
#include "memory_file.h"
#include "model_builder.h"
#include "prepared_folder.h"
#include "run_folder_check.h"
#include "staging_folder.h"
#include "template_sums.h"

namespace fs = std::filesystem;

namespace {

// Names as a word list (characters run together, n + 1 offsets).
struct word_list {
  std::string chars;
  std::vector<int> offsets{0};

  explicit word_list(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      chars += n;
      offsets.push_back(static_cast<int>(chars.size()));
    }
  }
  int n() const { return static_cast<int>(offsets.size()) - 1; }
};

// error: the system's reason (an errno value; 0: none known).
[[noreturn]] void cannot(const std::string& what, const std::string& path, int error = 0) {
  std::cout << "torvel-prepare: cannot " << what << " " << path << ". Halting..." << '\n';
  halt_run_with_reason(error);
}

// text into path; the reason of the write that failed (a full disk, a size
// limit), taken at that write, or of the open or close; 0 when all went.
int write_all(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return error;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) != 0 ? errno : 0;
}

void write_text(const std::string& path, const std::string& text) {
  const int error = write_all(path, text);
  if (error != 0) cannot("write", path, error);
}

void copy_file(const std::string& from, const std::string& to) {
  errno = 0;
  std::ifstream in(from, std::ios::binary);
  if (!in) cannot("copy", from, errno);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const int error = write_all(to, text);
  if (error != 0) cannot("copy", from, error);
}

// The blocks named, in the order given, each line exactly as it stands: a
// template's own source keeps its "#include" lines, which the list tools
// would drop.
std::string cut_library(const library_scan& master, const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  memory_file in(master.path, file_need::regular);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string text;
  for (const std::string& name : names) {
    const library_block* b = master.find(name);
    for (int i = b->line; i <= b->end_line && i <= static_cast<int>(lines.size()); i++)
      text += lines[static_cast<size_t>(i - 1)] + "\n";
    text += "\n";
  }
  return text;
}

// A line of the master that the list tools would take for the head of a
// chosen entry (a named model called like an entry).
bool head_clash(const library_scan& master, const std::vector<std::string>& chosen) {
  const std::set<std::string> names(chosen.begin(), chosen.end());
  for (const library_block& b : master.blocks)
    for (const std::string& n : b.head_like)
      if (names.count(n) != 0) return true;
  return false;
}

// The entries of kind k, each after the entries it calls: picked and ordered
// by the list tools, or, where a named model would mislead them, cut
// exactly in the order of the selection.
void write_element_library(const master_libraries& m, const selection& sel, int k,
                           const std::string& aux) {
  const element_library& lib = element_libraries[k];
  const std::string out = aux + "/" + lib.file;
  if (sel.entries[k].empty()) return write_text(out, "");
  if (head_clash(m.elements[k], sel.entries[k]))
    return write_text(out, cut_library(m.elements[k], sel.ordered[k]));
  const word_list names(sel.entries[k]);
  const std::string picked = out + ".picked";
  extract_elements_1(m.elements[k].path.c_str(), picked.c_str(), lib.head, lib.end,
                     names.chars.c_str(), names.offsets.data(), names.n());
  order_elements_1(picked.c_str(), out.c_str(), lib.head, lib.end, lib.call, names.chars.c_str(),
                   names.offsets.data(), names.n());
  std::remove(picked.c_str());
}

// Whole when the master fits the reader and holds no template with its own
// source and none with circuit nodes (an x template with circuit nodes in the
// run folder asks every circuit for an x reference node); else the templates
// the chosen entries use, in master order. The templates with their own
// source that the run folder holds go to own.
void write_template_library(const master_libraries& m, const selection& sel, int k,
                            const std::string& aux, std::set<std::string>& own) {
  const template_library& lib = template_libraries[k];
  const library_scan& master = m.templates[k];
  const std::string out = aux + "/" + lib.file;
  bool any_own = false, any_nodes = false;
  for (const library_block& b : master.blocks) {
    any_own = any_own || b.own_source;
    any_nodes = any_nodes || b.circuit_nodes;
  }
  if (!any_own && !any_nodes && static_cast<int>(master.blocks.size()) <= lib.capacity)
    return copy_file(master.path, out);
  std::vector<std::string> used;
  for (const library_block& b : master.blocks) {
    if (sel.templates[k].count(b.name) == 0) continue;
    used.push_back(b.name);
    if (b.own_source) own.insert(b.name);
  }
  if (static_cast<int>(used.size()) > lib.capacity) {
    std::cout << "torvel-prepare: the circuit uses " << used.size() << " templates of " << lib.file
              << "; a run folder holds at most " << lib.capacity << ". Halting..." << '\n';
    halt_run();
  }
  write_text(out, cut_library(master, used));
  // A library with generated models is dispatched on its own order.
  if (!own.empty()) {
    std::string list;
    const std::string ext = std::string(lib.list).substr(0, 3);
    for (const std::string& n : used) list += n + "." + ext + "\n";
    write_text(aux + "/" + lib.list, list);
  }
}

// The files the plot viewer opens a run's results by: a project NAME.tvproj
// (only its name is read) and the circuit as NAME.in, both in the run folder,
// which is the viewer's output directory. A NAME.in that is the circuit
// itself stays; one that is neither the circuit nor the copy an earlier
// preparation wrote (the old .tvlaux/cct.in) is the user's and stays too.
// A circuit named like a file of the run folder's own layout (tmpdim.in)
// gives its copy the name NAME-circuit.in, and its project that stem too.
// Returns the names staged; kept names the files left as they were.
std::vector<std::string> stage_viewer_files(const std::string& circuit, const std::string& run,
                                            const std::string& staging,
                                            std::vector<std::string>& kept) {
  std::vector<std::string> staged;
  std::string name = fs::path(circuit).stem().string();
  if (name + ".in" == "tmpdim.in") name += "-circuit";
  const std::string in = name + ".in", project = name + ".tvproj";
  std::error_code ec;
  const fs::path there = fs::path(run) / in;
  bool copy = true;
  if (fs::exists(fs::symlink_status(there, ec))) {
    const std::string old = whole_file(there.string());
    const bool earlier_copy = fs::is_regular_file(there, ec) &&
                              fs::is_regular_file(run + "/.tvlaux/cct.in", ec) &&
                              old == whole_file(run + "/.tvlaux/cct.in");
    const bool same = fs::equivalent(circuit, there, ec) ||
                      (fs::is_regular_file(there, ec) && old == whole_file(circuit));
    copy = earlier_copy && !same;
    if (!earlier_copy && !same) kept.push_back(in);
  }
  if (copy) {
    copy_file(circuit, staging + "/" + in);
    staged.push_back(in);
  }
  if (!fs::exists(fs::symlink_status(fs::path(run) / project, ec))) {
    write_text(staging + "/" + project,
               "# torvelplot project of " + in +
                   ": choose this folder as the output directory, then this file.\n");
    staged.push_back(project);
  }
  return staged;
}

std::string folder_of(const std::string& file) {
  const fs::path p = fs::path(file).parent_path();
  return p.empty() ? "." : p.string();
}

// A circuit file the simulator's reader refuses for its form (too many
// lines, a line too long, its blocks and sections out of order, a statement
// short of a word) is refused here first, with the reader's own report,
// before anything is written.
void check_circuit_file(const std::string& circuit) {
  std::error_code ec;
  // A folder, a FIFO (whose open would wait for a writer) or a device is
  // no circuit file: it is read three times and copied.
  if (fs::exists(circuit, ec) && !fs::is_regular_file(circuit, ec))
    cannot("read the circuit file", circuit);
  if (!std::ifstream(circuit)) cannot("read the circuit file", circuit);
  { const circuit_file form(circuit.c_str()); }
}

void check_name_lists(const master_libraries& master) {
  std::error_code ec;
  for (const char* list : name_list_files)
    if (!fs::is_regular_file(master.dir + "/" + list, ec))
      cannot("find the master name list", master.dir + "/" + list);
}

// Whether the run folder holds the user's own tmpdim.in, which stays. Halts
// where what the run folder holds would be lost or would stop every run.
bool keeps_tmpdim(const std::string& circuit, const std::string& run) {
  std::error_code ec;
  const bool keep_tmpdim = fs::exists(run + "/tmpdim.in", ec);
  // A circuit that is itself the run folder's tmpdim.in would be kept as
  // the user's array sizes, and every run would then read it as such.
  if (keep_tmpdim && fs::equivalent(circuit, run + "/tmpdim.in", ec)) {
    std::cout << "torvel-prepare: the circuit file " << circuit << " is " << run
              << "/tmpdim.in, which holds the run's array sizes;" << '\n'
              << "  rename the circuit file, or name another run folder (torvel-prepare " << circuit
              << " RUN_FOLDER). Halting..." << '\n';
    halt_run();
  }
  // Only a file of values is the user's own; a folder or a device there
  // would pass the preparation and stop every run.
  if (keep_tmpdim && !fs::is_regular_file(run + "/tmpdim.in", ec)) {
    std::cout << "torvel-prepare: " << run << "/tmpdim.in is not a regular file;" << '\n'
              << "  remove it (the values are then written anew) or put a file there. Halting..."
              << '\n';
    halt_run();
  }
  // A .tvlaux that is no folder is none the preparation wrote: it would be
  // replaced, and with it the user's file.
  const fs::file_status aux_there = fs::symlink_status(run + "/.tvlaux", ec);
  if (fs::exists(aux_there) && !fs::is_directory(aux_there)) {
    std::cout << "torvel-prepare: " << run << "/.tvlaux is not a folder;" << '\n'
              << "  the run folder's prepared files go there: move that file away. Halting..."
              << '\n';
    halt_run();
  }
  return keep_tmpdim;
}

// What one preparation stages, in the order its lines are printed.
struct preparation {
  bool keep_tmpdim = false;
  std::vector<std::string> written;             // relative to the run folder
  std::set<std::string> own[n_template_kinds];  // templates with their own model source
  std::vector<std::string> template_files;
  std::vector<std::string> kept_viewer;  // the user's files the viewer would read

  bool any_own() const {
    for (const std::set<std::string>& o : own)
      if (!o.empty()) return true;
    return false;
  }
};

// The circuit's copy and source record, the name lists and the libraries,
// into aux.
void stage_libraries(const std::string& circuit, const std::string& run,
                     const master_libraries& master, const selection& sel, const std::string& aux,
                     preparation& p) {
  copy_file(circuit, aux + "/cct.in");
  p.written.push_back(".tvlaux/cct.in");
  write_text(aux + "/" + CIRCUIT_SOURCE_FILE,
             circuit_source_text(circuit, run, whole_file(aux + "/cct.in")));
  p.written.push_back(std::string(".tvlaux/") + CIRCUIT_SOURCE_FILE);
  for (const char* list : name_list_files) {
    copy_file(master.dir + "/" + list, aux + "/" + list);
    p.written.push_back(std::string(".tvlaux/") + list);
  }
  for (int k = 0; k < n_template_kinds; k++) {
    write_template_library(master, sel, k, aux, p.own[k]);
    p.written.push_back(std::string(".tvlaux/") + template_libraries[k].file);
    p.template_files.push_back(template_libraries[k].file);
  }
  for (int k = 0; k < n_element_kinds; k++) {
    write_element_library(master, sel, k, aux);
    p.written.push_back(std::string(".tvlaux/") + element_libraries[k].file);
  }
}

// The lines of a file, from 1.
std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> lines;
  memory_file in(path, file_need::regular);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where each line of a library copy stands in the user's library: each
// block of the copy is found by name among the master's blocks and its
// lines matched in order with the block's lines there (the copy may leave
// some out). Lines between blocks are the copy's own. master_file is the
// master's file as this process can open it.
std::vector<int> copy_origins(const library_scan& copy, const library_scan& master,
                              const std::string& master_file) {
  const std::vector<std::string> copied = file_lines(copy.path);
  const std::vector<std::string> original = file_lines(master_file);
  std::vector<int> from(copied.size(), 0);
  for (const library_block& c : copy.blocks) {
    const library_block* m = master.find(c.name);
    if (m == nullptr) continue;
    int o = m->line;
    for (int l = c.line; l <= c.end_line && l <= static_cast<int>(copied.size()); l++) {
      while (o <= m->end_line && o <= static_cast<int>(original.size()) &&
             original[static_cast<size_t>(o - 1)] != copied[static_cast<size_t>(l - 1)])
        o++;
      if (o > m->end_line || o > static_cast<int>(original.size())) break;
      from[static_cast<size_t>(l - 1)] = o++;
    }
  }
  return from;
}

// path as it names the same file from any working directory.
std::string absolute_path(const std::string& path) {
  std::error_code ec;
  const fs::path a = fs::absolute(path, ec);
  return ec ? path : a.string();
}

// The staged copy of one library, named by the check as .tvlaux/FILE, is
// reported as the user's file and line. The copy is scanned and matched
// with the master only when a report names one of its lines; the check
// does that from inside the run folder, so both are found by absolute path.
template <class Kind>
void note_library_copy(const std::string& aux, const char* file, const library_scan& master,
                       library_scan (*scan)(const std::string&, Kind), Kind kind) {
  const std::string copy = absolute_path(aux + "/" + file);
  const std::string master_file = absolute_path(master.path);
  note_copied_lines(std::string(".tvlaux/") + file, master.path,
                    [=, &master] { return copy_origins(scan(copy, kind), master, master_file); });
}

// A library the run folder's check halts in is named as the user's file
// and line, not as the staged copy the check reads. What is noted refers
// to master: it is cleared when the check ends.
void note_library_origins(const master_libraries& master, const std::string& aux) {
  for (int k = 0; k < n_template_kinds; k++)
    note_library_copy(aux, template_libraries[k].file, master.templates[k], scan_template_library,
                      static_cast<template_kind>(k));
  for (int k = 0; k < n_element_kinds; k++)
    note_library_copy(aux, element_libraries[k].file, master.elements[k], scan_element_library,
                      static_cast<element_kind>(k));
}

// Everything the run folder gets, staged in dir and loaded there with the
// simulator's own readers.
void stage_run_folder(const std::string& circuit, const std::string& run,
                      const master_libraries& master, const selection& sel, const std::string& dir,
                      preparation& p) {
  const std::string aux = dir + "/.tvlaux";
  stage_libraries(circuit, run, master, sel, aux, p);
  if (!p.keep_tmpdim) {
    write_text(dir + "/tmpdim.in", tmpdim_text(sel));
    p.written.push_back("tmpdim.in");
  }
  note_library_origins(master, aux);
  const bool loads = run_folder_loads(dir.c_str(), !p.keep_tmpdim);
  clear_copied_lines();
  if (!loads) {
    std::cout << "torvel-prepare: the run folder for " << circuit
              << " does not load; nothing was written. Halting..." << '\n';
    halt_run();
  }
  // The template libraries have now been read whole: a run may pass over
  // the blocks it does not use while they stay as they are.
  write_text(aux + "/" + TEMPLATE_SUMS_FILE, template_sums_text(aux, p.template_files));
  p.written.push_back(std::string(".tvlaux/") + TEMPLATE_SUMS_FILE);
  if (p.any_own()) build_model_program(dir, p.own, p.written);
}

void report_prepared(const std::string& circuit, const std::string& run, const preparation& p) {
  for (const std::string& w : p.written)
    std::cout << "torvel-prepare: wrote " << run << "/" << w << '\n';
  if (p.keep_tmpdim)
    std::cout << "torvel-prepare: kept " << run << "/tmpdim.in (the user's own values)" << '\n';
  if (fs::path(circuit).stem().string() == "tmpdim")
    std::cout << "torvel-prepare: the plot viewer's copy of the circuit is " << run
              << "/tmpdim-circuit.in (tmpdim.in holds the run's array sizes)" << '\n';
  for (const std::string& k : p.kept_viewer)
    std::cout << "torvel-prepare: kept " << run << "/" << k
              << " (not a copy of this circuit; the plot viewer reads its output blocks)" << '\n';
  if (p.any_own())
    std::cout << "torvel-prepare: run " << run << "/.tvlaux/torvel in " << run
              << " (it holds this run folder's own models)" << '\n';
  else
    std::cout << "torvel-prepare: run the simulator torvel in " << run << '\n';
}

}  // namespace

void prepare_run_folder(const std::string& circuit, const std::string& run_arg) {
  const std::string run = run_arg.empty() ? folder_of(circuit) : run_arg;
  check_circuit_file(circuit);
  const std::vector<reference> uses = scan_circuit(circuit);
  const master_libraries master = scan_master(master_library_dir());
  check_name_lists(master);
  const selection sel = select_entries(master, uses, circuit);

  preparation p;
  p.keep_tmpdim = keeps_tmpdim(circuit, run);
  check_prepared_folder(circuit, run);
  staging_folder staging(run);
  stage_run_folder(circuit, run, master, sel, staging.path(), p);
  const std::vector<std::string> viewer =
      stage_viewer_files(circuit, run, staging.path(), p.kept_viewer);
  p.written.insert(p.written.end(), viewer.begin(), viewer.end());

  staging.commit(!p.keep_tmpdim, viewer);
  report_prepared(circuit, run, p);
}
