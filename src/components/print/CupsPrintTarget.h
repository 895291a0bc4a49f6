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

    // After the job is handed over, it is followed for a while by one of the workers, so that a printer
    // that holds it back is reported.
    void print(const Draw& draw, Done done, Waiting waiting) override;
    bool jobHoldsPrinter() const override { return false; }

private:
    PrintWorkers& m_workers;
    CupsClient m_cups;
};

} // namespace orvana
