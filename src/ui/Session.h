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
// call. The accessors and operations without a session work on the session in
// use: the last one made that has not ended (a test makes a fresh one for each
// case instead of resetting what it touched). Before any is made a
// process-wide session stands in.

#include <cstddef>
#include <memory>
#include <vector>

namespace mk {

class Session {
 public:
  // Installed for its lifetime; the session in use before comes back after
  // (sessions may end in any order).
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  template <typename Part>
  Part& part() {
    const std::size_t slot = slotOf<Part>();
    if (slot >= m_parts.size()) m_parts.resize(slot + 1);
    std::shared_ptr<void>& held = m_parts[slot];
    if (!held) held = std::make_shared<Part>();
    return *static_cast<Part*>(held.get());
  }

 private:
  struct Standing {};  // the process-wide stand-in, which installs nothing
  explicit Session(Standing) {}
  friend Session& session();

  template <typename Part>
  static std::size_t slotOf() {
    static const std::size_t slot = nextSlot();
    return slot;
  }
  static std::size_t nextSlot();

  std::vector<std::shared_ptr<void>> m_parts;
  Session* m_previous = nullptr;
  bool m_installed = false;
};

// The session in use.
Session& session();

}  // namespace mk
