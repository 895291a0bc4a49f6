// The command line before the display is opened: any arguments (the input split at NUL bytes) for the answers
// to --help and --version.
#include "app/CommandLine.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The answers are printed; the fuzzer's own report goes to standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QList<QByteArray> arguments{"orvana"};
    arguments.append(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'));
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::optional<int> answer = orvana::CommandLine::answerWithoutDisplay(int(arguments.size()), argv.data());

    // Asked for the version before the end of the options, the program answers and does not start; without
    // any option it starts.
    bool version = false;
    bool option = false;
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        version = version || arguments[i] == "--version" || arguments[i] == "-v";
        option = option || arguments[i].startsWith('-');
    }
    if (version && answer != 0)
        std::abort();
    if (!option && answer.has_value())
        std::abort();
    return 0;
}
