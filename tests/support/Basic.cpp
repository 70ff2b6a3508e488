/*
 * Reads a whole file into statements first, then runs them one by one on a private Screen.
 * `runBasic` cuts the file at CR LF and `tokenize` cuts each line at its colons. `Machine` then
 * steps a line and statement pair through the result, and FOR and NEXT redirect it by changing the
 * place that follows. Parsing and evaluation are one pass: the expression methods share a position
 * in the token list and return values directly. `Illegal` ends one statement and is caught in
 * `run`, while `BasicError` ends the whole run and reaches the caller.
 */
#include "support/Basic.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "console/Screen.h"

namespace keltun::testing {

namespace {

struct Token {
  enum class Kind { Number, Name, Text, Sign } kind;
  std::string text;  // a name in capitals; a sign is one character
  long number = 0;
};

// Thrown while a statement executes. Whatever that statement did before the throw stays done.
struct Illegal {};  // an illegal function call

using Tokens = std::vector<Token>;

// One statement's tokens, and the text it came from.
struct Statement {
  Tokens tokens;
  std::string source;
};

// The kind is tested first because a quoted ";" is a Text token with the same first character.
bool isSign(const Token& t, char c) { return t.kind == Token::Kind::Sign && t.text[0] == c; }

// Starts with one empty statement, so a blank line yields a statement without tokens, which
// `execute` passes over. A colon inside quotes does not split, since the quoted part is consumed
// whole.
std::vector<Statement> tokenize(std::string_view line) {
  std::vector<Statement> out(1);
  std::size_t start = 0;
  // Gives the current statement its source and moves `start` past the colon. In CLS:PRINT 1 the
  // colon is at 3, so "CLS" is stored and the next source starts at 4.
  auto finish = [&](std::size_t end) {
    out.back().source = std::string(line.substr(start, end - start));
    start = end + 1;
  };
  // The loop header has no increment: each branch must move `i` past what it read, or the loop
  // would not end.
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    Tokens& tokens = out.back().tokens;
    if (c == ' ') {
      ++i;
    } else if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) throw BasicError("unclosed text in: " + std::string(line));
      tokens.push_back({Token::Kind::Text, std::string(line.substr(i + 1, end - i - 1))});
      i = end + 1;
    } else if (std::isdigit(c)) {
      std::size_t end = i;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      tokens.push_back({Token::Kind::Number, "", std::stol(std::string(line.substr(i, end - i)))});
      i = end;
    } else if (std::isalpha(c)) {
      // Takes letters and digits as far as they go, then at most one $ or %. A keyword therefore
      // needs a separator after it: FORI=1 reads as an assignment to FORI.
      std::string name;
      while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i])))
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(line[i++])));
      if (i < line.size() && (line[i] == '$' || line[i] == '%')) name += line[i++];
      tokens.push_back({Token::Kind::Name, name});
    } else if (c == ':') {
      finish(i);
      out.emplace_back();
      ++i;
    } else if (std::string_view(";,()+-=").find(static_cast<char>(c)) != std::string_view::npos) {
      tokens.push_back({Token::Kind::Sign, std::string(1, static_cast<char>(c))});
      ++i;
    } else {
      throw BasicError("unknown character " + std::to_string(c) + " in: " + std::string(line));
    }
  }
  // The last statement has no colon after it, so the end of the line closes it.
  finish(line.size());
  return out;
}

// While `run` is set, `text` does not hold the characters yet, so read the text through `joined`
// or handle `run` first.
struct Value {
  bool isText = false;
  long number = 0;
  std::string text;
  // STRING$ and SPACE$ stay a count and a byte until something joins them,
  // so that a row of 32,761 blanks costs nothing to make.
  std::optional<std::pair<std::size_t, char>> run;

  // Builds the text once and drops `run`, so a second call returns the same string. The reference
  // lives only as long as this Value.
  const std::string& joined() {
    if (run) {
      text.assign(run->first, run->second);
      run.reset();
    }
    return text;
  }
};

class Machine {
 public:
  explicit Machine(std::vector<std::vector<Statement>> lines) : lines_(std::move(lines)) {}

