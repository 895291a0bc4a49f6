// The toolkit's own minimum: one titled window with one label showing a date.
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt date"));
    auto* label = new QLabel(QLocale().toString(QDate::currentDate(), QLocale::LongFormat), &window);
    label->move(10, 10);
    window.resize(300, 60);
    window.show();
    return app.exec();
}
