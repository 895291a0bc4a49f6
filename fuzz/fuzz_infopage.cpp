// The information page as the update dialog shows it, up to the largest page a check accepts. An input whose
// first byte is odd is a picture instead, put into a page as a data: URL, so that the image decoders get bytes
// the fuzzer can steer.
#include "components/update/InfoPageBrowser.h"
#include "components/update/UpdateInfoDialog.h"

#include <QApplication>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orvana;

namespace {

constexpr std::size_t kMaxPageBytes = 1024 * 1024;

// Made once and never destroyed: the fuzzer leaves through exit(), after which Qt's own globals are gone.
QApplication* g_application = nullptr;
UpdateInfoDialog* g_dialog = nullptr;

} // namespace

// Fontconfig keeps what it once read of the fonts for the life of the process, which the leak check would take
// for a leak of the first page shown.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_application = new QApplication(*argc, *argv);
    g_dialog = new UpdateInfoDialog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > kMaxPageBytes)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray page = rest;
    if (data[0] & 1) {
        const QByteArray url = "data:image/png;base64," + rest.toBase64();
        const QImage picture = InfoPageBrowser()
                                   .loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url)))
                                   .value<QImage>();
        // Whatever the bytes, a picture comes back, and never one larger than the dialog could want.
        if (picture.isNull() || picture.width() > 4096 || picture.height() > 4096 ||
            qint64(picture.width()) * picture.height() > qint64(2048) * 2048)
            std::abort();
        page = "<p>A new version</p><img src=\"" + url + "\">";
    }
    g_dialog->present(page, {});
    auto* browser = g_dialog->findChild<QTextBrowser*>();
    browser->document()->size();
    browser->viewport()->grab();
    g_dialog->hide();
    return 0;
}
