#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace orvana {

// The program's message boxes and its text input box, with their exact captions, icons and buttons. One
// object serves the whole program (the owner of its services holds it); tests hand in a subclass that answers
// from a queue of prepared answers and records what it was asked, as KeePassXC's MessageBox does.
class MessageBoxes {
public:
    enum class Kind { Error, Warning, Information, StandardError, StandardErrorOrQuit, Input };
    enum class Answer { Ok, Yes, No, Cancel, Quit };

    MessageBoxes() = default;
    virtual ~MessageBoxes() = default;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // "Error", error icon, "OK".
    void error(QWidget* parent, const QString& text);
    // "Warning", warning icon, "&Yes" and "&No".
    Answer warning(QWidget* parent, const QString& text);
    // "Information", information icon, "OK".
    void information(QWidget* parent, const QString& text);
    // The application's title as caption, error icon, "OK"; the text is shown as given.
    void standardError(QWidget* parent, const QString& text);
    // The standard error box with a second button, "&Quit without saving", for a failure that would otherwise
    // keep the user from leaving: Answer::Ok (the default button, and Escape) or Answer::Quit.
    Answer standardErrorOrQuit(QWidget* parent, const QString& text);

    // The text input box: OK is the default button, Escape cancels; centred on the screen and transient for
    // parent's window. Cancel gives nullopt; a text is never longer than maxLength.
    std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& defaultText, int maxLength);

protected:
    // Shows one box and waits for its answer.
    virtual Answer show(QWidget* parent, Kind kind, const QString& caption, const QString& text);
    virtual std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& defaultText, int maxLength);
};

} // namespace orvana
