// Exit's writing of the settings: the five values (SaveDate twice, the calendar being on today) into an
// ordinary settings file, and into a 10 MB one that also holds 200,000 values of other programs.
#include "components/RegistryIniFile.h"
#include "ui/main/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvana;

namespace {

const QString kOrganisation = SettingsStore::kOrganisation;
const QString kSection = SettingsStore::kSection;

QByteArray OrdinaryFile()
{
    return "[General]\nFI=0\nLeft=620\nSaveDate=\nStayOnTop=0\nTop=195\n";
}

// A quarter of the foreign values beside ours, the rest in groups of their own.
QByteArray LargeFile()
{
    QByteArray content = OrdinaryFile();
    content.reserve(11 * 1024 * 1024);
    constexpr int kKeys = 200000;
    constexpr int kPerGroup = 2000;
    for (int key = 0; key < kKeys; ++key) {
        if (key >= kKeys / 4 && key % kPerGroup == 0)
            content += "[group" + QByteArray::number(key / kPerGroup) + "]\n";
        content += "foreign_key_" + QByteArray::number(key) + "=a value another program keeps here\n";
    }
    return content;
}

void WriteAtExit(benchmark::State& state, const QByteArray& content)
{
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    RegistryIniFile store(kOrganisation);
    {
        QFile file(store.location(kSection));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            state.SkipWithError("the settings file could not be made");
            return;
        }
    }
    int left = 0;
    for (auto _ : state) {
        // Another position each time, so that every exit changes the file.
        const RegistryIniFile::Values values{{QStringLiteral("Left"), QString::number(++left % 1000)},
                                             {QStringLiteral("Top"), QStringLiteral("195")},
                                             {QStringLiteral("FI"), QStringLiteral("0")},
                                             {QStringLiteral("SaveDate"), QStringLiteral("15/03/2024")},
                                             {QStringLiteral("StayOnTop"), QStringLiteral("0")},
                                             {QStringLiteral("SaveDate"), QString()}};
        try {
            RegistryIniFile(kOrganisation).WriteStrings(kSection, values);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}

void ExitWritesOrdinaryFile(benchmark::State& state)
{
    WriteAtExit(state, OrdinaryFile());
}

void ExitWritesLargeFile(benchmark::State& state)
{
    WriteAtExit(state, LargeFile());
}

} // namespace

// Targets: under 5 ms for the ordinary file, under 0.5 s for the large one.
BENCHMARK(ExitWritesOrdinaryFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExitWritesLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
