#include "app/DisplayPlatform.h"
#include "components/Appearance.h"
#include "components/ApplicationTitle.h"
#include "ui/main/TOrvanaForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const bool choseDisplayPlatform = orvana::DisplayPlatform::ChooseBeforeStart();
    QApplication app(argc, argv);
    orvana::DisplayPlatform::ForgetChoice(choseDisplayPlatform);
    orvana::InstallFontSubstitutions();
    orvana::InstallDesignedAppearance();

    // The main window alone: its creation, show and first activation need no other window. The windows its
    // commands open (about, help, conception date, update message) are made when first opened, so that
    // nobody waits at start for windows that are not shown.
    orvana::TOrvanaForm OrvanaForm;
    OrvanaForm.show();
    OrvanaForm.activateWindow();

    // The program takes its own name only once its window exists.
    orvana::ApplicationTitle::set(QStringLiteral("Orvana v2.73"));
    return app.exec();
}
