#include <QDir>

#include "FuzzSupport.h"
#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "records/RecordsState.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"

namespace mk::fuzz {

WorksheetSetting::WorksheetSetting(Scratch& scratch, MsgResult answer) {
  // The media scans show the busy pointer, which needs the GUI.
  startQt(QtNeed::Gui);
  platform.program = scratch.path(QStringLiteral("program"));
  platform.documents = scratch.path(QStringLiteral("docs"));
  m_override = std::make_unique<PlatformOverride>(platform);
  m_script = std::make_unique<MessageScript>(std::vector<MsgResult>{}, answer);

  Locations& loc = locations(m_session);
  loc.UserRoot = scratch.path(QStringLiteral("user"));
  loc.StudentNumber = QStringLiteral("7");
  loc.StudentFolder = scratch.path(QStringLiteral("user/d7"));
  loc.ContentRoot = scratch.path(QStringLiteral("program/CDROM"));
  loc.ContentLabel = QStringLiteral("ROLKAXM");
  loc.DataMediumMark = QStringLiteral("KVO");
  loc.InstallMode = QStringLiteral("NN");
  // A missing key ends the program; here it ends nothing but the input.
  startupLinks(m_session).endProgram = [] {};
}

WorksheetSetting::~WorksheetSetting() {
  m_script.reset();
  m_override.reset();
}

}  // namespace mk::fuzz
