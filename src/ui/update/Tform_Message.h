#pragma once

#include "ui_Tform_Message.h"

#include <QWidget>

namespace orvana {

// The small borderless window that says an update check is under way.
class Tform_Message : public QWidget, private Ui::Tform_Message {
    Q_OBJECT

public:
    explicit Tform_Message(QWidget* parent = nullptr);

    // Shows the caption, centred on the screen and painted at once.
    void showMessage(const QString& caption);
};

} // namespace orvana
