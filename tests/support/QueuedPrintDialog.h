#pragma once

#include "components/PrintDialogStandIn.h"

#include <deque>
#include <functional>
#include <optional>

namespace orvana::test {

// Answers the print dialog from a queue of prepared answers and counts how often it was asked. With the
// queue empty it cancels, as a user who closes the dialog would.
class QueuedPrintDialog : public PrintDialogStandIn {
public:
    using Setup = std::function<void(QPrinter&)>;

    // OK, after applying setup to the printer as the user's choices would be applied.
    void accept(Setup setup = {});
    void cancel();
    // Forgets the answers not taken.
    void clear() { m_answers.clear(); }

    bool exec(QPrinter& printer, QWidget* parent) override;

    // How often the dialog was asked for; take also starts the count again.
    int shownCount() const { return m_shown; }
    int takeShownCount();

private:
    // nullopt: cancelled.
    std::deque<std::optional<Setup>> m_answers;
    int m_shown = 0;
};

} // namespace orvana::test
