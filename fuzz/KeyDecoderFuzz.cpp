// Terminal bytes in any order, split anywhere, arriving at any time.
//
// Input: byte 0 picks the terminal family; then chunks, each a time step in
// milliseconds, a length and that many bytes.
//
// Checks: every key is one the PC keyboard could report, and a paste no
// longer than what is kept; bytes split into chunks that arrive together
// decode exactly as when they come in one piece, pastes included; once its
// deadline has passed nothing stays held back, a paste without its end
// included.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ByteReader.h"
#include "Check.h"
#include "Targets.h"
#include "keydecoder/KeyDecoder.h"

namespace keltun::fuzz {

namespace {

using Millis = KeyDecoder::Millis;

struct Decoded {
  std::vector<Input> inputs;
  std::vector<TermReply> replies;
  friend bool operator==(const Decoded&, const Decoded&) = default;
};

void drain(KeyDecoder& d, Decoded& out) {
  while (auto in = d.nextKey()) {
    const KeyEvent k = in->key;
    KELTUN_FUZZ_CHECK(k.kind != KeyEvent::Kind::Char || k.code != 0, "a character key has a code");
    KELTUN_FUZZ_CHECK(k.kind != KeyEvent::Kind::Extended || k.code != 0, "an extended key has a scan code");
    KELTUN_FUZZ_CHECK(k.kind == KeyEvent::Kind::Paste || in->paste.empty(), "only a paste has text");
    KELTUN_FUZZ_CHECK(in->paste.size() <= KeyDecoder::kPasteKeep, "a paste is cut to what is kept");
    KELTUN_FUZZ_CHECK(in->paste.find('\0') == std::string::npos, "a pasted character has a code");
    out.inputs.push_back(std::move(*in));
  }
  while (auto r = d.nextReply()) out.replies.push_back(*r);
}

// Everything held back is settled once its time is out. A paste that starts
// behind a sequence held back until its Esc timeout has a deadline of its
// own, so that takes a second round; none takes a third.
void settle(KeyDecoder& d, Millis& now, Decoded& out) {
  for (int round = 0; round < 2; ++round) {
    if (auto dl = d.deadline()) now = std::max(now, *dl);
    d.expire(now);
    drain(d, out);
  }
  KELTUN_FUZZ_CHECK(!d.deadline().has_value(), "nothing held back after its deadline");
}

}  // namespace

int keyDecoder(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TermFamily family = static_cast<TermFamily>(data[0] % 3);
  ByteReader in(data + 1, size - 1);

  struct Chunk {
    Millis step;
    std::string bytes;
  };
  std::vector<Chunk> chunks;
  while (!in.done()) {
    const Millis step = in.byte();
    chunks.push_back({step, std::string(in.bytes(64))});
  }

  // The same bytes at the same moment: in chunks, then in one piece.
  Decoded split, whole;
  {
    KeyDecoder d(family);
    std::string all;
    for (const Chunk& c : chunks) {
      d.feed(c.bytes, 0);
      all += c.bytes;
    }
    Millis now = 0;
    drain(d, split);
    settle(d, now, split);

    KeyDecoder one(family);
    one.feed(all, 0);
    now = 0;
    drain(one, whole);
    settle(one, now, whole);
  }
  KELTUN_FUZZ_CHECK(split == whole, "a sequence split into chunks decodes as in one piece");

  // With time passing between chunks, expiring whatever is due.
  KeyDecoder d(family);
  Decoded timed;
  Millis now = 0;
  for (const Chunk& c : chunks) {
    now += c.step;
    if (auto dl = d.deadline(); dl && *dl <= now) d.expire(now);
    d.feed(c.bytes, now);
    drain(d, timed);
  }
  settle(d, now, timed);
  return 0;
}

}  // namespace keltun::fuzz
