/*
 * Sorts terminal names into families by case-sensitive prefix; unknown or empty ones become Xterm.
 */
#include "keydecoder/TermFamily.h"

namespace keltun {

TermFamily familyOf(std::string_view term) {
  if (term.starts_with("linux")) return TermFamily::Linux;
  if (term.starts_with("rxvt")) return TermFamily::Rxvt;
  // A plain "st" prefix would also claim other names, such as "stv52".
  if (term == "st" || term.starts_with("st-") || term.starts_with("stterm")) return TermFamily::St;
  if (term.starts_with("alacritty")) return TermFamily::Alacritty;
  if (term.starts_with("mlterm")) return TermFamily::Mlterm;
  return TermFamily::Xterm;
}

}  // namespace keltun
