#pragma once

#include "components/WebUpdate.h"
#include "gestation/GestationResults.h"
#include "ui_TOrvanaForm.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <optional>

class QMenu;

namespace orvana {

class CyclingTrayIcon;
class Tform_Message;
class UpdateCheck;

class TAboutBox;
class THelpForm;
class TForm1;

// The main window: the calendar for the first day of the last period and every result that follows.
class TOrvanaForm : public QMainWindow, public Ui::TOrvanaForm {
    Q_OBJECT

public:
    explicit TOrvanaForm(QWidget* parent = nullptr);
    ~TOrvanaForm() override;

    // The windows created after this one, which its commands open.
    void setAboutBox(TAboutBox* box) { m_aboutBox = box; }
    void setHelpForm(THelpForm* form) { m_helpForm = form; }
    void setForm1(TForm1* form) { m_form1 = form; }
    void setFormMessage(Tform_Message* form);
    // Where the update component looks and what it trusts; the build-time values unless given. Read when the
    // component is created, on the first "Check for updates".
    void setWebUpdateOptions(const WebUpdateOptions& options);

    // Module state, shared by the handlers and read by the printed report.
    GestationResults results;
    QString savedDateText;
    qint32 stayOnTopValue = 0;
    qint32 flashingIconValue = 0;

    // The tray icon, its menu and its two pictures: the face and an empty one, so that flashing
    // alternates the face with nothing.
    CyclingTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QList<QIcon> ImageList1;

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFocusWindowChanged(QWindow* focusWindow);
    void computeAndShow(bool withSign);
    void setStayOnTop(bool onTop);

    bool m_activatedOnce = false;
    QPointer<QWindow> m_lastFocusWindow;

    TAboutBox* m_aboutBox = nullptr;
    THelpForm* m_helpForm = nullptr;
    TForm1* m_form1 = nullptr;
    QWidget* m_formMessage = nullptr;
    // The update check and the handlers of its component mxWebUpdate1.
    UpdateCheck* m_updateCheck;
};

} // namespace orvana
