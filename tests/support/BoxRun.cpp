#include "support/BoxRun.h"

#include <algorithm>
#include <optional>

#include "support/Basic.h"

#include "support/Harness.h"
#include "support/Panels.h"

namespace keltun::testing {

namespace {

bool showsSavePanel(const Frame& f) {
  return bytesAt(f, kPanelTop + 4, kPanelLeft, 29) == cp(kSavePanel[4]);
}


bool outsidePanel(int r, int c) {
  return r < kPanelTop || r > kPanelBottom || c < kPanelLeft || c > kPanelRight;
}

bool sameAroundPanel(const Frame& a, const Frame& b) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (outsidePanel(r, c) && !(a.at(r, c) == b.at(r, c))) return false;
  return true;
}

}  // namespace

BoxRun runBox(const std::string& answers, const Builder& builder) {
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
  host.onPause = [&] {
    for (const auto& shot : host.shots)
      if (showsSavePanel(shot.frame)) return;
    lastPause = Paused{host.frame(), static_cast<std::uint64_t>(host.bells())};
  };
  host.type(answers + "1\r");
  try {
    builder(con, file);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  BoxRun out;
  // Bells of the drawing only: a prompt screen may show a code 7 too.
  out.bells = static_cast<std::uint64_t>(host.bells()) - (lastPause ? lastPause->bells : 0);
  for (const auto& shot : host.shots)
    if (showsSavePanel(shot.frame)) {
      out.drawn = shot.frame;
      out.underPanel = true;
      break;
    }
  // A pause that showed the box itself, not a prompt screen before it:
  // the save menu then drew only its panel over what the pause showed.
  if (lastPause && sameAroundPanel(lastPause->frame, out.drawn)) {
    out.drawn = lastPause->frame;
    out.underPanel = false;
    out.bells = lastPause->bells;
  }
  out.saved = readFile(file.path());
  return out;
}

::testing::AssertionResult redraws(const BoxRun& box) {
  if (!box.saved.starts_with("CLS\r\n")) return ::testing::AssertionFailure() << "the file does not start with CLS";
  BasicRun ran;
  try {
    ran = runBasic(box.saved);
  } catch (const BasicError& e) {
    return ::testing::AssertionFailure() << "the saved file does not run: " << e.what();
  }
  auto covered = [&](int r, int c) { return box.underPanel && !outsidePanel(r, c); };
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      if (covered(r, c) || box.drawn.at(r, c) == ran.frame.at(r, c)) continue;
      return ::testing::AssertionFailure()
             << "row " << r << " differs from column " << c << " (code " << int(box.drawn.at(r, c).ch) << " attribute "
             << int(box.drawn.at(r, c).attr) << ", the file gives code " << int(ran.frame.at(r, c).ch) << " attribute "
             << int(ran.frame.at(r, c).attr) << ")\n drawn: " << rowText(box.drawn, r)
             << "\n  file: " << rowText(ran.frame, r);
    }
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
