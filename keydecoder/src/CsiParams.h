#pragma once

#include <array>
#include <cstddef>

namespace keltun {

// Parameters of one CSI sequence: up to 4 fields separated by ';', each of up
// to 8 subfields separated by ':'. An empty subfield is -1.
struct CsiParams {
  static constexpr int kFields = 4;
  static constexpr int kSubs = 8;
  std::array<std::array<int, kSubs>, kFields> v{};
  std::array<int, kFields> subs{};
  int fields = 0;

  int get(int f, int s, int dflt) const {
    if (f >= fields || s >= subs[static_cast<std::size_t>(f)]) return dflt;
    const int x = v[static_cast<std::size_t>(f)][static_cast<std::size_t>(s)];
    return x < 0 ? dflt : x;
  }
};

}  // namespace keltun
