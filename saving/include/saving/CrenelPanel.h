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
#include <string_view>

#include "console/Console.h"
#include "host/cp437.h"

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

}  // namespace keltun
