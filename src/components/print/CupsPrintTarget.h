#pragma once

#include "components/print/CupsClient.h"
#include "components/print/PrintTarget.h"

namespace orvana {

class PrintWorkers;

// A printer of the CUPS server. The document is laid out as a PDF of the printer's page, resolution and
// margins, the way Qt's own CUPS output would lay it out, and handed to the server off the GUI thread with
// every answer checked, so a refused job is reported and a slow server leaves the windows working.
class CupsPrintTarget final : public PrintTarget {
public:
    // The job is handed over by a thread of workers, through cups.
    CupsPrintTarget(std::unique_ptr<QPrinter> printer, PrintWorkers& workers, CupsClient cups);

    // After the job is handed over, it is followed for a while by the workers, so that a printer that holds
    // it back, or a job that ends on the server without being printed, is reported.
    void print(const Draw& draw, Done done, Later later) override;
    bool jobHoldsPrinter() const override { return false; }

private:
    // Follows the job until the time given, telling later what the user should learn, each notice once.
    static void followJob(PrintWorkers& workers, const CupsClient& cups, const QString& name, int job,
                          std::chrono::steady_clock::time_point until, int told, const Later& later);

    PrintWorkers& m_workers;
    CupsClient m_cups;
};

} // namespace orvana
