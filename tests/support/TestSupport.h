#pragma once
#include <QString>
#include <QTemporaryDir>

namespace mk::test {

// The source tree, for tests that read the shipped content files.
QString sourcePath(const QString& relative);

}  // namespace mk::test
