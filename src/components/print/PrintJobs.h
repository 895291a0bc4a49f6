#pragma once

#include "components/PrintDoubles.h"
#include "components/Printing.h"
#include "components/print/PrintDialog.h"
#include "components/print/PrintWorkers.h"
#include "components/print/PrinterLookup.h"

#include <QObject>

#include <memory>

#ifdef ORVANA_HAVE_CUPS
#include "components/print/Cancellation.h"
#include "components/print/CupsClient.h"
#endif

namespace orvana {

class MessageBoxes;
class PrintTarget;

// Documents printed one job at a time: the printer looked up afresh, the print dialog, then one job on the
// chosen printer. From the dialog's OK until the printer layer has taken the job, the object is busy; a
// document asked for in that time is refused once its dialog is confirmed.
class PrintJobs final : public Printing {
public:
    PrintJobs(MessageBoxes& boxes, PrintDoubles doubles);
    ~PrintJobs() override;

    void print(QWidget* parent, Draw draw) override;
    bool busy() const override { return m_printing; }
    bool shutdown(std::chrono::milliseconds bound) override;

private:
    // A busy cursor from the click until the print dialog or a box is on screen, or the document is given up.
    class LookingUp : public QObject {
    public:
        ~LookingUp() override { end(); }
        void begin();
        void end();

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        bool m_shown = false;
    };

#ifdef ORVANA_HAVE_CUPS
    PrintDialog::ServerCheck dialogServerCheck();
    CupsClient::AskPassword askPassword();
#endif
    void refuseWhilePrinting(const PrintTarget* busy, QWidget* owner) const;
    void printOn(PrintTarget& target, QWidget* owner, const Draw& draw);

    MessageBoxes& m_boxes;
    // Where the workers' questions to the user are asked, on the GUI thread; it goes after the workers.
    QObject m_prompts;
    // First of the parts, so that it goes last: the others hand their calls to it.
    PrintWorkers m_workers;
#ifdef ORVANA_HAVE_CUPS
    CupsClient m_cups;
#endif
    PrinterLookup m_lookup;
    PrintDialog m_dialog;
#ifdef ORVANA_HAVE_CUPS
    // The question the open dialog waits for, to be given up at shutdown.
    std::weak_ptr<Cancellation> m_dialogCheck;
#endif
    LookingUp m_lookingUp;
    bool m_printing = false;
};

} // namespace orvana
