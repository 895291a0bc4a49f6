#include "support/TestSupport.h"

#include "components/Appearance.h"
#include "components/Clock.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace orvana::test {

void SetUpLikeTheProgram()
{
    InstallFontSubstitutions();
    InstallDesignedAppearance();
}

void SetToday(DateValue today)
{
    Clock::setTodayProvider([today] { return today; });
}

void ResetToday()
{
    Clock::setTodayProvider({});
}

QString UseTemporarySettingsFolder()
{
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    return folder.path();
}

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace orvana::test
