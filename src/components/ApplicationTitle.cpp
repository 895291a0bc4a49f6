#include "components/ApplicationTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace orvana {

namespace {
QString& storedTitle()
{
    static QString title;
    return title;
}
} // namespace

QString ApplicationTitle::get()
{
    if (!storedTitle().isEmpty())
        return storedTitle();
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
    return base.isEmpty() ? base : base.left(1).toUpper() + base.mid(1);
}

void ApplicationTitle::set(const QString& title)
{
    storedTitle() = title;
}

} // namespace orvana
