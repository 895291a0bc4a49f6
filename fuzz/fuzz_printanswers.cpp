// The print server's answers as the print module reads them: any bytes taken as an IPP response, then the
// printer's and the job's states, and the texts the user would see.
#include "components/print/PrinterAnswers.h"

#include <cups/ipp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace orvana;

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t left;
};

ssize_t readBytes(void* context, ipp_uchar_t* buffer, std::size_t wanted)
{
    auto* const bytes = static_cast<Bytes*>(context);
    const std::size_t given = std::min(wanted, bytes->left);
    std::memcpy(buffer, bytes->data, given);
    bytes->data += given;
    bytes->left -= given;
    return static_cast<ssize_t>(given);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes{data, size};
    ipp_t* const response = ippNew();
    ipp_state_t state = IPP_STATE_IDLE;
    do
        state = ippReadIO(&bytes, readBytes, 1, nullptr, response);
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR && bytes.left > 0);

    PrinterAnswers::PrinterState printer = PrinterAnswers::readPrinterState(response);
    printer.known = true;
    const QString printerName = PrinterAnswers::readName(response, "printer-name");
    PrinterAnswers::readInteger(response, "job-id", IPP_TAG_INTEGER);
    PrinterAnswers::readInteger(response, "job-state", IPP_TAG_ENUM);
    const QString paused = PrinterAnswers::pausedText(printerName, printer);
    const QString unreachable = PrinterAnswers::unreachableText(printerName, printer);
    const QString notYetPrinted = PrinterAnswers::notYetPrintedText(printerName, printer);
    PrinterAnswers::cannotBeReached(printer.reasons);
    const PrinterAnswers::JobState job = PrinterAnswers::readJobState(response);
    PrinterAnswers::cannotBeReached(job.printerReasons);
    PrinterAnswers::heldOnPurpose(job);
    const QString held = PrinterAnswers::heldText(printerName, job);

    // The printer's name and the server's message stand in the texts whole, whatever they hold: a "%1" in a
    // message must not be taken for a place of the name.
    check(paused.contains(QLatin1Char('"') + printerName + QLatin1Char('"')));
    check(unreachable.contains(QLatin1Char('"') + printerName + QLatin1Char('"')));
    check(notYetPrinted.contains(QLatin1Char('"') + printerName + QLatin1Char('"')));
    check(held.contains(QLatin1Char('"') + printerName + QLatin1Char('"')));
    check(PrinterAnswers::inBrackets(printer.message).isEmpty() ||
          unreachable.contains(PrinterAnswers::inBrackets(printer.message)));
    check(!printer.message.startsWith(QLatin1Char(' ')) && !printer.message.endsWith(QLatin1Char(' ')));
    ippDelete(response);
    return 0;
}
