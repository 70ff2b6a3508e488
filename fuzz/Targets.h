#pragma once
// Fuzz target bodies. Each runs one input and aborts on a fault, so a crash,
// a failed check or a sanitizer report all look the same to libFuzzer. The
// unit tests replay the committed corpus and regressions through these same
// functions; fuzz/Main.cpp makes one libFuzzer executable of each.
//
// An input that once crashed goes into fuzz/regressions/<target>/ beside the
// seeds in fuzz/corpus/<target>/, so every test run replays it.

#include <cstddef>
#include <cstdint>

namespace keltun::fuzz {

// parseEntry: byte 0 picks the item list, the rest is the entry.
int entry(const std::uint8_t* data, std::size_t size);
// A stream of console operations with arbitrary arguments.
int screen(const std::uint8_t* data, std::size_t size);
// Runs of one character written whole against the same written one by one.
int runs(const std::uint8_t* data, std::size_t size);
// The whole program on a scripted key stream with arrival ticks.
int program(const std::uint8_t* data, std::size_t size);
// The terminal key decoder: byte 0 picks the terminal family, then chunks of
// bytes, each with the milliseconds since the one before.
int keyDecoder(const std::uint8_t* data, std::size_t size);

}  // namespace keltun::fuzz
