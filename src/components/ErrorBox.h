#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

class QWidget;

namespace orvana {

class MessageBoxes;

// A failure that ends the handler it was raised in and reaches the user in the standard error box.
class OrvanaError : public std::runtime_error {
public:
    // detail: what the system said, for a failure whose cause lies outside the program (a file and its
    // system error, say); the message stays the one the user is shown first.
    explicit OrvanaError(const QString& message, const QString& detail = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }
    // The whole message, also past a NUL character, where what() ends.
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// The message as the standard error box words it: a full stop is added unless the last character is "."
// or sorts before it. Control characters (from a stored text, say) are shown by their visible symbols.
QString StandardErrorText(const QString& message);

// The standard error box: the application's title as caption, an error icon and one OK button.
void ShowStandardError(MessageBoxes& boxes, QWidget* parent, const QString& message);

// Runs a handler and returns what went wrong, if anything. Qt lets no exception cross its event loop, so every
// handler that can fail goes through here. Besides our own OrvanaError, any standard exception (an allocation or
// a library's failure) counts the same way rather than ending the program.
template <typename Handler> std::optional<QString> FailureOf(Handler&& handler)
{
    try {
        handler();
        return std::nullopt;
    } catch (const OrvanaError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

// Runs a handler so that a failure ends it in the standard error box.
template <typename Handler> bool RunGuarded(MessageBoxes& boxes, QWidget* parent, Handler&& handler)
{
    if (const std::optional<QString> failure = FailureOf(std::forward<Handler>(handler))) {
        ShowStandardError(boxes, parent, *failure);
        return false;
    }
    return true;
}

} // namespace orvana
