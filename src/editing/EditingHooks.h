#pragma once
// What editing needs from the windows above it, set by their owners. Unset
// hooks are skipped. Page visibility and the focus come from the answer
// folder's hooks (pageVisible in answer/Drawing.h, focusCurrentBox in
// answer/Layout.h).

#include <functional>

namespace mk {

struct EditingHooks {
  // The page's selection of an answer box, Picture1_Click(index): makes the
  // box current, lays it out, draws it and shows its caret.
  std::function<void(int index)> selectBox;
  // SubmitAnswer: the 書き込み button and the Enter key.
  std::function<void()> submitAnswer;
  // Hides the red "○" mark Label1(index) of a box (when its answer is erased).
  std::function<void(int index)> hideMark;
};

EditingHooks& editingHooks();

}  // namespace mk
