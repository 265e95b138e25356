#pragma once
// The state of one running worksheet: the answer model, the caret, the editing
// and keyboard state, the records, the answer counts, the locations, the
// start-up's flags and the explanations'. Each folder keeps its part as a
// plain struct and reaches it through its own accessor, given the session
// (Answers(session), Records(session), locations(session) …); a part is made,
// as its struct starts, the first time it is asked for.
//
// main() makes the program's one session, keeps it for the whole run and hands
// it to the start-up and the main window, which pass it down to what they
// call. Nothing reaches a session any other way: a function may touch exactly
// the sessions it is given, so two sessions (a test's, the class report's
// answer pictures) live side by side without knowing of each other.
//
// The session also holds the view of its worksheet: what the logic asks of the
// windows goes to the view the page has set, and to a view that does nothing
// before it has (or in a test that sets none).

#include <cstddef>
#include <memory>
#include <vector>

namespace mk {

class WorksheetView;

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  template <typename Part>
  Part& part() {
    // A part is found by the address of its kind's tag: no count of kinds is
    // kept anywhere, and a session holds only the few parts it was asked for.
    const void* const kind = &kindTag<Part>;
    for (const Held& held : m_parts)
      if (held.kind == kind) return *static_cast<Part*>(held.part.get());
    m_parts.push_back({kind, std::make_shared<Part>()});
    return *static_cast<Part*>(m_parts.back().part.get());
  }

  // The windows that show this worksheet (ui/WorksheetView.h).
  WorksheetView& view();
  // The page's view from now on; nullptr goes back to the view that does
  // nothing. The view must outlive its time here: InstalledView sees to it.
  void setView(WorksheetView* view) { m_view = view; }
  WorksheetView* installedView() const { return m_view; }

 private:
  template <typename Part>
  static constexpr char kindTag = 0;

  struct Held {
    const void* kind;
    std::shared_ptr<void> part;
  };
  std::vector<Held> m_parts;
  WorksheetView* m_view = nullptr;
};

}  // namespace mk
