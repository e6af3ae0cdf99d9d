#include "prepared_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <vector>

#include "circuit_source.h"
#include "halt.h"
#include "library_kinds.h"
#include "model_builder.h"
#include "template_sums.h"
#include "written_files.h"

namespace fs = std::filesystem;

namespace {

// Every name a preparation writes into ".tvlaux/", with or without a model
// program of its own.
std::set<std::string> prepared_names() {
  std::set<std::string> names = {"cct.in", CIRCUIT_SOURCE_FILE, TEMPLATE_SUMS_FILE, OWN_MODELS_FILE,
                                 MODEL_PROGRAM_FILE};
  for (const char* list : name_list_files) names.insert(list);
  for (const template_library& lib : template_libraries)
    names.insert({lib.file, lib.list, lib.get_file, lib.sub_file});
  for (const element_library& lib : element_libraries) names.insert(lib.file);
  return names;
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

// Whether inner is outer or lies below it; both absolute and without links.
bool lies_in(const fs::path& inner, const fs::path& outer) {
  const auto d = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return d.first == outer.end();
}

// The first ".tvlaux" folder that the run folder itself lies in, or empty.
fs::path prepared_folder_of_run(const std::string& run) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(fs::absolute(run, ec), ec);
  if (ec) return {};
  return prepared_folder_above(real);
}

// What in aux a preparation did not write, sorted; folders end in "/".
std::vector<std::string> foreign_entries(const std::string& aux) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(aux, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (is_folder(it->path()))
      found.push_back(name + "/");
    else if (!written_by_prepare(name))
      found.push_back(name);
  }
  // A folder that cannot be listed is replaced as the rename allows: no
  // file of it is removed by name (retire_prepared_folder keeps the rest).
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

bool written_by_prepare(const std::string& name) {
  static const std::set<std::string> names = prepared_names();
  return names.count(name) != 0;
}

void check_prepared_folder(const std::string& circuit, const std::string& run) {
  std::error_code ec;
  // Results are never written under a .tvlaux/: a run folder there could
  // write none, and the next preparation of the folder above would find it.
  const fs::path above = prepared_folder_of_run(run);
  if (!above.empty()) {
    std::cout << "torvel-prepare: the run folder " << run << " lies in " << above.string()
              << ", which holds a run folder's prepared files;" << '\n'
              << "  name a run folder outside every .tvlaux folder. Halting..." << '\n';
    halt_run();
  }
  const std::string aux = run + "/.tvlaux";
  if (!is_folder(aux)) return;
  const fs::path real_aux = fs::canonical(aux, ec);
  const fs::path real_circuit = fs::canonical(circuit, ec);
  if (!real_aux.empty() && !real_circuit.empty() && lies_in(real_circuit, real_aux)) {
    std::cout << "torvel-prepare: the circuit file " << circuit << " lies in " << aux
              << ", which this preparation replaces whole;" << '\n'
              << "  move the circuit file out of it, or name another run folder (torvel-prepare "
              << circuit << " RUN_FOLDER). Halting..." << '\n';
    halt_run();
  }
  const std::vector<std::string> foreign = foreign_entries(aux);
  if (foreign.empty()) return;
  std::cout << "torvel-prepare: " << aux << " holds files that torvel-prepare did not write;"
            << " replacing that folder would remove them:" << '\n';
  for (const std::string& f : foreign) std::cout << "  " << aux << "/" << f << '\n';
  std::cout << "  move them out of " << aux << ", then prepare again. Halting..." << '\n';
  halt_run();
}

bool retire_prepared_folder(const std::string& old, const std::string& aux) {
  std::error_code ec;
  for (const std::string& name : prepared_names()) {
    const fs::path p = fs::path(old) / name;
    if (fs::exists(fs::symlink_status(p, ec)) && !is_folder(p)) ::unlink(p.c_str());
  }
  if (::rmdir(old.c_str()) == 0 || errno == ENOENT) return true;
  // Files that came into the old folder while this preparation ran: they
  // join the new one, which holds none of their names.
  std::vector<std::string> left;
  for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec))
    left.push_back(it->path().filename().string());
  for (const std::string& name : left) {
    const std::string to = aux + "/" + name;
    if (!fs::exists(fs::symlink_status(to, ec)) &&
        std::rename((old + "/" + name).c_str(), to.c_str()) == 0)
      std::cout << "torvel-prepare: kept " << to << " (not written by torvel-prepare)" << '\n';
  }
  return ::rmdir(old.c_str()) == 0;
}
