// The template-library readers: the input's first byte picks one of the
// seven template libraries, the rest is that library file. Any input ends
// read or refused with a halt.
#include <stdexcept>

#include "constants_class.h"
#include "dbes_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "fuzz_harness.h"
#include "gbac_class.h"
#include "gbes_class.h"
#include "halt.h"
#include "xbac_class.h"
#include "xbes_class.h"

namespace {

const char* const files[] = {"ebes.aux", "gbes.aux", "ebac.aux", "gbac.aux",
                             "dbes.aux", "xbes.aux", "xbac.aux"};
const size_t n_files = sizeof files / sizeof files[0];

template <class L>
void read_library() {
  constants_class c;
  c.program_mode = 3;
  L lib(F, &c);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t k = data[0] % n_files;
  set_halt_note("");
  fuzz::write_input(std::string(".tvlaux/") + files[k], data + 1, size - 1);
  try {
    switch (k) {
      case 0:
        read_library<ebes_class>();
        break;
      case 1:
        read_library<gbes_class>();
        break;
      case 2:
        read_library<ebac_class>();
        break;
      case 3:
        read_library<gbac_class>();
        break;
      case 4:
        read_library<dbes_class>();
        break;
      case 5:
        read_library<xbes_class>();
        break;
      default:
        read_library<xbac_class>();
        break;
    }
  } catch (const fuzz::halted&) {
  } catch (const std::exception&) {
    // The programs' main ends these with its own message and status 1.
  }
  return 0;
}
