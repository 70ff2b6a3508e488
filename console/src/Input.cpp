// Typed answers: the prompt, the line editor, and the retry loop.
//
// The editor keeps the entry as text and redraws only what changed. Entry
// position i lives in the screen cell `start + i`, counted along the rows,
// so a long entry wraps like any text; when it would pass row 24 the screen
// scrolls and the start moves up.

#include "console/Input.h"

#include <algorithm>
#include <array>

#include "ConsoleParts.h"
#include "console/Entry.h"
#include "console/Error.h"
#include "host/Keys.h"

namespace keltun {

namespace {

constexpr std::size_t kMaxEntry = 255;

bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Plain F1-F10, F11 and F12 do nothing; with Shift, Ctrl or Alt they ring
// like the other unused combinations.
bool isFunctionKey(std::uint8_t s) {
  return (s >= scan::F1 && s <= scan::F10) || s == scan::F11 || s == scan::F12;
}

class LineEditor {
 public:
  explicit LineEditor(Console& con) : con_(con), screen_(ConsoleParts::screen(con)) {
    row_ = screen_.row();
    col_ = screen_.column();  // 81 after a full prompt row: the entry starts below
  }

  std::string edit() {
    for (;;) {
      placeCursor();
      screen_.showEditCursor(true, insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
      const Keyboard::Typed typed = ConsoleParts::nextTyped(con_);
      screen_.showEditCursor(false, CursorShape::Underline);
      const KeyEvent key = typed.key;
      const bool done = key.kind == KeyEvent::Kind::Paste  ? onPaste(typed.paste)
                        : key.kind == KeyEvent::Kind::Char ? onChar(key.code)
                                                           : onExtended(key.code);
      if (done) break;
    }
    return text_;
  }

 private:
  // True when the entry is finished.
  bool onChar(std::uint8_t c) {
    switch (c) {
      case code::Enter: insert_ = false; return true;
      case code::Backspace:
        if (pos_ > 0) {
          erase(pos_ - 1, 1);
          --pos_;
        } else {
          erase(0, 1);
        }
        return false;
      case code::Tab: typeTab(); return false;
      case code::LineFeed: insert_ = false; return false;
      case code::ctrl('B'): return onExtended(scan::CtrlLeft);
      case code::ctrl('F'): return onExtended(scan::CtrlRight);
      case code::ctrl('K'): return onExtended(scan::Home);
      case code::ctrl('N'): return onExtended(scan::End);
      case code::ctrl('E'): return onExtended(scan::CtrlEnd);
      case code::ctrl('R'): return onExtended(scan::Ins);
      case code::ctrl('U'):
      case code::Esc:
        insert_ = false;
        erase(0, text_.size());
        pos_ = 0;
        return false;
      case code::Break:
        insert_ = false;
        breakOut();
        return true;
      case code::ctrl('T'):  // the function-key row, which the program never shows
        return false;
      case code::ctrl('G'):
      case code::ctrl('L'):
      case 28:  // 28 to 31: Ctrl+backslash, Ctrl+], Ctrl+6, Ctrl+-
      case 29:
      case 30:
      case 31: con_.bell(); return false;
      default: typeChar(static_cast<char>(c)); return false;
    }
  }

  // A paste is text: its characters go in in order, a line end ends the
  // entry, and what the entry cannot take goes with one bell.
  bool onPaste(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<std::uint8_t>(text[i]);
      if (c == code::Enter) {
        if (i + 1 < text.size()) con_.bell();
        insert_ = false;
        return true;
      }
      if (full()) {
        con_.bell();
        return false;
      }
      // Either rings when the entry fills up on the way.
      if (!(c == code::Tab ? typeTab() : typeChar(static_cast<char>(c)))) return false;
    }
    return false;
  }

  bool onExtended(std::uint8_t s) {
    switch (s) {
      case scan::Left:
        insert_ = false;
        if (pos_ > 0) --pos_;
        return false;
      case scan::Right:
        insert_ = false;
        if (pos_ < text_.size())
          ++pos_;
        else
          typeChar(' ');
        return false;
      case scan::CtrlLeft:
        insert_ = false;
        while (pos_ > 0 && !isWordChar(text_[pos_ - 1])) --pos_;
        while (pos_ > 0 && isWordChar(text_[pos_ - 1])) --pos_;
        return false;
      case scan::CtrlRight:
        insert_ = false;
        while (pos_ < text_.size() && isWordChar(text_[pos_])) ++pos_;
        while (pos_ < text_.size() && !isWordChar(text_[pos_])) ++pos_;
        return false;
      case scan::Home:
        insert_ = false;
        pos_ = 0;
        return false;
      case scan::End:
        insert_ = false;
        pos_ = text_.size();
        return false;
      case scan::CtrlEnd:
        insert_ = false;
        erase(pos_, text_.size() - pos_);
        return false;
      case scan::Del: erase(pos_, 1); return false;
      case scan::Ins: insert_ = !insert_; return false;
      default:
        if (!isFunctionKey(s)) con_.bell();
        return false;
    }
  }

