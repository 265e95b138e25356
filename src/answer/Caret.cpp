#include "answer/Caret.h"

namespace mk {

CaretState& Caret() {
  static CaretState state;
  return state;
}

CaretHooks& caretHooks() {
  static CaretHooks hooks;
  return hooks;
}

void CaretTick() {}
void RefreshCaret() {}
void UpdateModeIndicator() {}
void EraseCaret() {}

}  // namespace mk
