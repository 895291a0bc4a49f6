#pragma once

#include "OrvanaConfig.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace orvana {

// Orvana's own options are --help and --version. Qt's (-platform, -session, -style...) are taken out by
// the application object; the two answers come before it, so that they need no display.
namespace CommandLine {

inline void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Orvana " ORVANA_VERSION_TEXT ", a pregnancy calculator: from the first day of the last period\n"
                       "it works out the probable conception date, the trimesters and the due date."));
    // -v and -h as well as --version and --help; Qt's single-dash words stay whole words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
}

// Prints the version or the help and returns the exit code when asked for them; otherwise nothing, and
// the program starts. Options it does not know may still be Qt's, so they are left for later.
inline std::optional<int> answerWithoutDisplay(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    describe(parser);
    parser.parse(arguments);
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs("Orvana " ORVANA_VERSION_TEXT "\n", stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all"))) {
        // The usage line names the program as a user types it, whatever path started it.
        int coreArgc = 1;
        char name[] = "orvana";
        char* coreArgv[] = {name, nullptr};
        const QCoreApplication core(coreArgc, coreArgv);
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    return std::nullopt;
}

// Once the application object has taken Qt's options, what is left must be Orvana's: anything else is
// refused with a message on standard error and exit code 1. --help-all is answered here, since Qt's
// display options are listed by the display's application object.
inline void refuseUnknownOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
}

// A start with no display to open the window on ends here, with exit code 1 and the reason on standard
// error. The options are read first all the same, on Qt's display-less "minimal" platform: an unknown
// option is named as on any start, and --help-all lists Qt's options too.
inline int refuseStartWithoutDisplay(int argc, char* argv[], const QString& reason)
{
    std::vector<char*> arguments;
    char name[] = "orvana";
    arguments.push_back(name); // the usage line names the program as a user types it
    for (int i = 1; i < argc; ++i) {
        // A -platform given here would win over the display-less one.
        const char* arg = argv[i];
        if ((std::strcmp(arg, "-platform") == 0 || std::strcmp(arg, "--platform") == 0) && i + 1 < argc) {
            ++i;
            continue;
        }
        arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    qputenv("QT_QPA_PLATFORM", "minimal");
    // Nothing the platform may say while it starts (XDG_RUNTIME_DIR, fonts) helps a user without a display.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QApplication app(count, arguments.data());
    refuseUnknownOptions(app);
    std::fputs(qPrintable(reason + QLatin1Char('\n')), stderr);
    return 1;
}

// The desktop entry's id, by which a Wayland compositor matches the windows with the entry's name and
// icon. Set before the application object, which passes it on as the windows' application id.
inline void nameDesktopEntry()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANA_APP_ID));
}

} // namespace CommandLine
} // namespace orvana
