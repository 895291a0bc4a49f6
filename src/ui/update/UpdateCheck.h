#pragma once

#include "components/WebUpdate.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace orvana {

class Services;
class Tform_Message;

// The main window's update check: owns the web update component mxWebUpdate1 and answers its events with the
// message window form_Message and the program's message boxes.
class UpdateCheck : public QObject {
    Q_OBJECT

public:
    // window: the main window, which owns this and the component and parents every box.
    explicit UpdateCheck(Services& services, QWidget* window);

    void setFormMessage(Tform_Message* form) { m_formMessage = form; }
    // Where the component looks and what it trusts; the build-time values unless given. Read when the component
    // is created, on the first check.
    void setOptions(const WebUpdateOptions& options) { m_options = options; }

    // Starts one check and returns; every outcome is shown by the handlers as the check goes on. Errors go to
    // the standard error box.
    void check();
    // Ends a check under way at once, with nothing more shown (when the program quits, say).
    void cancel();

private:
    void createWebUpdate1();
    void closeFormMessage();

    void mxWebUpdate1BeforeGetInfo();
    void mxWebUpdate1StatementAccepted(qint64 Issued);
    void mxWebUpdate1NoUpdateFound();
    void mxWebUpdate1NotConfirmed();
    void mxWebUpdate1ClockWrong();
    bool mxWebUpdate1UpdateAvailable(const QString& ActualVersion, const QString& NewVersion);
    QString mxWebUpdate1GetClientFileName(const QString& FileName);
    void mxWebUpdate1AfterDownload(const QString& FileName);
    void mxWebUpdate1VerificationFailed(const QString& FileName);
    void mxWebUpdate1CannotExecute(const QString& FileName);
    void mxWebUpdate1UpdateFailed(const QString& FileName, int ExitStatus);
    void mxWebUpdate1DownloadError();

    Services& m_services;
    QWidget* m_window;
    // Created by the first check, so that Qt Network stays off the start path.
    WebUpdate* mxWebUpdate1 = nullptr;
    QPointer<Tform_Message> m_formMessage;
    std::optional<WebUpdateOptions> m_options;
    // The check under way has told the user its file could not be verified.
    bool m_verificationFailed = false;
};

} // namespace orvana
