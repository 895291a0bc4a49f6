#include "ui/update/Tform_Message.h"

#include "components/Appearance.h"
#include "ui_Tform_Message.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvana {

Tform_Message::Tform_Message(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Tform_Message>())
{
    m_ui->setupUi(this);
    SetDesignedWindowFont(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(247, 58);
}

Tform_Message::~Tform_Message() = default;

void Tform_Message::showMessage(const QString& caption)
{
    m_ui->panel_message->setText(caption);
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
