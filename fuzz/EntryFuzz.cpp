// Entries as typed, read as the item lists the prompts ask for.

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "Check.h"
#include "Targets.h"
#include "console/Entry.h"
#include "console/Error.h"
#include "console/NumberText.h"

namespace keltun::fuzz {

namespace {
using K = ItemKind;
// The first four are what the program asks for; the rest mix the kinds.
// clang-format off
constexpr std::array<std::array<K, 2>, 12> kLists{{
    {K::Integer}, {K::Integer, K::Integer}, {K::Real}, {K::Text},
    {K::Integer, K::Real}, {K::Integer, K::Text}, {K::Real, K::Integer}, {K::Real, K::Real},
    {K::Real, K::Text}, {K::Text, K::Integer}, {K::Text, K::Real}, {K::Text, K::Text},
}};
// clang-format on
// A real read from an entry always has a number text: a sign place, at
// most 7 digits with a point or an exponent, one space.
void checkNumberText(float v) {
  const std::string t = numberText(v);
  KELTUN_FUZZ_CHECK(t.size() >= 3 && t.size() <= 14, "number text of a sane length");
  KELTUN_FUZZ_CHECK((t.front() == '-') == (v < 0), "the sign place");
  KELTUN_FUZZ_CHECK(t.back() == ' ', "one trailing space");
}

}  // namespace

int entry(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pick = data[0] % kLists.size();
  const std::span<const ItemKind> items(kLists[pick].data(), pick < 4 && pick != 1 ? 1 : 2);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const EntryResult got = parseEntry(text, items);
  if (const auto* values = std::get_if<std::vector<InputItem>>(&got)) {
    KELTUN_FUZZ_CHECK(values->size() == items.size(), "one value per item");
    for (std::size_t k = 0; k < items.size(); ++k) {
      const InputItem& v = (*values)[k];
      KELTUN_FUZZ_CHECK(v.index() == static_cast<std::size_t>(items[k]), "value of the item's kind");
      if (const auto* s = std::get_if<std::string>(&v))
        KELTUN_FUZZ_CHECK(s->size() <= text.size(), "a text item comes from the entry");
      if (const auto* r = std::get_if<float>(&v)) checkNumberText(*r);
    }
  }
  // Any single at all, from the entry's first four bytes: a finite one has
  // a number text, the others fail with Overflow.
  if (text.size() >= 4) {
    float v;
    std::memcpy(&v, text.data(), sizeof v);
    try {
      checkNumberText(v);
      KELTUN_FUZZ_CHECK(std::isfinite(v), "only a finite real has a number text");
    } catch (const BasicError& e) {
      KELTUN_FUZZ_CHECK(e.code() == err::Overflow && !std::isfinite(v),
                        "Overflow for a NaN or infinity only");
    }
  }
  // The same entry always reads the same way.
  KELTUN_FUZZ_CHECK(parseEntry(text, items) == got, "parsing is repeatable");
  return 0;
}

}  // namespace keltun::fuzz
