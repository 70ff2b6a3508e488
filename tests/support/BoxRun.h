#pragma once
// One box builder run headlessly with its answers and a save: the box as it
// was shown, and the TESTBOX.BAS it saved.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/Next.h"

namespace keltun::testing {

// Where the save menu's panel stands: rows 4-16, columns 25-53.
inline constexpr int kPanelTop = 4, kPanelBottom = 16, kPanelLeft = 25, kPanelRight = 53;

struct BoxRun {
  // The box as the pause after drawing showed it, or, for a builder with no
  // such pause, as the save menu first showed it, with its panel over it.
  Frame drawn;
  bool underPanel = false;
  std::uint64_t bells = 0;  // rung by the time `drawn` was shown
  std::string saved;
};

using Builder = std::function<Next(Console&, CodeFile&)>;

// Where the box is seen whole: at the pause after drawing (the located box),
// or, for builders with none, under the save menu's panel.
enum class Seen { AtPause, UnderPanel };

// Types `answers`, then 1 and Enter in the save menu.
BoxRun runBox(const std::string& answers, const Builder& builder, Seen seen);

// Whether the saved file, run by the test BASIC (support/Basic.h) on a
// fresh screen, shows what the builder drew: every glyph and colour (those
// under the save menu's panel excepted when it covers the box), and as many
// bells as the console lets through in one frame. The saved lines set no
// colours and, unlike the located box, never hide the cursor, so neither the
// cursor nor its shape is compared.
::testing::AssertionResult redraws(const BoxRun& box);

// Typed answers: each value ended by Enter.
std::string typed(std::initializer_list<int> values);

}  // namespace keltun::testing
