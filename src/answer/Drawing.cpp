#include "answer/Drawing.h"

#include "answer/AnswerModel.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Layout.h"

namespace mk {

std::function<bool()> pageVisible;

bool isPageVisible() { return pageVisible && pageVisible(); }

QColor glyphColour(const QString& text) {
  (void)text;
  return Qt::black;
}

void drawBox(int box) { (void)box; }

void DrawCurrentBox() {}

}  // namespace mk