  bool full() const { return (insert_ || pos_ == text_.size()) && text_.size() >= kMaxEntry; }

  // Spaces to the next multiple of 8; false (and the bell) when the entry
  // fills up first.
  bool typeTab() {
    const std::size_t target = (pos_ / 8 + 1) * 8;
    while (pos_ < target)
      if (!typeChar(' ')) return false;
    return true;
  }

  // Puts c at the editing position; false (and the bell) when the entry is full.
  bool typeChar(char c) {
    if (full()) {
      con_.bell();
      return false;
    }
    const std::size_t from = pos_;
    if (insert_)
      text_.insert(pos_, 1, c);
    else if (pos_ < text_.size())
      text_[pos_] = c;
    else
      text_.push_back(c);
    ++pos_;
    redraw(from, text_.size());
    return true;
  }

  void erase(std::size_t at, std::size_t n) {
    if (at >= text_.size() || n == 0) return;
    const std::size_t oldSize = text_.size();
    text_.erase(at, n);
    redraw(at, oldSize);
  }

  // The screen cell of entry position i, scrolling first if it lies below
  // row 24.
  void moveTo(std::size_t i) {
    const std::size_t offset = static_cast<std::size_t>(col_ - 1) + i;
    int r = row_ + static_cast<int>(offset / kCols);
    const int c = static_cast<int>(offset % kCols) + 1;
    if (row_ <= 24) {
      while (r > 24) {
        screen_.locate(24, 1);
        screen_.lineBreak();
        --row_;
        --r;
      }
    } else {
      r = 25;
    }
    screen_.locate(r, c);
  }

  // Writes positions [from, to): the entry's characters, then blanks where
  // characters were removed.
  void redraw(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      moveTo(i);
      screen_.put(i < text_.size() ? static_cast<std::uint8_t>(text_[i]) : ' ');
    }
  }

  // The cursor at the editing position. Just past a full row it stays after
  // column 80, as after any text, rather than opening a new row.
  void placeCursor() {
    const std::size_t offset = static_cast<std::size_t>(col_ - 1) + pos_;
    if (pos_ > 0 && pos_ == text_.size() && offset % kCols == 0) {
      moveTo(pos_ - 1);
      screen_.put(static_cast<std::uint8_t>(text_[pos_ - 1]));
      return;
    }
    moveTo(pos_);
  }

  void breakOut() {
    pos_ = text_.size();
    placeCursor();
    screen_.writeRaw("*Break*");
    screen_.lineBreak();
    con_.flush();
    throw ProgramExit{0};
  }

  Console& con_;
  Screen& screen_;
  int row_;
  int col_;
  std::string text_;
  std::size_t pos_ = 0;
  bool insert_ = false;
};

}  // namespace

std::vector<InputItem> inputValue(Console& con, std::string_view prompt, bool questionMark,
                                  std::span<const ItemKind> items) {
  Screen& s = ConsoleParts::screen(con);
  for (;;) {
    s.writeRaw(prompt);
    if (questionMark) s.writeRaw("? ");
    const std::string entry = LineEditor(con).edit();
    s.lineBreak();
    EntryResult result = parseEntry(entry, items);
    if (auto* values = std::get_if<std::vector<InputItem>>(&result)) return std::move(*values);
    s.lineBreak();
    switch (std::get<Rejection>(result)) {
      case Rejection::Overflow:
        s.writeItem("Overflow");
        s.lineBreak();
        break;
      case Rejection::TypeMismatch:
        s.writeItem("Type mismatch");
        s.lineBreak();
        break;
      case Rejection::RedoFromStart: break;
    }
    s.writeItem("Redo from start");
    s.lineBreak();
  }
}

namespace {
template <typename T>
T one(Console& con, std::string_view prompt, bool questionMark, ItemKind kind) {
  const std::array<ItemKind, 1> items{kind};
  return std::get<T>(inputValue(con, prompt, questionMark, items)[0]);
}
}  // namespace

std::int16_t inputInteger(Console& con, std::string_view prompt, bool questionMark) {
  return one<std::int16_t>(con, prompt, questionMark, ItemKind::Integer);
}

float inputReal(Console& con, std::string_view prompt, bool questionMark) {
  return one<float>(con, prompt, questionMark, ItemKind::Real);
}

std::string inputText(Console& con, std::string_view prompt, bool questionMark) {
  return one<std::string>(con, prompt, questionMark, ItemKind::Text);
}

std::pair<std::int16_t, std::int16_t> inputIntegerPair(Console& con, std::string_view prompt,
                                                       bool questionMark) {
  const std::array<ItemKind, 2> items{ItemKind::Integer, ItemKind::Integer};
  auto v = inputValue(con, prompt, questionMark, items);
  return {std::get<std::int16_t>(v[0]), std::get<std::int16_t>(v[1])};
}

}  // namespace keltun
