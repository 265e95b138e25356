/*
 * Holds the program's single hook set and builds explanation document names.
 */
#include "page/PageHooks.h"

namespace mk {

PageHooks& pageHooks() {
  static PageHooks hooks;
  return hooks;
}

QString explanationDocument(int page, int area) {
  return QStringLiteral("F15_%1_%2.rtf").arg(page).arg(area + 1);
}

}  // namespace mk
