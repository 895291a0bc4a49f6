#include "ui/update/Tform_Message.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvana {

Tform_Message::Tform_Message(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(247, 58);
}

void Tform_Message::showMessage(const QString& caption)
{
    panel_message->setText(caption);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    activateWindow();
    repaint();
}

} // namespace orvana
