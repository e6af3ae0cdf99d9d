// The circuit-element (ece) library reader, on top of the shipped template
// libraries: any input ends read or refused with a halt.
#include <memory>

#include "constants_class.h"
#include "ebac_class.h"
#include "ebes_class.h"
#include "eels_class.h"
#include "fuzz_harness.h"

namespace {

std::unique_ptr<ebes_class> ebes;
std::unique_ptr<ebac_class> ebac;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  fuzz::ship("ebes.aux");
  fuzz::ship("ebac.aux");
  constants_class c;
  c.program_mode = 3;
  ebes.reset(new ebes_class(F, &c));
  ebac.reset(new ebac_class(F, &c));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_input(".tvlaux/eels.aux", data, size);
  try {
    eels_class eels(ebes.get(), ebac.get());
  } catch (const fuzz::halted&) {
  }
  return 0;
}
