/*
 * Helpers for Qt test programs. They set up fonts and appearance, fix today's date through Clock
 * and move settings into a temporary folder. They also rerun one test function under another user
 * id, run command-line tools, read text and fonts out of PDFs, and close any modal window that
 * opens. Failures give an empty or marked result rather than stopping the test.
 */
#include "support/TestSupport.h"

#include "components/Appearance.h"
#include "components/Clock.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orvana::test {

void SetUpLikeTheProgram()
{
    InstallFontSubstitutions();
    InstallDesignedAppearance();
}

void SetToday(DateValue today)
{
    // The date is captured by value, so every query returns it until ResetToday clears the
    // provider.
    Clock::setTodayProvider([today] { return today; });
}

void ResetToday()
{
    Clock::setTodayProvider({});
}

QString UseTemporarySettingsFolder()
{
    // Static: one folder per process, kept until exit, so repeated calls return the same path.
    static QTemporaryDir folder;
    // The settings store finds its folder as QSettings does by default, from XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    // Both formats' user scope point at the same folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    return folder.path();
}

bool RunsAsRoot()
{
#ifdef Q_OS_UNIX
    // The effective user id, so a set-uid run also counts as root.
    return ::geteuid() == 0;
#else
    return false;
#endif
}

bool PassesUnprivileged(const char* testFunction)
{
    // The row of a data-driven test alone.
    const QString tag = QTest::currentDataTag() ? u':' + QString::fromUtf8(QTest::currentDataTag()) : QString();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The settings folder of this run belongs to root: the unprivileged run makes its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    run.setProcessEnvironment(environment);
    // setpriv switches the real user and group ids to 65534 and drops the supplementary groups,
    // then runs this test program again with only testFunction selected.
    run.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
               QCoreApplication::applicationFilePath(), QString::fromLatin1(testFunction)});
    // A run still going after two minutes counts as failed.
    const bool finished = run.waitForFinished(120000);
    const bool passed = finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    // The channels are merged, so the warning shows the child's standard output and error
    // together.
    if (!passed)
        qWarning().noquote() << "The run as nobody failed:" << run.errorString() << "\n" << run.readAll();
    return passed;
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
    // On failure the text itself names the failed tool and its error output, so a comparison with
    // expected output fails visibly instead of matching an empty string.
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

// Only the mother's name varies; every other line is fixed text.
QStringList ExampleReportLines(const QString& mother)
{
    return {
        QStringLiteral("Obstetric Printout for %1, dated Wednesday 5 August 2009").arg(mother),
        QStringLiteral("Congratulations....."),
        QStringLiteral("First day of Last Period - Monday 25 May 2009"),
        QStringLiteral("Conception Date is on or around - 08 June 2009"),
        QStringLiteral("Your 2nd Trimester is expected to start on or around - 17 August 2009"),
        QStringLiteral("Your 3rd Trimester is expected to start on or around - 7 December 2009"),
        QStringLiteral("Most babies will probably arrive between - 8 February 2010 and 15 March 2010"),
        QStringLiteral("At the moment, you are 10 weeks and 2 days pregnant."),
        QStringLiteral("You still have 29 weeks and 5 days to that special Day!!!"),
        QStringLiteral("Your expected Delivery date is on or around Monday 1 March 2010"),
    };
}

QStringList MissingReportFonts(const QString& pdfPath)
{
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdfPath});
    QStringList missing;
    // The trailing space makes each name match exactly: "LiberationSans " cannot match inside
    // "LiberationSans-Bold".
    for (const char* font : {"LiberationSans-Bold ", "LiberationSans-BoldItalic ", "LiberationSans "}) {
        if (!fonts.contains(QLatin1String(font)))
            missing.append(QString::fromLatin1(font).trimmed());
    }
    return missing;
}

ModalWindowCloser::ModalWindowCloser()
{
    // Every 10 ms, closes the visible active modal widget so that a blocking exec returns;
    // m_closed keeps each widget it closed.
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
