/*
 * Converts position kinds to and from their file spellings and fetches a session's answer model;
 * None maps to an empty string.
 */
#include "answer/AnswerModel.h"

#include "ui/Session.h"

namespace mk {

QString kindName(PositionKind kind) {
  switch (kind) {
    case PositionKind::Normal:
      return QStringLiteral("futuu");
    case PositionKind::Numerator:
      return QStringLiteral("bunsi");
    case PositionKind::Denominator:
      return QStringLiteral("bunbo");
    case PositionKind::None:
      break;
  }
  return QString();
}

PositionKind kindFromName(QStringView name, bool* ok) {
  PositionKind kind = PositionKind::None;
  bool known = true;
  if (name == QLatin1String("futuu"))
    kind = PositionKind::Normal;
  else if (name == QLatin1String("bunsi"))
    kind = PositionKind::Numerator;
  else if (name == QLatin1String("bunbo"))
    kind = PositionKind::Denominator;
  else
    known = name.isEmpty();
  // An empty name gives None with ok true; any other unknown name gives None with ok false.
  if (ok) *ok = known;
  return kind;
}

AnswerModel& Answers(Session& s) { return s.part<AnswerModel>(); }

}  // namespace mk
