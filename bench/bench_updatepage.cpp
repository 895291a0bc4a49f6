// Reading a 1 MiB update page: the tag lines are few, the page around them is large.
#include "components/update/UpdatePageReader.h"

#include <benchmark/benchmark.h>

using namespace orvana;

namespace {

QByteArray largePage()
{
    QByteArray page = "<html><head><title>Orvana update</title>\r\n"
                      "<META NAME=\"mxProduct\" CONTENT=\"Orvana\">\r\n"
                      "<META NAME=\"mxVersion\" CONTENT=\"2.74\">\r\n"
                      "<META NAME=\"mxDownload\" CONTENT=\"http://www.quillmere.example/orvana/setup.exe\">\r\n"
                      "<META NAME=\"mxClientSideName\" CONTENT=\"setup.exe\">\r\n"
                      "</head><body>\r\n";
    const QByteArray filler = "<p>Release notes: the calendar, the printed report and the help pages were "
                              "improved; <b>many</b> small fixes.</p>\r\n";
    int line = 0;
    while (page.size() < 1024 * 1024 - 200) {
        page += filler;
        // A meta element of some other kind now and then, so the reader meets markers all through the page.
        if (++line % 50 == 0)
            page += "<META NAME=\"description\" CONTENT=\"Orvana, a pregnancy calendar\">\r\n";
    }
    page += "<META NAME=\"mxAuthor\" CONTENT=\"Quillmere\">\r\n</body></html>\r\n";
    return page.leftJustified(1024 * 1024, ' ');
}

void readOneMebibytePage(benchmark::State& state)
{
    const QByteArray page = largePage();
    const WebUpdateTagInfo names;
    for (auto _ : state) {
        const WebUpdatePageValues values = UpdatePageReader::read(QByteArrayView(page), names);
        benchmark::DoNotOptimize(values);
        if (values.Author.isEmpty())
            state.SkipWithError("the page was not read");
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

} // namespace

// Target: under 10 ms for the page.
BENCHMARK(readOneMebibytePage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
