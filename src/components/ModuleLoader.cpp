#include "components/ModuleLoader.h"

#include "OrvanaConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace orvana {

QFunctionPointer ModuleLoader::resolve(const char* moduleName, const char* symbol)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        QDir(appDir).filePath(QString::fromLatin1(moduleName)),
        QDir(appDir).filePath(QStringLiteral(ORVANA_MODULE_DIR_RELATIVE "/") + QString::fromLatin1(moduleName)),
    };
    for (const QString& path : candidates) {
        // QLibrary adds the platform's prefix and suffix; a loaded library stays loaded for the run.
        QLibrary library(path);
        if (const QFunctionPointer f = library.resolve(symbol))
            return f;
    }
    return nullptr;
}

} // namespace orvana