  BasicRun run() {
    BasicRun out;
    Place at{0, 0};
    while (at.line < lines_.size()) {
      if (at.statement >= lines_[at.line].size()) {
        at = {at.line + 1, 0};
        continue;
      }
      const Statement& s = lines_[at.line][at.statement];
      // Set before the statement executes, so that FOR and NEXT can overwrite it. If the statement
      // turns out illegal, the run still moves on from here.
      Place next{at.line, at.statement + 1};
      try {
        execute(s.tokens, at, next);
      } catch (const Illegal&) {
        out.skipped.push_back(s.source);
      }
      at = next;
    }
    out.frame = screen_.frame();
    out.bells = bells_;
    out.row = screen_.row();
    out.column = screen_.column();
    return out;
  }

 private:
  struct Place {
    std::size_t line, statement;
  };
  // `limit` is worked out once on entry. `body` is the statement after the FOR, where NEXT jumps
  // back to.
  struct Loop {
    std::string name;
    long limit;
    Place body;
  };

  // Expressions, from `pos` on; each leaves `pos` after what it read.
  Value expression(const Tokens& t, std::size_t& pos) {
    // Works from left to right: 10-3-2 becomes 7-2, then 5. Text accepts only +, and text never
    // mixes with a number.
    Value v = unary(t, pos);
    while (pos < t.size() && (isSign(t[pos], '+') || isSign(t[pos], '-'))) {
      const bool plus = isSign(t[pos++], '+');
      Value w = unary(t, pos);
      if (v.isText != w.isText || (v.isText && !plus)) throw BasicError("type mismatch");
      if (v.isText)
        v.text = v.joined() + w.joined();
      else
        v.number = plus ? v.number + w.number : v.number - w.number;
    }
    return v;
  }

  // Binds tighter than the binary signs, so -2+3 gives 1. The recursion lets signs stack: --5
  // gives 5.
  Value unary(const Tokens& t, std::size_t& pos) {
    if (pos < t.size() && isSign(t[pos], '-')) {
      ++pos;
      Value v = unary(t, pos);
      v.number = -v.number;
      return v;
    }
    return primary(t, pos);
  }

  Value primary(const Tokens& t, std::size_t& pos) {
    if (pos >= t.size()) throw BasicError("missing operand");
    const Token& k = t[pos++];
    switch (k.kind) {
      case Token::Kind::Number: return {false, k.number, {}, std::nullopt};
      case Token::Kind::Text: return {true, 0, k.text, std::nullopt};
      case Token::Kind::Sign:
        if (k.text == "(") {
          Value v = expression(t, pos);
          expect(t, pos, ')');
          return v;
        }
        throw BasicError("unexpected " + k.text);
      case Token::Kind::Name: break;
    }
    // Function names are tested before variables, so none of the three can be read as a variable.
    if (k.text == "CHR$" || k.text == "STRING$" || k.text == "SPACE$") {
      expect(t, pos, '(');
      // The braces make a list holding one argument; parentheses would make that many zeros.
      std::vector<long> args{number(t, pos)};
      while (pos < t.size() && isSign(t[pos], ',')) {
        ++pos;
        args.push_back(number(t, pos));
      }
      expect(t, pos, ')');
      return call(k.text, args);
    }
    // The last character of the name picks the table. Indexing the map creates a missing entry, so
    // a name never assigned reads as empty text or 0.
    if (k.text.back() == '$') return {true, 0, texts_[k.text], std::nullopt};
    return {false, numbers_[k.text], {}, std::nullopt};
  }

  // A wrong number of arguments is a `BasicError`, a value out of range is `Illegal`. CHR$(256) is
  // illegal, but STRING$(3, 321) gives three of code 65, since 321 & 0xFF is 65.
  static Value call(const std::string& name, const std::vector<long>& args) {
    if (name == "CHR$" && args.size() == 1) {
      if (args[0] < 0 || args[0] > 255) throw Illegal{};
      return {true, 0, std::string(1, static_cast<char>(args[0])), std::nullopt};
    }
    if (name == "SPACE$" && args.size() == 1) {
      if (args[0] < 0) throw Illegal{};
      return {true, 0, {}, std::pair{static_cast<std::size_t>(args[0]), ' '}};
    }
    if (name == "STRING$" && args.size() == 2) {
      if (args[0] < 0) throw Illegal{};
      return {true, 0, {}, std::pair{static_cast<std::size_t>(args[0]), static_cast<char>(args[1] & 0xFF)}};
    }
    throw BasicError("wrong arguments to " + name);
  }

  long number(const Tokens& t, std::size_t& pos) {
    const Value v = expression(t, pos);
    if (v.isText) throw BasicError("a number was expected");
    return v.number;
  }

