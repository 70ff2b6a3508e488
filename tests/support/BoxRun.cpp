/*
 * Runs a box builder on a recording host, picks out the frame that shows its box, and compares
 * that frame with the saved file run by the test BASIC. runBox gathers the drawn frame, the bell
 * count and the file's bytes into a BoxRun, and redraws judges it. The save menu's panel marks the
 * end of the drawing, so frames and pauses are sorted by whether it has been shown yet.
 */
#include "support/BoxRun.h"

#include <algorithm>
#include <optional>

#include "host/TempFiles.h"
#include "support/Basic.h"
#include "support/ConsoleHarness.h"
#include "support/Panels.h"

namespace keltun::testing {

namespace {

// One line of the panel is enough to recognise it: row 4 + 4 = 8, columns 25-53, which is 29
// cells.
bool showsSavePanel(const Frame& f) { return bytesAt(f, kPanelTop + 4, kPanelLeft, 29) == cp(kSavePanel[4]); }

}  // namespace

BoxRun runBox(const std::string& answers, const Builder& builder, Seen seen) {
  TempDir dir;
  RecordingHost host;
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir.path());
  struct Paused {
    Frame frame;
    std::uint64_t bells;
  };
  std::optional<Paused> lastPause;
  auto panelShown = [&] {
    return std::any_of(host.shots.begin(), host.shots.end(),
                       [](const auto& s) { return showsSavePanel(s.frame); });
  };
  // Each pause before the panel replaces the one kept, so the last of them remains; pauses after
  // the panel has been shown are ignored.
  host.onPause = [&] {
    if (!panelShown()) lastPause = Paused{host.frame(), static_cast<std::uint64_t>(host.bells())};
  };
  host.type(answers + "1\r");
  // A builder that asks for more keys after the save runs the script dry, which is a normal end
  // here.
  try {
    builder(con, file);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  BoxRun out;
  out.saved = readFile(file.path());
  if (seen == Seen::AtPause) {
    if (!lastPause) throw std::logic_error("the builder did not pause after drawing");
    out.drawn = lastPause->frame;
    out.bells = lastPause->bells;
    return out;
  }
  // The first frame with the panel is the one wanted, as later ones may have changed.
  for (const auto& shot : host.shots)
    if (showsSavePanel(shot.frame)) {
      out.drawn = shot.frame;
      out.underPanel = true;
      break;
    }
  // Bells of the drawing only: a prompt screen before a last pause may
  // show a code 7 too.
  out.bells = static_cast<std::uint64_t>(host.bells()) - (lastPause ? lastPause->bells : 0);
  return out;
}

::testing::AssertionResult redraws(const BoxRun& box) {
  if (!box.saved.starts_with("CLS\r\n"))
    return ::testing::AssertionFailure() << "the file does not start with CLS";
  BasicRun ran;
  try {
    ran = runBasic(box.saved);
  } catch (const BasicError& e) {
    return ::testing::AssertionFailure() << "the saved file does not run: " << e.what();
  }
  auto covered = [&](int r, int c) {
    return box.underPanel && r >= kPanelTop && r <= kPanelBottom && c >= kPanelLeft && c <= kPanelRight;
  };
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      // Cells are compared whole, glyph and attribute together.
      if (covered(r, c) || box.drawn.at(r, c) == ran.frame.at(r, c)) continue;
      return ::testing::AssertionFailure()
             << "row " << r << " differs from column " << c << " (code " << int(box.drawn.at(r, c).ch)
             << " attribute " << int(box.drawn.at(r, c).attr) << ", the file gives code "
             << int(ran.frame.at(r, c).ch) << " attribute " << int(ran.frame.at(r, c).attr)
             << ")\n drawn: " << rowText(box.drawn, r) << "\n  file: " << rowText(ran.frame, r);
    }
  // The test BASIC counts each ring, while the console stops at its limit per frame, so the file's
  // count is capped before comparing.
  const std::uint64_t bells = std::min(ran.bells, Console::kMaxRingsPerFrame);
  if (box.bells != bells)
    return ::testing::AssertionFailure() << box.bells << " bells drawn, the file rings " << bells;
  return ::testing::AssertionSuccess();
}

std::string typed(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += std::to_string(v) + "\r";
  return out;
}

}  // namespace keltun::testing
