// The yardstick for Orvana's start-up: the least a Qt program with a month calendar and a few labels does.
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt calendar"));
    auto* layout = new QVBoxLayout(&window);
    auto* calendar = new QCalendarWidget(&window);
    layout->addWidget(calendar);
    for (int i = 0; i < 9; ++i)
        layout->addWidget(new QLabel(calendar->selectedDate().addDays(i * 14).toString(), &window));
    window.show();
    return app.exec();
}
