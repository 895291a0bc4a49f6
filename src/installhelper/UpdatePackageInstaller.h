#pragma once

#include <QString>

namespace orvana {

// Where the helper finds what it trusts and where it works; fixed when the helper is built, never taken from
// the caller, who is an ordinary user asking for root.
struct InstallHelperSettings {
    // The public keys the installed package trusts, one minisign .pub file or several one after the other.
    QString keyFile;
    // A root-owned folder; each run copies the package into a fresh folder inside and removes it afterwards.
    QString spoolFolder;
    QString packageName = QStringLiteral("orvana");
    QString productName = QStringLiteral("Orvana");
    // The most a signature may say the package holds.
    qint64 maxBytes = qint64(1) << 30;
};

// Installs a new version of the system's package for an ordinary user, as root. The package named by the user
// (and its .minisig beside it) live in folders the user's processes can write to, so both are first copied into a
// root-owned folder, following no link anywhere on the path; everything after that reads the copies only. The
// signature comes first: its trusted comment, checked with a trusted key, must name this product, this file and
// the package's length, which bounds the copy. The copy is installed when its signature verifies, the version
// signed is newer than the installed one (whose state must be known), and the package itself is that version of
// this package. Runs take the spool in turn, and each first removes what killed runs left there.
class UpdatePackageInstaller {
public:
    explicit UpdatePackageInstaller(InstallHelperSettings settings);

    // 0 when the package was installed; otherwise 1, with the reason written to the standard error.
    int run(const QString& packagePath);

private:
    bool refuse(const QString& reason) const;

    InstallHelperSettings m_settings;
};

} // namespace orvana
