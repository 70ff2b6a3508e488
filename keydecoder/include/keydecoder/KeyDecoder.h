#pragma once
// Terminal bytes in, PC key events out. Pure: the caller says when the bytes
// arrived, so the lone-Esc timeout is decided without reading a clock.
//
//   bytes ──► KeyDecoder ──► keys (KeyEvent, as the PC keyboard reports them)
//                       └──► replies (answers to the host's start-up queries)
//
// Understands xterm (normal and application cursor keys and keypad), vt220,
// rxvt, st, alacritty, mlterm, the Linux console, tmux/screen, the kitty
// keyboard protocol (CSI u, presses and repeats acted on, releases dropped)
// and bracketed paste.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "host/Host.h"
#include "keydecoder/TermFamily.h"

namespace keltun {

struct CsiParams;  // one CSI sequence's parameters, inside the decoder

// What the terminal says back to a query.
struct TermReply {
  enum class Kind : std::uint8_t {
    KittyFlags,        // CSI ? flags u: the kitty keyboard protocol is there
    ModeState,         // CSI ? mode ; state $ y: DECRQM
    DeviceAttributes,  // CSI ? ... c: DA1, the fence after other queries
    Colour,            // OSC mode ; text: a colour, as asked with "?"
  };
  Kind kind;
  int mode = 0;
  int value = 0;
  std::string text;
  friend bool operator==(const TermReply&, const TermReply&) = default;
};

class KeyDecoder {
 public:
  using Millis = std::int64_t;
  // Long enough for a sequence split by the tty layer, short enough that a
  // lone Esc feels immediate.
  static constexpr Millis kEscTimeout = 25;
  // Of a paste, more characters are kept than any typed answer can take; the
  // rest is read past, so a paste of any size costs no more than this.
  static constexpr std::size_t kPasteKeep = 4096;
  // A real paste arrives in one burst. One that has gone quiet this long has
  // lost its end marker (a cut connection, a broken multiplexer): it ends
  // there, so that keys are keys again.
  static constexpr Millis kPasteQuiet = 1000;

  explicit KeyDecoder(TermFamily family = TermFamily::Xterm) : family_(family) {}

  // Decodes bytes that arrived at `now`. An unfinished sequence waits for
  // more bytes until deadline().
  void feed(std::string_view bytes, Millis now);
  // Settles an unfinished sequence once its time is out: a lone Esc becomes
  // the Esc key, and a paste gone quiet ends with what it holds.
  void expire(Millis now);
  // When expire() would settle what is held back; none when nothing is.
  std::optional<Millis> deadline() const;
  // How long a host's wait may block at `now` (ms, on the clock it feeds):
  // up to `limit` (none: no limit of its own), and never past deadline().
  // None: until input arrives.
  std::optional<double> blockFor(double now, std::optional<double> limit) const;

  // A bracketed paste comes out whole, as one Input, once its end marker is
  // in or its stream has gone quiet.
  std::optional<Input> nextKey();
  std::optional<TermReply> nextReply();
  bool hasKey() const { return !keys_.empty(); }

 private:
  void decode(bool settle);
  // Bytes used from pos, or 0 when the bytes there are unfinished.
  std::size_t step(std::size_t pos, bool settle);
  std::size_t stepEscape(std::size_t pos, bool settle);
  std::size_t stepCsi(std::size_t pos, bool alt);
  std::size_t stepCsiLookalike(std::size_t pos, bool alt);
  std::size_t stepSs3(std::size_t pos, bool alt);
  std::size_t stepOsc(std::size_t pos);
  bool stCsi(const CsiParams& p, char final, unsigned mods);
  std::size_t stepUtf8(std::size_t pos, bool settle);
  std::size_t stepPaste(std::size_t pos);
  void csi(char priv, const CsiParams& p, char inter, char final, bool alt);
  void kitty(const CsiParams& p);
  void pasteByte(unsigned char b);
  void endPaste();
  void codePoint(char32_t cp);
  void key(KeyEvent k);

  TermFamily family_;
  std::string buf_;
  Millis heldSince_ = 0;
  bool pasting_ = false;
  Millis pasteHeard_ = 0;   // when the last bytes of the paste being read arrived
  bool pasteCr_ = false;    // the last pasted byte was CR, so an LF after it is the same line end
  std::string paste_;       // the paste being read, cut at kPasteKeep
  bool kittyKeys_ = false;  // the terminal answered the kitty protocol's query
  std::deque<Input> keys_;
  std::deque<TermReply> replies_;
};

}  // namespace keltun