  static void expect(const Tokens& t, std::size_t& pos, char sign) {
    if (pos >= t.size() || !isSign(t[pos], sign)) throw BasicError(std::string("expected ") + sign);
    ++pos;
  }

  static void expectEnd(const Tokens& t, std::size_t pos) {
    if (pos != t.size()) throw BasicError("more than one statement holds");
  }

  // Keywords are matched before the assignment form, so a keyword cannot be assigned to. COLOR
  // reads and checks both values before it touches the screen, so an illegal one leaves the
  // colours as they were.
  void execute(const Tokens& t, Place at, Place& next) {
    if (t.empty()) return;
    if (t[0].kind != Token::Kind::Name) throw BasicError("a statement starts with a name");
    const std::string& word = t[0].text;
    std::size_t pos = 1;
    if (word == "CLS") {
      expectEnd(t, pos);
      screen_.clear();
    } else if (word == "COLOR") {
      const long fg = number(t, pos);
      expect(t, pos, ',');
      const long bg = number(t, pos);
      expectEnd(t, pos);
      if (fg < 0 || fg > 31 || bg < 0 || bg > 15) throw Illegal{};
      screen_.setColor(static_cast<int>(fg), static_cast<int>(bg));
    } else if (word == "LOCATE") {
      locate(t, pos);
    } else if (word == "PRINT") {
      print(t, pos);
    } else if (word == "FOR") {
      if (pos >= t.size() || t[pos].kind != Token::Kind::Name) throw BasicError("FOR without a name");
      const std::string name = t[pos++].text;
      expect(t, pos, '=');
      const long from = number(t, pos);
      if (pos >= t.size() || t[pos].kind != Token::Kind::Name || t[pos].text != "TO")
        throw BasicError("FOR without TO");
      ++pos;
      const long limit = number(t, pos);
      expectEnd(t, pos);
      numbers_[name] = from;
      if (from <= limit)
        loops_.push_back({name, limit, next});
      else
        next = afterNext(at);
    } else if (word == "NEXT") {
      // NEXT may stand without a name and then belongs to the innermost loop. A name given must
      // match that loop.
      if (loops_.empty()) throw BasicError("NEXT without FOR");
      Loop& loop = loops_.back();
      if (pos < t.size() && t[pos].text != loop.name) throw BasicError("NEXT of another loop");
      if (++numbers_[loop.name] <= loop.limit)
        next = loop.body;
      else
        loops_.pop_back();
    } else if (pos < t.size() && isSign(t[pos], '=')) {
      ++pos;
      Value v = expression(t, pos);
      expectEnd(t, pos);
      // A name ending in $ takes only text, and any other name only a number.
      if (v.isText != (word.back() == '$')) throw BasicError("type mismatch in assignment");
      if (v.isText)
        texts_[word] = v.joined();
      else
        numbers_[word] = v.number;
    } else {
      throw BasicError("not in the subset: " + word);
    }
  }

  // The statement after the NEXT that closes the FOR at `at`.
  Place afterNext(Place at) const {
    // Counts the loops opened inside the skipped body. With FOR J, NEXT, NEXT after the FOR, the
    // depth goes to 1, the first NEXT takes it back to 0, and the second finds 0 and is the match.
    int depth = 0;
    Place p{at.line, at.statement + 1};
    while (p.line < lines_.size()) {
      if (p.statement >= lines_[p.line].size()) {
        p = {p.line + 1, 0};
        continue;
      }
      const Tokens& t = lines_[p.line][p.statement].tokens;
      if (!t.empty() && t[0].text == "FOR") ++depth;
      if (!t.empty() && t[0].text == "NEXT" && depth-- == 0) return {p.line, p.statement + 1};
      ++p.statement;
    }
    throw BasicError("FOR without NEXT");
  }

  void locate(const Tokens& t, std::size_t& pos) {
    std::vector<long> args{number(t, pos)};
    while (pos < t.size() && isSign(t[pos], ',')) {
      ++pos;
      args.push_back(number(t, pos));
    }
    expectEnd(t, pos);
    if (args.size() > 3) throw BasicError("LOCATE takes at most three values");
    // The third value is applied before the row and column are checked, so it takes effect even if
    // the statement then proves illegal.
    if (args.size() == 3) {
      if (args[2] != 0 && args[2] != 1) throw Illegal{};
      screen_.locate(std::nullopt, std::nullopt, static_cast<int>(args[2]));
    }
    const bool rowOk = args[0] >= 1 && args[0] <= kRows;
    const bool colOk = args.size() < 2 || (args[1] >= 1 && args[1] <= kCols);
    if (!rowOk || !colOk) throw Illegal{};
    if (args.size() == 1)
      screen_.locate(static_cast<int>(args[0]));
    else
      screen_.locate(static_cast<int>(args[0]), static_cast<int>(args[1]));
  }

