#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace orvana {

// The program's message boxes and its text input box, with their exact captions, icons and buttons.
// Tests queue answers in advance (as KeePassXC's MessageBox does); a queued answer is taken instead of
// showing the box, and every box asked for is recorded.
class MessageBoxes {
public:
    enum class Kind { Error, Warning, Information, StandardError, Input };
    enum class Answer { Ok, Yes, No, Cancel };

    struct Request {
        Kind kind;
        QString caption;
        QString text;
    };

    // "Error", error icon, "OK".
    static void error(QWidget* parent, const QString& text);
    // "Warning", warning icon, "&Yes" and "&No".
    static Answer warning(QWidget* parent, const QString& text);
    // "Information", information icon, "OK".
    static void information(QWidget* parent, const QString& text);
    // The application's title as caption, error icon, "OK"; the text is shown as given.
    static void standardError(QWidget* parent, const QString& text);

    // The text input box: OK is the default button, Escape cancels; centred on the screen and transient for
    // parent's window. Cancel gives nullopt.
    static std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& defaultText, int maxLength);

    // Test seam.
    static void setNextAnswer(Answer answer);
    static void setNextInput(std::optional<QString> text);
    static QList<Request> takeRequests();
    static void clear();

private:
    static Answer show(QWidget* parent, Kind kind, const QString& caption, const QString& text);
};

} // namespace orvana
