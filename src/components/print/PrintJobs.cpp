#include "components/print/PrintJobs.h"

#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/print/PrintTarget.h"

#ifdef ORVANA_HAVE_CUPS
#include "components/print/PasswordPrompt.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <future>

namespace orvana {

namespace {

constexpr std::chrono::seconds kBoundWhenDestroyed{2};

} // namespace

void PrintJobs::LookingUp::begin()
{
    if (m_shown)
        return;
    m_shown = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QCoreApplication::instance()->installEventFilter(this);
}

void PrintJobs::LookingUp::end()
{
    if (!m_shown)
        return;
    m_shown = false;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool PrintJobs::LookingUp::eventFilter(QObject* watched, QEvent* event)
{
    // The print dialog or a box on screen: the user sees where things stand.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto* const widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            end();
    }
    return false;
}

#ifdef ORVANA_HAVE_CUPS
PrintJobs::PrintJobs(MessageBoxes& boxes, PrintDoubles doubles)
    : m_boxes(boxes), m_cups(doubles.serverPatience, m_workers.cancellation(), askPassword()),
      m_lookup(m_workers, m_cups, std::move(doubles.printerSource)),
      m_dialog(dialogServerCheck(), std::move(doubles.dialog))
{
}

CupsClient::AskPassword PrintJobs::askPassword()
{
    // The worker waits for the answer, and gives up when its call is cancelled: a queued question, never a
    // blocking one, so that a GUI thread waiting for the workers at shutdown is never waited for in turn.
    return [prompts = &m_prompts](const QString& server, const QString& user,
                                  const Cancellation& cancellation) -> std::optional<CupsClient::Credentials> {
        auto answer = std::make_shared<std::promise<std::optional<CupsClient::Credentials>>>();
        std::future<std::optional<CupsClient::Credentials>> answered = answer->get_future();
        if (cancellation.cancelled())
            return std::nullopt;
        QMetaObject::invokeMethod(
            prompts,
            [answer, server, user] {
                answer->set_value(PasswordPrompt::ask(QApplication::activeWindow(), server, user));
            },
            Qt::QueuedConnection);
        while (answered.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            if (cancellation.cancelled())
                return std::nullopt;
        }
        try {
            return answered.get();
        } catch (const std::future_error&) {
            // The question was dropped unasked: the program is ending.
            return std::nullopt;
        }
    };
}

PrintDialog::ServerCheck PrintJobs::dialogServerCheck()
{
    // Only the system's printers sit behind a server that may keep the dialog waiting.
    if (!m_lookup.usesSystemPrinters())
        return {};
    return [this](std::function<void(bool answers)> answered) -> PrintDialog::CancelCheck {
        // A cancellation of the question's own, so that the user can give it up; shutdown gives it up too.
        auto cancellation = std::make_shared<Cancellation>();
        m_dialogCheck = cancellation;
        m_workers.run<bool>(
            [cancellation, patience = m_cups.patience()] {
                return CupsClient(patience, *cancellation).serverAnswers();
            },
            std::move(answered));
        return [cancellation] { cancellation->cancel(); };
    };
}
#else
PrintJobs::PrintJobs(MessageBoxes& boxes, PrintDoubles doubles)
    : m_boxes(boxes), m_lookup(m_workers, std::move(doubles.printerSource)), m_dialog({}, std::move(doubles.dialog))
{
}
#endif

PrintJobs::~PrintJobs()
{
    shutdown(kBoundWhenDestroyed);
}

bool PrintJobs::shutdown(std::chrono::milliseconds bound)
{
    // Ended without asking (a signal, the session's end): the report is given up, and the log says so.
    if (m_printing)
        qWarning("The report being handed over to the printer was given up as the program ended.");
    m_printing = false;
    m_lookingUp.end();
#ifdef ORVANA_HAVE_CUPS
    if (const auto check = m_dialogCheck.lock())
        check->cancel();
#endif
    return m_workers.shutdown(bound);
}

// The printer is busy with the job being handed over and takes no new settings: the dialog still shows, and
// its OK is refused. A printer the job still works on is represented by a stand-in; otherwise the dialog
// shows on the printer itself, which a new printer object would have to ask the (maybe silent) server for.
void PrintJobs::refuseWhilePrinting(const PrintTarget* busy, QWidget* owner) const
{
    bool accepted = false;
    if (busy && !busy->jobHoldsPrinter()) {
        accepted = m_dialog.executeWithoutChanges(busy->printer(), owner);
    } else {
        QPrinter standIn(QPrinter::HighResolution);
        if (busy)
            standIn.setPrinterName(busy->printer().printerName());
        accepted = m_dialog.execute(standIn, owner);
    }
    if (accepted)
        throw OrvanaError(QObject::tr("Printing in progress"));
}

void PrintJobs::printOn(PrintTarget& target, QWidget* owner, const Draw& draw)
{
    QPrinter& printer = target.printer();
    // Also what the dialog names a PDF file after, where none was named yet.
    printer.setDocName(QObject::tr("Orvana report"));
    if (!m_dialog.execute(printer, owner))
        return;
    // Print right up to the edges the printer can reach; a PDF file keeps the margins of a page.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());

    m_printing = true;
    const QPointer<QWidget> window(owner);
    try {
        // A failure on the way ends the job with what was drawn, then reaches the user.
        target.print(
            draw,
            [this, window](const QString& failure) {
                m_printing = false;
                if (!failure.isEmpty())
                    ShowStandardError(m_boxes, window, failure);
            },
            [this, window](const QString& text, bool notPrinted) {
                // A report that waits has not failed: the user is only told where it is.
                if (notPrinted)
                    ShowStandardError(m_boxes, window, text);
                else
                    m_boxes.information(window, text);
            });
    } catch (...) {
        m_printing = false;
        throw;
    }
}

void PrintJobs::print(QWidget* parent, Draw draw)
{
    if (m_workers.isShutDown())
        return;
    const QPointer<QWidget> owner(parent);
    // The server may take a while to answer: the wait shows from the click until the dialog or a box does.
    m_lookingUp.begin();
    if (m_printing) {
        // The server may be the one keeping the job waiting, and Qt's dialog would wait for it on the GUI
        // thread: a server that does not answer at once refuses the document without the dialog.
        m_lookup.checkServer([this, owner](bool answers) {
            RunGuarded(m_boxes, owner, [&] {
                if (!answers)
                    throw OrvanaError(QObject::tr("Printing in progress"));
                refuseWhilePrinting(m_lookup.last().get(), owner);
            });
            m_lookingUp.end();
        });
        return;
    }
    m_lookup.lookUp(
        [this, owner, draw = std::move(draw)](const std::shared_ptr<PrintTarget>& target, const QString& failure) {
            RunGuarded(m_boxes, owner, [&] {
                if (!failure.isEmpty())
                    throw OrvanaError(failure);
                if (!target)
                    throw OrvanaError(QObject::tr("There is no default printer currently selected"));
                // A document asked for while this one waited for its printer, which then went on to print.
                if (m_printing) {
                    refuseWhilePrinting(target.get(), owner);
                    return;
                }
                if (!m_lookup.notice().isEmpty())
                    m_boxes.information(owner, m_lookup.notice());
                printOn(*target, owner, draw);
            });
            m_lookingUp.end();
        });
}

} // namespace orvana
