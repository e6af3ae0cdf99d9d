// The circuit-file reader: any input ends read or refused with a halt.
#include "circuit_file.h"
#include "fuzz_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_input(".tvlaux/cct.in", data, size);
  try {
    circuit_file cf(".tvlaux/cct.in");
  } catch (const fuzz::halted&) {
  }
  return 0;
}
