#include "support/TestSupport.h"

#include "components/Appearance.h"
#include "components/Clock.h"

#include <QApplication>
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
    // The settings store finds its folder as QSettings does by default, from XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    return folder.path();
}

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ModalWindowCloser::ModalWindowCloser()
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        m_closed.append(modal);
        modal->close();
    });
    m_timer.start();
}

} // namespace orvana::test
