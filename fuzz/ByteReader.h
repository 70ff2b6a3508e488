#pragma once
// Reads a fuzz input as a stream of small decisions and values; past the end
// everything reads as zero.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace keltun::fuzz {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return pos_ >= size_; }
  std::uint8_t byte() { return done() ? 0 : data_[pos_++]; }

  // Mostly small values near the screen's ranges, sometimes any 32-bit value,
  // so that both the valid and the absurd arguments come up often.
  int value() {
    const std::uint8_t b = byte();
    if (b < 0xF0) return static_cast<int>(b) - 0x30;  // -48..191
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u = (u << 8) | byte();
    std::int32_t v;
    std::memcpy(&v, &u, sizeof v);
    return v;
  }
  // Mostly small values in quarters (so halves come up), sometimes any
  // 64-bit pattern: NaNs, infinities, subnormals, magnitudes past 2^63.
  double real() {
    const std::uint8_t b = byte();
    if (b < 0xC0) return (static_cast<int>(b) - 0x30) / 4.0;
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | byte();
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
  }
  // The same for a single: a value in quarters or any 32-bit pattern.
  float single() {
    const std::uint8_t b = byte();
    if (b < 0xC0) return static_cast<float>(static_cast<int>(b) - 0x30) / 4.0f;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u = (u << 8) | byte();
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
  }
  std::optional<int> maybe() {
    if (byte() & 1) return value();
    return std::nullopt;
  }
  // Up to `max` bytes, as many as the next byte says.
  std::string_view bytes(std::size_t max) {
    std::size_t n = byte();
    if (n == 0xFF) n = max;
    n = n < size_ - pos_ ? n : size_ - pos_;
    if (done()) n = 0;
    const std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace keltun::fuzz
