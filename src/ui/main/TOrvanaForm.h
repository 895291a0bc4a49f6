#pragma once

#include "components/WebUpdate.h"
#include "dates/DateValue.h"
#include "ui/main/ModuleState.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSessionManager;

namespace Ui {
class TOrvanaForm;
}

namespace orvana {

class CyclingTrayIcon;
class Services;
class UpdateCheck;

class TAboutBox;
class THelpForm;
class TForm1;
class Tform_Message;

// The main window: the calendar for the first day of the last period and every result that follows. Its controls
// keep their designed names (see docs/NAMES.md) and are its own: others reach them by object name.
class TOrvanaForm : public QMainWindow {
    Q_OBJECT

public:
    // services: the program's, which outlive this window.
    explicit TOrvanaForm(Services& services, QWidget* parent = nullptr);
    ~TOrvanaForm() override;

    // The windows its commands open, handed over beforehand; otherwise each is made when first opened.
    void setAboutBox(TAboutBox* box);
    void setHelpForm(THelpForm* form);
    void setForm1(TForm1* form);
    void setFormMessage(Tform_Message* form);
    // Where the update component looks and what it trusts; the build-time values unless given. Read when the
    // component is created, on the first "Check for updates".
    void setWebUpdateOptions(const WebUpdateOptions& options);

    // The state the handlers share, as it stands.
    const ModuleState& moduleState() const { return m_state; }

    // A request from outside to end the program (SIGTERM, SIGINT, SIGHUP, the session's end): the settings are
    // saved as the exit command saves them and the program ends. Nothing can be asked of the user who is not
    // there: a failing write is logged, and the program ends all the same.
    void endOnRequest();

    // The program started again: the window comes back from the tray or from behind others, with a modal
    // window open over it in front.
    void bringForward();

protected:
    void showEvent(QShowEvent* event) override;
    // The application's quit request from outside the program (the session manager's Die): the session ends.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window manager's close (its close box or key, a task bar's Close): the exit command.
    void closeEvent(QCloseEvent* event) override;

private:
    // Handlers.
    void FormCreate();
    void FormShow();
    void PD2Change();
    void McalDayChange();
    void CDateSButtonClick();
    void PrintSButtonClick();
    void ShowResults(const GestationResults& results, bool withSign);

    void Exit1Click();
    void MinimiseClick();
    void Restore1Click();
    void TrayIcon1Click();
    void Stayontop1Click();
    void FlashingIcon1Click();
    void Help3Click();
    void About3Click();
    void About1Click();
    void Checkforupdates1Click();

    // The windows its commands open. Each is created, over this window, when it is first needed, so that
    // the start shows this window alone as fast as it can; it is then only hidden between openings and keeps
    // its state. A window handed over beforehand is used instead.
    TAboutBox* aboutBox();
    THelpForm* helpForm();
    TForm1* form1();
    Tform_Message* formMessage();

    // Writes the settings as they stand now; what failed otherwise.
    struct SaveFailure {
        QString message;
        QString detail; // the file and the system's reason
        QString text() const;
    };
    std::optional<SaveFailure> saveSettings();
    // The failure in the standard error box, with a way out: true when the user chose to quit without saving.
    bool quitsWithoutSaving(const SaveFailure& failure);
    void onCommitDataRequest(QSessionManager& manager);
    // Ends the event loop, and with it the program, once the loop takes the request.
    void quitProgram();

    void applyDesignedLook();
    void relateCaptions();
    void onFocusWindowChanged(QWindow* focusWindow);
    void computeAndShow(bool withSign);
    // The sign alone, for a window shown before any activation; no other field changes and no sound plays.
    void showSign();
    void setStayOnTop(bool onTop);

    Services& m_services;
    std::unique_ptr<Ui::TOrvanaForm> m_ui;
    ModuleState m_state;

    // The tray icon, its menu and its two pictures: the face and an empty one, so that flashing
    // alternates the face with nothing.
    CyclingTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QList<QIcon> ImageList1;

    // The program is ending: its settings are written, or it ends without them (the user chose so, or nobody
    // was there to ask).
    bool m_ending = false;
    bool m_activatedOnce = false;
    QPointer<QWindow> m_lastFocusWindow;

    QPointer<TAboutBox> m_aboutBox;
    QPointer<THelpForm> m_helpForm;
    QPointer<TForm1> m_form1;
    QPointer<Tform_Message> m_formMessage;
    // The day the program started: the conception-date window opens on it, whenever it is first opened.
    DateValue m_startDay = 0;
    // The update check and the handlers of its component mxWebUpdate1.
    UpdateCheck* m_updateCheck;
};

} // namespace orvana