  void print(const Tokens& t, std::size_t& pos) {
    // Stays true for a bare PRINT, which breaks the line. Each separator clears it and each item
    // sets it again, so only the last thing printed decides.
    bool lineEnds = true;
    while (pos < t.size()) {
      if (isSign(t[pos], ';')) {
        ++pos;
        lineEnds = false;
        continue;
      }
      if (isSign(t[pos], ',')) {
        ++pos;
        nextZone();
        lineEnds = false;
        continue;
      }
      Value v = expression(t, pos);
      if (v.run)
        item(v.run->first, v.run->second);
      else
        item(v.isText ? v.text : numberText(v.number));
      lineEnds = true;
    }
    if (lineEnds) screen_.lineBreak();
  }

  // A number as PRINT shows it: its sign or a blank, the digits, a blank.
  static std::string numberText(long n) {
    // Negated as unsigned because the lowest long has no positive counterpart. 5 prints as " 5 "
    // and -5 as "-5 ".
    const unsigned long magnitude =
        n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    std::string out(1, n < 0 ? '-' : ' ');
    out += std::to_string(magnitude);
    out += ' ';
    return out;
  }

  // The fit rule for an item of `length` characters.
  void fit(std::size_t length) {
    // With 80 columns, column 71 leaves 81 - 71 = 10 places: ten characters stay on the line,
    // eleven start a new one. An item of 256 or more never counts as fitting, so it starts at
    // column 1.
    const int free = screen_.wrapPending() ? 0 : kCols + 1 - screen_.column();
    const bool fits = length < 256 && length <= static_cast<std::size_t>(free);
    if (!fits && screen_.column() != 1) screen_.lineBreak();
  }

  void item(const std::string& bytes) {
    fit(bytes.size());
    for (char c : bytes) screen_.put(static_cast<std::uint8_t>(c));
  }

  // A long run (the widest located boxes) goes to the screen whole;
  // ScreenRuns holds its run equal to as many puts.
  void item(std::size_t count, char c) {
    fit(count);
    const auto byte = static_cast<std::uint8_t>(c);
    if (count > kLongRun) {
      screen_.putRun(byte, count);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) screen_.put(byte);
  }

  // A comma: on to the next print zone of 14 columns, or the next line.
  void nextZone() {
    constexpr int kZone = 14, kLastZone = 57;
    const int col = screen_.column();
    if (col > kLastZone) {
      screen_.lineBreak();
      return;
    }
    // From column 20, 19 / 14 * 14 + 14 + 1 gives 29. From column 15, the start of a zone, it also
    // gives 29, so a comma there passes over a whole zone. The gap is filled with blanks.
    const int target = (col - 1) / kZone * kZone + kZone + 1;
    while (screen_.column() < target) screen_.put(' ');
  }

  static constexpr std::size_t kLongRun = 4096;

  std::vector<std::vector<Statement>> lines_;
  // The callback keeps `this`, so a Machine must stay where it was built.
  Screen screen_{[this](std::uint64_t n) { bells_ += n; }};
  std::uint64_t bells_ = 0;
  // Keyed by the full name with its suffix, so A and A% are separate variables.
  std::map<std::string, long> numbers_;
  std::map<std::string, std::string> texts_;
  // Innermost loop last.
  std::vector<Loop> loops_;
};

}  // namespace

// Every line is tokenized before the first one runs, so an unknown character on the last line
// throws before anything is drawn. The last line needs its CR LF too. An empty file gives the
// untouched fresh screen.
BasicRun runBasic(std::string_view file) {
  std::vector<std::vector<Statement>> lines;
  while (!file.empty()) {
    const std::size_t end = file.find("\r\n");
    if (end == std::string_view::npos) throw BasicError("a line without CR LF at the end of the file");
    const std::string_view line = file.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) throw BasicError("a lone CR or LF in a line");
    lines.push_back(tokenize(line));
    file.remove_prefix(end + 2);
  }
  return Machine(std::move(lines)).run();
}

}  // namespace keltun::testing
