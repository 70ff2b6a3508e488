// The twelve special boxes. Each drawing is a list of writes in order, each
// design's saved lines the BASIC that draws the same cells. Quotation marks
// are parts of their own, with the box characters between them.
//
// Rows that end exactly in column 80 matter: with a line end the next write
// starts on the next row; without one (J's top and bottom) the cursor waits
// after column 80 and the next glyph wraps.

#include "builders/SpecialDesigns.h"

namespace keltun::special {

namespace {

constexpr std::string_view q = "\"";

// One saved line per row, as in the file.
// clang-format off

// A: a double-line frame around the whole screen.
constexpr Write kDrawA[] = {
    line(text("╔"_cp), run(78, "═"_cp), text("╗"_cp)),
    line(text("║"_cp), blank(78), text("║"_cp)).times(21),
    line(text("╚"_cp), run(78, "═"_cp), text("╝"_cp)),
};
constexpr SavedLine kSaveA[] = {
    saved("PRINT CHR$(201); STRING$(78, 205); CHR$(187)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT CHR$(186); SPACE$(78);  CHR$(186)"),
    saved("NEXT"),
    saved("PRINT CHR$(200); STRING$(78, 205); CHR$(188)"),
};

constexpr Write kDrawB[] = {
    line(text("╓"_cp), run(78, "─"_cp), text("╖"_cp)),
    line(text("║"_cp), blank(78), text("║"_cp)).times(21),
    line(text("╙"_cp), run(78, "─"_cp), text("╜"_cp)),
};
constexpr SavedLine kSaveB[] = {
    saved("PRINT CHR$(214); STRING$(78, 196); CHR$(183)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT CHR$(186); SPACE$(78); CHR$(186)"),
    saved("NEXT"),
    saved("PRINT CHR$(211); STRING$(78, 196); CHR$(189)"),
};

constexpr Write kDrawC[] = {
    line(text("╒"_cp), run(78, "═"_cp), text("╕"_cp)),
    line(text("│"_cp), blank(78), text("│"_cp)).times(21),
    line(text("╘"_cp), run(78, "═"_cp), text("╛"_cp)),
};
constexpr SavedLine kSaveC[] = {
    saved("PRINT CHR$(213); STRING$(78, 205); CHR$(184)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT CHR$(179); SPACE$(78); CHR$(179)"),
    saved("NEXT"),
    saved("PRINT CHR$(212); STRING$(78, 205); CHR$(190)"),
};

constexpr Write kDrawD[] = {
    line(text("╞"_cp), run(78, "═"_cp), text("╡"_cp)),
    line(text("│"_cp), blank(78), text("│"_cp)).times(21),
    line(text("╞"_cp), run(78, "═"_cp), text("╡"_cp)),
};
constexpr SavedLine kSaveD[] = {
    saved("PRINT CHR$(198); STRING$(78, 205); CHR$(181)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT CHR$(179); SPACE$(78); CHR$(179)"),
    saved("NEXT"),
    saved("PRINT CHR$(198); STRING$(78, 205); CHR$(181)"),
};

constexpr Write kDrawE[] = {
    line(run(80, "┼"_cp)),
    line(text("┼┼"_cp), blank(76), text("┼┼"_cp)).times(21),
    line(run(80, "┼"_cp)),
};
constexpr SavedLine kSaveE[] = {
    saved("PRINT STRING$(80, 197)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT STRING$(2, 197); SPACE$(76); STRING$(2, 197)"),
    saved("NEXT"),
    saved("PRINT STRING$(80, 197)"),
};

// F: the sides stand in columns 10 and 71; the edges run on past them.
constexpr Write kDrawF[] = {
    line(run(9, "═"_cp), text("╦"_cp), run(60, "═"_cp), text("╦"_cp), run(9, "═"_cp)),
    line(text("║"_cp), blank(60), text("║"_cp)).from(2, 10).times(21),
    line(run(9, "═"_cp), text("╩"_cp), run(60, "═"_cp), text("╩"_cp), run(9, "═"_cp)),
};
constexpr SavedLine kSaveF[] = {
    saved("PRINT STRING$(9, 205)", q, "╦"_cp, q, "STRING$(60, 205)", q, "╦"_cp, q, "STRING$(9, 205)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("LOCATE side + 1, 10: PRINT", q, "║"_cp, q, "SPACE$(60)", q, "║"_cp, q),
    saved("NEXT"),
    saved("PRINT STRING$(9, 205)", q, "╩"_cp, q, "STRING$(60, 205)", q, "╩"_cp, q, "STRING$(9, 205)"),
};

constexpr Write kDrawG[] = {
    line(run(80, "╪"_cp)),
    line(text("╪╪"_cp), blank(76), text("╪╪"_cp)).times(21),
    line(run(80, "╪"_cp)),
};
constexpr SavedLine kSaveG[] = {
    saved("PRINT STRING$(80, 216)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT STRING$(2, 216); SPACE$(76); STRING$(2, 216)"),
    saved("NEXT"),
    saved("PRINT STRING$(80, 216)"),
};

constexpr Write kDrawH[] = {
    line(run(80, "╫"_cp)),
    line(text("║ ║"_cp), blank(74), text("║ ║"_cp)).times(21),
    line(run(80, "╫"_cp)),
};
constexpr SavedLine kSaveH[] = {
    saved("PRINT STRING$(80, 215)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT", q, "║ ║"_cp, q, "SPACE$(74)", q, "║ ║"_cp, q),
    saved("NEXT"),
    saved("PRINT STRING$(80, 215)"),
};

constexpr Write kDrawI[] = {
    line(run(80, "║"_cp)),
    line(text("║║"_cp), blank(76), text("║║"_cp)).times(21),
    line(run(80, "║"_cp)),
};
constexpr SavedLine kSaveI[] = {
    saved("PRINT STRING$(80, 186)"),
    saved("FOR SIDE = 1 TO 21"),
    saved("PRINT  CHR$(186); CHR$(186); SPACE$(76); CHR$(186); CHR$(186)"),
    saved("NEXT"),
    saved("PRINT STRING$(80, 186)"),
};

// J: 22 rows. The top and bottom are 40 separate writes with no line end, so
// the cursor waits after column 80 of row 22 and nothing scrolls.
constexpr Write kDrawJ[] = {
    stay(text("╠╣"_cp)).times(40),
    line(text("╠╣"_cp), text("╠╣"_cp), blank(72), text("╠╣"_cp), text("╠╣"_cp)).times(20),
    stay(text("╠╣"_cp)).times(40),
};
constexpr SavedLine kSaveJ[] = {
    saved("Style$ =", q, "╠╣"_cp, q),
    saved("FOR TOP = 1 TO 40"),
    saved("PRINT Style$;"),
    saved("NEXT"),
    saved("FOR side = 2 TO 21"),
    saved("PRINT Style$; Style$; SPACE$(72); Style$; Style$"),
    saved("NEXT"),
    saved("FOR bottom = 1 TO 40"),
    saved("PRINT Style$;"),
    saved("NEXT"),
};

// K: narrow (columns 6-75) at top and bottom, full width in rows 8-16. The
// middle rows move no cursor: each goes on where the last line ended.
constexpr Write kDrawK[] = {
    line(text("╔"_cp), run(68, "═"_cp), text("╗"_cp)).from(1, 6),
    line(text("║"_cp), blank(68), text("║"_cp)).from(2, 6).times(6),
    line(text("╔"_cp), run(4, "═"_cp), text("╝"_cp), blank(68), text("╚"_cp), run(4, "═"_cp), text("╗"_cp)),
    line(text("║"_cp), blank(78), text("║"_cp)).times(7),
    line(text("╚"_cp), run(4, "═"_cp), text("╗"_cp), blank(68), text("╔"_cp), run(4, "═"_cp), text("╝"_cp)),
    line(text("║"_cp), blank(68), text("║"_cp)).from(17, 6).times(6),
    line(text("╚"_cp), run(68, "═"_cp), text("╝"_cp)).from(23, 6),
};
constexpr SavedLine kSaveK[] = {
    saved("LOCATE 1, 6: PRINT CHR$(201); STRING$(68, 205); CHR$(187)"),
    saved("FOR side = 2 TO 7"),
    saved("LOCATE side, 6: PRINT CHR$(186); SPACE$(68); CHR$(186)"),
    saved("NEXT"),
    saved("PRINT CHR$(201); STRING$(4, 205); CHR$(188); SPACE$(68); CHR$(200); STRING$(4, 205); CHR$(187)"),
    saved("FOR side = 10 TO 16"),
    saved("PRINT CHR$(186); SPACE$(78); CHR$(186)"),
    saved("NEXT"),
    saved("PRINT CHR$(200); STRING$(4, 205); CHR$(187); SPACE$(68); CHR$(201); STRING$(4, 205); CHR$(188)"),
    saved("FOR side = 17 TO 22"),
    saved("LOCATE side, 6: PRINT CHR$(186); SPACE$(68); CHR$(186)"),
    saved("NEXT"),
    saved("LOCATE 23, 6: PRINT CHR$(200); STRING$(68, 205); CHR$(188)"),
};

// L: a full frame whose top and bottom edges are moved in to rows 2 and 22,
// leaving square tabs at the corners.
constexpr Write kDrawL[] = {
    line(text("╔════╗"_cp), blank(68), text("╔════╗"_cp)),
    line(text("║"_cp), blank(78), text("║"_cp)).times(21),
    line(text("╚"_cp), run(68, "═"_cp), text("╝"_cp)).from(2, 6),
    line(text("╔"_cp), run(68, "═"_cp), text("╗"_cp)).from(22, 6),
    line(text("╚════╝"_cp), blank(68), text("╚════╝"_cp)).from(23, 1),
};
constexpr SavedLine kSaveL[] = {
    saved("PRINT", q, "╔════╗"_cp, q, "SPACE$(68)", q, "╔════╗"_cp, q),
    saved("FOR side = 1 TO 21"),
    saved("PRINT", q, "║"_cp, q, "SPACE$(78)", q, "║"_cp, q),
    saved("NEXT"),
    saved("LOCATE 2, 6: PRINT", q, "╚"_cp, q, "STRING$(68, 205)", q, "╝"_cp, q),
    saved("LOCATE 22, 6: PRINT", q, "╔"_cp, q, "STRING$(68, 205)", q, "╗"_cp, q),
    saved("LOCATE 23, 1: PRINT", q, "╚════╝"_cp, q, "SPACE$(68)", q, "╚════╝"_cp, q),
};

// clang-format on

constexpr Design kDesigns[] = {
    {kDrawA, kSaveA}, {kDrawB, kSaveB}, {kDrawC, kSaveC}, {kDrawD, kSaveD},
    {kDrawE, kSaveE}, {kDrawF, kSaveF}, {kDrawG, kSaveG}, {kDrawH, kSaveH},
    {kDrawI, kSaveI}, {kDrawJ, kSaveJ}, {kDrawK, kSaveK}, {kDrawL, kSaveL},
};

void writeOnce(Console& con, const Write& w) {
  Statement s = con.print();
  for (std::size_t i = 0; i < w.count; ++i) {
    const Item& p = w.items[i];
    switch (p.kind) {
      case Item::Kind::Text: s << p.text; break;
      case Item::Kind::Run: s << repeatChar(p.count, p.code); break;
      case Item::Kind::Blank: s << spaces(p.count); break;
    }
  }
  if (w.endsLine) s << lineEnd;
}

}  // namespace

const Design* design(char letter) {
  if (letter < 'A' || letter > 'L') return nullptr;
  return &kDesigns[letter - 'A'];
}

void draw(Console& con, const Design& d) {
  for (const Write& w : d.drawing) {
    for (int i = 0; i < w.repeat; ++i) {
      if (w.at) con.locate(w.at->row + i, w.at->column);
      writeOnce(con, w);
    }
  }
}

}  // namespace keltun::special
