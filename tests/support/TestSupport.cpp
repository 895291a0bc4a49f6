#include "support/TestSupport.h"

#include "components/Appearance.h"
#include "components/Clock.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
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

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PdfLines(const QString& path)
{
    QStringList texts;
    for (const QString& line :
         RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}).split(u'\n')) {
        const QString text = line.simplified();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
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
