#include "ui/WorksheetView.h"

namespace mk {

namespace {

WorksheetView* s_installed = nullptr;

}  // namespace

WorksheetView& worksheetView() {
  static WorksheetView none;
  return s_installed ? *s_installed : none;
}

InstalledView::InstalledView(WorksheetView& view) : m_previous(s_installed) { s_installed = &view; }

InstalledView::~InstalledView() { s_installed = m_previous; }

}  // namespace mk
