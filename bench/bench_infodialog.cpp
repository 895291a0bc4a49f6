// From an update page to the information dialog on the screen, laid out and painted: pages at the bounds of what
// the dialog lays out, and the kind of page it refuses. The dialog must open within a second, whatever the page.
#include "components/update/UpdateInfoDialog.h"

#include <QApplication>
#include <QPixmap>
#include <QTextBrowser>

#include <benchmark/benchmark.h>

#include <functional>

using namespace orvana;

namespace {

const QByteArray kTable = "<table><tr><td>";
const QByteArray kTableEnd = "</td></tr></table>";

QByteArray page(const QByteArray& body)
{
    return "<html><head><title>Orvana 2.74</title></head><body>" + body + "</body></html>";
}

// Sixteen tables, five groups three deep, with nearly all the text the dialog takes.
QByteArray tablesAtTheBounds()
{
    return page((kTable.repeated(3) + QByteArray(12000, 'x') + kTableEnd.repeated(3)).repeated(5) + kTable + "y" +
                kTableEnd);
}

// A thousand elements, as deep as they go.
QByteArray deepestList()
{
    return page(QByteArray("<ol><li>").repeated(497) + QByteArray("x ").repeated(25000) +
                QByteArray("</li></ol>").repeated(497));
}

// One table of nearly a thousand cells.
QByteArray widestTable()
{
    return page("<table>" + ("<tr>" + QByteArray("<td>cell</td>").repeated(30) + "</tr>").repeated(32) + "</table>");
}

// What the dialog refuses: a megabyte of tables a hundred deep.
QByteArray megabyteOfNestedTables()
{
    return page((kTable.repeated(100) + "x" + kTableEnd.repeated(100)).repeated(300));
}

void presentPage(benchmark::State& state, const std::function<QByteArray()>& make)
{
    const QByteArray html = make();
    UpdateInfoDialog dialog;
    for (auto _ : state) {
        dialog.present(html, WebUpdateInfoCaption{});
        // Painting lays the page out, as the first paint of the dialog on the screen does.
        const QPixmap shown = dialog.grab();
        benchmark::DoNotOptimize(shown);
        dialog.hide();
    }
    // Whether the page itself was shown, or the word that it is not.
    state.counters["shown"] = dialog.findChild<QTextBrowser*>()->toPlainText().startsWith(u"The description") ? 0 : 1;
}

} // namespace

BENCHMARK_CAPTURE(presentPage, tablesAtTheBounds, tablesAtTheBounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentPage, deepestList, deepestList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentPage, widestTable, widestTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentPage, megabyteOfNestedTables, megabyteOfNestedTables)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
