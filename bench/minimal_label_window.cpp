// The toolkit's plain minimum: one titled window with one fixed label, and nothing that reads the date.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt label"));
    auto* label = new QLabel(QStringLiteral("Orvana"), &window);
    label->move(10, 10);
    window.resize(300, 60);
    window.show();
    return app.exec();
}
