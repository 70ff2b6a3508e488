// One libFuzzer executable per body; KELTUN_FUZZ_BODY names it.
#include "Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return keltun::fuzz::KELTUN_FUZZ_BODY(data, size);
}
