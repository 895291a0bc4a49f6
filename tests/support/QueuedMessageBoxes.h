#pragma once

#include "components/MessageBoxes.h"

#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace orvana::test {

// Message boxes that take a prepared answer, when one is queued, instead of showing the box, and record every
// box asked for. With the queue empty the real box shows, as a user meets it.
class QueuedMessageBoxes : public MessageBoxes {
public:
    struct Request {
        Kind kind;
        QString caption;
        QString text;
    };

    void setNextAnswer(Answer answer) { m_answers.push_back(answer); }
    void setNextInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    // Every box asked for since the last call.
    QList<Request> takeRequests() { return std::exchange(m_requests, {}); }
    void clear();

protected:
    Answer show(QWidget* parent, Kind kind, const QString& caption, const QString& text) override;
    std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& defaultText, int maxLength) override;

private:
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    QList<Request> m_requests;
};

} // namespace orvana::test
