// orvana-install-update PACKAGE: installs a newer, signed version of the system's Orvana package, as root.
// Started through pkexec by the Orvana installer; see UpdatePackageInstaller for what it checks.
#include "installhelper/UpdatePackageInstaller.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

int main(int argc, char* argv[])
{
    // The tools are looked up where the system keeps them, whatever the caller's PATH said.
    ::setenv("PATH", ORVANA_HELPER_PATH, 1);
    ::umask(022);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: orvana-install-update PACKAGE.deb\n");
        return 2;
    }
    orvana::InstallHelperSettings settings;
    settings.keyFile = QStringLiteral(ORVANA_HELPER_KEY_FILE);
    settings.spoolFolder = QStringLiteral(ORVANA_HELPER_SPOOL);
    return orvana::UpdatePackageInstaller(settings).run(arguments.at(1));
}
