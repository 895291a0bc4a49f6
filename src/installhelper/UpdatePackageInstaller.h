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
    qint64 maxBytes = qint64(1) << 30;
};

// Installs a new version of the system's package for an ordinary user, as root. The package named by the user
// (and its .minisig beside it) live in folders the user's processes can write to, so both are first copied into a
// root-owned folder, without following a link; everything after that reads the copies only. The copy is installed
// when its signature verifies against a trusted key, its trusted comment names this product, this file and a
// version newer than the installed one, and the package itself is that version of this package.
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
