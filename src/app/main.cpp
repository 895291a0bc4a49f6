#include "OrvanaConfig.h"
#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"
#include "app/SingleInstance.h"
#include "components/Appearance.h"
#include "components/ApplicationTitle.h"
#include "components/Services.h"
#include "components/TerminationSignals.h"
#include "ui/main/TOrvanaForm.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = orvana::CommandLine::answerWithoutDisplay(argc, argv))
        return *answered;
    if (const QString noDisplay = orvana::DisplayPlatform::missingDisplay(argc, argv); !noDisplay.isEmpty())
        return orvana::CommandLine::refuseStartWithoutDisplay(argc, argv, noDisplay);
    // One copy per user: a later start brings the running one's window forward and ends.
    orvana::SingleInstance instance;
    if (!instance.isFirst())
        return instance.bringFirstForward() ? 0 : 1;
    orvana::CommandLine::nameDesktopEntry();
    const bool choseDisplayPlatform = orvana::DisplayPlatform::chooseBeforeStart();
    std::optional<orvana::DisplayPlatform::OpeningGuard> opening(
        std::in_place, orvana::DisplayPlatform::scanArguments(argc, argv).display);
    QApplication app(argc, argv);
    opening.reset();
    orvana::CommandLine::refuseUnknownOptions(app);
    orvana::DisplayPlatform::forgetChoice(choseDisplayPlatform);
    orvana::InstallFontSubstitutions();
    orvana::InstallDesignedAppearance();

    // Sound, printing and the update check, with whatever work they have under way, end with the event loop:
    // before the windows and the application object go, never in the process's own exit.
    orvana::Services services;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&services] { services.shutdown(); });

    // The main window alone: its creation, show and first activation need no other window. The windows its
    // commands open (about, help, conception date, update message) are made when first opened, so that
    // nobody waits at start for windows that are not shown.
    orvana::TOrvanaForm OrvanaForm(services);
    OrvanaForm.show();
    OrvanaForm.activateWindow();
    QObject::connect(&instance, &orvana::SingleInstance::activationRequested, &OrvanaForm,
                     [&OrvanaForm] { OrvanaForm.bringForward(); });
    instance.listen(&OrvanaForm);
    // Ended from outside, the program saves what the exit command saves; the signal is taken on the event
    // loop, where the window and the settings can be used.
    orvana::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &orvana::TerminationSignals::received, &OrvanaForm,
                     [&OrvanaForm] { OrvanaForm.endOnRequest(); });

    // The program takes its own name only once its window exists.
    orvana::ApplicationTitle::set(QStringLiteral(ORVANA_PRODUCT_TITLE));
    return app.exec();
}
