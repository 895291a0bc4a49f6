#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Tform_Message;
}

namespace orvana {

// The small borderless window that says an update check is under way.
class Tform_Message : public QWidget {
    Q_OBJECT

public:
    explicit Tform_Message(QWidget* parent = nullptr);
    ~Tform_Message() override;

    // Shows the caption, centred on the screen and painted at once.
    void showMessage(const QString& caption);

private:
    std::unique_ptr<Ui::Tform_Message> m_ui;
};

} // namespace orvana
