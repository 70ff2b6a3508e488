#pragma once
// The black-on-brown panel with crenellated top and bottom edges that the
// save menu draws over a box and the redo menu extends downwards. Every line
// is 29 columns wide and starts at column 25.
//
//    ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗
//    ║ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ║
//    ║                         ║
//    ╚═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╝
//      ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝

#include <span>
#include <string>
#include <string_view>

#include "console/Console.h"

namespace keltun {

using CrenelPanel = std::span<const std::string_view>;

namespace crenel {
inline constexpr int kColumn = 25;
inline constexpr std::string_view kBlank = "                             ";
inline constexpr std::string_view kFramed = " ║                         ║ "_cp;
inline constexpr std::string_view kBottomMerlons = " ╚═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╝ "_cp;
inline constexpr std::string_view kBottomEdge = "   ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝   "_cp;
static_assert(kBlank.size() == 29 && kFramed.size() == 29);
static_assert(kBottomMerlons.size() == 29 && kBottomEdge.size() == 29);
}  // namespace crenel

// Line k (counting from 1) goes to row firstRow + k, black on brown; the
// colours are left at yellow on black.
void drawCrenelPanel(Console& con, CrenelPanel lines, int firstRow);

// The panel's prompt at column 30 of `promptRow`, read as a text, echoed
// black on brown; the colours are left at yellow on black.
std::string pickANumber(Console& con, int promptRow);

// The wrong-number message on the row below the prompt for two seconds, then
// blanks over both rows that restore the brown interior. An entry that ran
// past column 50 keeps its tail.
void wrongNumber(Console& con, int promptRow);

}  // namespace keltun
