#include "ui/Session.h"

#include <atomic>

namespace mk {

std::size_t Session::nextSlot() {
  // Slots are handed out once per kind of part, for every session alike.
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace mk
