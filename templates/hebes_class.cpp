/*
 * Sets up, fills and prints the parameter records of electrical templates. A record starts empty,
 * allocate_1 gives it its arrays, and add_rprm then fills them one index at a time. Until
 * allocate_1 has run the count is 0, so add_rprm takes the halt branch for any index.
 */
#include "hebes_class.h"

#include <cstring>
#include <iostream>

#include "halt.h"

namespace {

// The DC and AC records have the same fields; one set of routines serves both.
template <typename R>
void init_record(R& r) {
  r.nrprm = 0;
  r.name[0] = '\0';
  r.rprm_name = nullptr;
  r.rprm = nullptr;
  r.map_rprm = nullptr;
  r.index_root_heels = -1;
}

template <typename R>
void allocate_record(R& r, int n, int root) {
  r.nrprm = n > 0 ? n : 0;
  r.index_root_heels = root;
  // At least one element is allocated, so n = 0 gives non-null arrays while nrprm stays 0. The
  // trailing () zeroes them, which leaves the names null until add_to_record sets them.
  r.rprm_name = new char*[r.nrprm > 0 ? r.nrprm : 1]();
  r.rprm = new double[r.nrprm > 0 ? r.nrprm : 1]();
  r.map_rprm = new int[r.nrprm > 0 ? r.nrprm : 1];
  // Zero would be wrong as a start value: a code k >= 0 means parameter k of the enclosing
  // element.
  for (int i = 0; i < r.nrprm; i++) r.map_rprm[i] = HEBES_KEEP;
}

template <typename R>
void add_to_record(R& r, const char* who, int i, const char* name, double value) {
  if (i < 0 || i >= r.nrprm) {
    std::cout << who << ": parameter index out of range. i=" << i << ", nrprm=" << r.nrprm << '\n';
    std::cout << "  Halting..." << '\n';
    halt_run();
  }
  const size_t l = std::strlen(name);
  // Room for the terminator: "r0" has l = 2 and takes 3 bytes.
  char* copy = new char[l + 1];
  std::memcpy(copy, name, l + 1);
  r.rprm_name[i] = copy;
  r.rprm[i] = value;
}

template <typename R>
void print_record(const R& r, const char* first, std::ostream& os) {
  os << first << r.name << ">" << '\n' << std::flush;
  os << "  index_root_heels=" << r.index_root_heels << '\n' << std::flush;
  os << "  nrprm=" << r.nrprm << '\n' << std::flush;
  os << "  rprm, map_rprm:" << '\n' << std::flush;
  // A parameter not yet added has a null name, which must not be streamed, so it prints as empty
  // text.
  for (int i = 0; i < r.nrprm; i++)
    os << "  " << i << "  " << (r.rprm_name[i] != nullptr ? r.rprm_name[i] : "") << "  "
       << r.rprm[i] << "  " << r.map_rprm[i] << '\n'
       << std::flush;
}

}  // namespace

hebes_class::hebes_class() {
  init_record(*this);
}
void hebes_class::allocate_1(int n, int root) {
  allocate_record(*this, n, root);
}
void hebes_class::add_rprm(int i, const char* name, double value) {
  add_to_record(*this, "hebes_class::add_rprm", i, name, value);
}
void hebes_class::print_hebes(std::ostream& os) const {
  print_record(*this, "hebes: name=<", os);
}

hebes_ac_class::hebes_ac_class() {
  init_record(*this);
}
void hebes_ac_class::allocate_1(int n, int root) {
  allocate_record(*this, n, root);
}
void hebes_ac_class::add_rprm(int i, const char* name, double value) {
  add_to_record(*this, "hebes_ac_class::add_rprm", i, name, value);
}
void hebes_ac_class::print_hebes_ac(std::ostream& os) const {
  print_record(*this, "hebes_ac: name=<", os);
}
