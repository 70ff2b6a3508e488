// A million screen transfers in constant stack and flat memory.

#include <gtest/gtest.h>

#include <cstdio>

#include "support/Endless.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELTUN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELTUN_ASAN 1
#endif
#endif

namespace keltun {
namespace {

#ifdef KELTUN_ASAN
// Sanitized code runs many times slower and its allocator holds freed memory
// back on purpose, so fewer transfers and no memory figure.
constexpr long kTransfers = 50'000;
constexpr bool kMeasureMemory = false;
#else
constexpr long kTransfers = 1'000'000;
constexpr bool kMeasureMemory = true;
#endif

TEST(EndlessNavigation, MillionTransfersInConstantStackAndMemory) {
  const testing::Figures f = testing::navigate(kTransfers);
  ASSERT_EQ(f.transfers, kTransfers);
  EXPECT_GT(f.firstCycleStack, 0u);
  EXPECT_EQ(f.deepestStack, f.firstCycleStack);
  std::printf("transfers %ld, deepest stack %zu bytes, resident %ld KiB after %ld, peak %ld KiB\n",
              f.transfers, static_cast<std::size_t>(f.deepestStack), f.rssAfterWarmUp / 1024,
              f.transfers / 10, f.peakRss / 1024);
  if (kMeasureMemory) {
    EXPECT_LE(f.peakRss - f.rssAfterWarmUp, 1 << 20);
  }
}

}  // namespace
}  // namespace keltun
