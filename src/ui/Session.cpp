#include "ui/Session.h"

namespace mk {

namespace {

Session* s_installed = nullptr;

}  // namespace

Session::Session() : m_previous(s_installed), m_installed(true) { s_installed = this; }

Session::~Session() {
  if (!m_installed) return;
  // Usually the last one made goes first; one that goes out of turn is taken
  // out of the chain, so no session ever comes back after it is gone.
  if (s_installed == this) {
    s_installed = m_previous;
    return;
  }
  for (Session* s = s_installed; s; s = s->m_previous)
    if (s->m_previous == this) {
      s->m_previous = m_previous;
      return;
    }
}

std::size_t Session::nextSlot() {
  static std::size_t next = 0;
  return next++;
}

Session& session() {
  static Session standing{Session::Standing{}};
  return s_installed ? *s_installed : standing;
}

}  // namespace mk
