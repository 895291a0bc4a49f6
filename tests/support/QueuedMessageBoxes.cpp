/*
 * Records each box request first, then answers from the front of the matching queue, or falls
 * through to the base class's real box when that queue is empty. Button answers and text inputs
 * wait in separate queues, so setNextInput never answers a button box.
 */
#include "support/QueuedMessageBoxes.h"

namespace orvana::test {

void QueuedMessageBoxes::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_requests.clear();
}

MessageBoxes::Answer QueuedMessageBoxes::show(QWidget* parent, Kind kind, const QString& caption, const QString& text)
{
    // Recorded before the answer is chosen, so takeRequests also lists boxes the real dialog
    // showed.
    m_requests.append({kind, caption, text});
    if (m_answers.empty())
        return MessageBoxes::show(parent, kind, caption, text);
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<QString> QueuedMessageBoxes::askText(QWidget* parent, const QString& caption, const QString& prompt,
                                                   const QString& defaultText, int maxLength)
{
    // Text prompts are recorded as Kind::Input, with the prompt as the text.
    m_requests.append({Kind::Input, caption, prompt});
    if (m_inputs.empty())
        return MessageBoxes::askText(parent, caption, prompt, defaultText, maxLength);
    const std::optional<QString> text = m_inputs.front();
    m_inputs.pop_front();
    return text;
}

} // namespace orvana::test
