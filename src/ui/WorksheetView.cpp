#include "ui/WorksheetView.h"

namespace mk {

// Until the page sets its view, a session's worksheet is shown nowhere: a view
// of its own that does nothing (and remembers the caret's timer) answers.
WorksheetView& Session::view() { return m_view ? *m_view : part<WorksheetView>(); }

}  // namespace mk
