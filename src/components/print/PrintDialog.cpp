#include "components/print/PrintDialog.h"

#include "components/ErrorBox.h"
#include "components/PrintDialogStandIn.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>

#include <utility>

namespace orvana {

namespace {

constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(PrintDialog::kCupsOptionsProperty);

// The options above leave Qt's own dialog offering page ranges, a page set and a reversed order, which the
// report, printed whole, has no use for; and the dialog shows them again whenever it updates itself. They
// are found by the names Qt's design gives them; a dialog without them has nothing to hide.
class WholeDocumentOnly : public QObject {
public:
    explicit WholeDocumentOnly(QPrintDialog& dialog) : QObject(&dialog)
    {
        for (const char* name : {"gbPrintRange", "reverse"}) {
            if (auto* widget = dialog.findChild<QWidget*>(QLatin1String(name))) {
                widget->hide();
                widget->installEventFilter(this);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            static_cast<QWidget*>(watched)->hide();
        return false;
    }
};

// Qt's dialog asks the CUPS server about the chosen printer on the GUI thread as it is confirmed, and a server
// that has stopped answering would freeze every window from then on. So the server is asked first, off the
// GUI thread, while the dialog says so and takes no other choice than Cancel; a server that stays silent ends
// the dialog with a failure instead.
class ServerCheckingPrintDialog : public QPrintDialog {
public:
    ServerCheckingPrintDialog(QPrinter* printer, QWidget* parent, PrintDialog::ServerCheck checkServer)
        : QPrintDialog(printer, parent), m_checkServer(std::move(checkServer))
    {
    }

    bool serverSilent() const { return m_serverSilent; }

    void accept() override
    {
        if (!m_checkServer || printer()->outputFormat() != QPrinter::NativeFormat) {
            QPrintDialog::accept();
            return;
        }
        if (m_cancelCheck)
            return;
        showWaiting(true);
        m_cancelCheck = m_checkServer([self = QPointer<ServerCheckingPrintDialog>(this)](bool answers) {
            if (self && self->m_cancelCheck)
                self->checked(answers);
        });
    }

    void done(int result) override
    {
        // Cancel or Escape while the server is asked: its answer no longer matters.
        if (m_cancelCheck) {
            const PrintDialog::CancelCheck cancel = std::exchange(m_cancelCheck, {});
            cancel();
            showWaiting(false);
        }
        QPrintDialog::done(result);
    }

private:
    void checked(bool answers)
    {
        m_cancelCheck = {};
        showWaiting(false);
        if (!isVisible())
            return;
        if (answers) {
            QPrintDialog::accept();
        } else {
            m_serverSilent = true;
            reject();
        }
    }

    // Every control but Cancel is shut while the server is asked, and a line above the buttons says why.
    void showWaiting(bool waiting)
    {
        auto* const buttons = findChild<QDialogButtonBox*>();
        QPushButton* const cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
        if (!cancel) {
            // A dialog of another make: shut as a whole, as before.
            setEnabled(!waiting);
            return;
        }
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != buttons && child != m_status && !child->isWindow())
                child->setEnabled(!waiting);
        }
        for (QAbstractButton* button : buttons->buttons())
            button->setEnabled(!waiting || button == cancel);
        if (waiting) {
            if (!m_status) {
                m_status = new QLabel(tr("Contacting the print server\u2026"), this);
                m_status->setObjectName(QStringLiteral("contactingServer"));
                if (auto* const box = qobject_cast<QBoxLayout*>(layout()))
                    box->insertWidget(box->indexOf(buttons), m_status);
            }
            m_status->show();
            cancel->setFocus();
            setCursor(Qt::BusyCursor);
        } else {
            if (m_status)
                m_status->hide();
            unsetCursor();
        }
    }

    PrintDialog::ServerCheck m_checkServer;
    PrintDialog::CancelCheck m_cancelCheck;
    QPointer<QLabel> m_status;
    bool m_serverSilent = false;
};

} // namespace

PrintDialog::PrintDialog(ServerCheck checkServer, std::shared_ptr<PrintDialogStandIn> standIn)
    : m_checkServer(std::move(checkServer)), m_standIn(std::move(standIn))
{
}

PrintDialog::~PrintDialog() = default;

bool PrintDialog::execute(QPrinter& printer, QWidget* parent) const
{
    if (m_standIn)
        return m_standIn->exec(printer, parent);

    ServerCheckingPrintDialog dialog(&printer, parent, m_checkServer);
    // Printing to a PDF file gives the report to a user without a printer, or away from one.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintToFile);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    new WholeDocumentOnly(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (dialog.serverSilent())
        throw OrvanaError(QObject::tr("The report was not printed: the print server does not answer"));
    return accepted;
}

bool PrintDialog::executeWithoutChanges(QPrinter& printer, QWidget* parent) const
{
    const QString name = printer.printerName();
    const int copies = printer.copyCount();
    const bool collate = printer.collateCopies();
    const QPrinter::DuplexMode duplex = printer.duplex();
    const QPrinter::ColorMode colorMode = printer.colorMode();
    const QPageLayout layout = printer.pageLayout();
    const QVariant cupsOptions = printer.printEngine()->property(kCupsOptions);

    const bool accepted = execute(printer, parent);

    if (printer.printerName() != name)
        printer.setPrinterName(name);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    printer.setColorMode(colorMode);
    printer.setPageLayout(layout);
    printer.printEngine()->setProperty(kCupsOptions, cupsOptions);
    return accepted;
}

} // namespace orvana
