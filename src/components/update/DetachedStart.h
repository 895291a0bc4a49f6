#pragma once

#include <QString>
#include <QStringList>

namespace orvana {

// Starts program with arguments in a session of its own that outlives this process, like
// QProcess::startDetached. True once the program runs; false when it could not be started at all.
bool startDetached(const QString& program, const QStringList& arguments);

} // namespace orvana
