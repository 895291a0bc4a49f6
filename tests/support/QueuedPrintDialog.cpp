/*
 * Counts every exec and answers it from a first-in, first-out queue in which nullopt stands for
 * cancel.
 */
#include "support/QueuedPrintDialog.h"

#include <utility>

namespace orvana::test {

void QueuedPrintDialog::accept(Setup setup)
{
    m_answers.emplace_back(std::move(setup));
}

void QueuedPrintDialog::cancel()
{
    m_answers.emplace_back(std::nullopt);
}

bool QueuedPrintDialog::exec(QPrinter& printer, QWidget*)
{
    // Counted even when the queue is empty and the dialog cancels.
    ++m_shown;
    if (m_answers.empty())
        return false;
    const std::optional<Setup> answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (!answer)
        return false;
    // An empty Setup accepts without touching the printer.
    if (*answer)
        (*answer)(printer);
    return true;
}

int QueuedPrintDialog::takeShownCount()
{
    return std::exchange(m_shown, 0);
}

} // namespace orvana::test
