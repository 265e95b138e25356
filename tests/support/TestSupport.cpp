#include "support/TestSupport.h"

namespace mk::test {

QString sourcePath(const QString& relative) { return QStringLiteral(MK_SOURCE_DIR "/") + relative; }

}  // namespace mk::test
