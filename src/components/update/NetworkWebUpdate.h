#pragma once

#include "components/WebUpdate.h"
#include "components/update/MinisignVerifier.h"

#include <QByteArray>
#include <QPointer>

#include <optional>

namespace orvana {

class DownloadFile;
class UpdateInfoDialog;
class UpdateTransfer;

// The web update component over Qt Network, with its own information dialog and a minisign check of every
// file before it is started.
class NetworkWebUpdate : public WebUpdate {
    Q_OBJECT
public:
    explicit NetworkWebUpdate(const WebUpdateOptions& options, QObject* parent = nullptr);
    ~NetworkWebUpdate() override;

    bool CheckForUpdate() override;
    bool isRunning() const override { return m_running; }
    WebUpdatePageValues pageValues() const override { return m_values; }

private:
    // The target path for a client-side name, or nothing when the name is not a plain file name.
    std::optional<QString> targetPath(const QString& clientFileName) const;
    bool readInfoPage();
    bool showInfo(bool* checkForUpdate);
    // Where the file goes when TargetFolder does not exist; empty when that folder cannot be made private.
    QString privateFolder() const;
    bool download(DownloadFile& file);
    enum class Start { Started, NotVerified, Failed };
    Start startUpdate(DownloadFile& file);
    QUrl resolve(const QString& address) const;
    UpdateTransfer& transfer();

    WebUpdateOptions m_options;
    MinisignVerifier m_verifier;
    WebUpdatePageValues m_values;
    QByteArray m_infoPage;
    bool m_running = false;
    UpdateTransfer* m_transfer = nullptr;
    QPointer<UpdateInfoDialog> m_dialog;
};

} // namespace orvana
