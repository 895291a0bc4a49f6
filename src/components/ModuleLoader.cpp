#include "components/ModuleLoader.h"

#include "OrvanaConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QStringList>

namespace orvana {

Q_LOGGING_CATEGORY(lcModules, "orvana.modules")

QObject* ModuleLoader::rootObject(const char* moduleName, const char* interfaceId)
{
    const QString name = QString::fromLatin1(moduleName);
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        QDir(appDir).filePath(name),
        QDir(appDir).filePath(QStringLiteral(ORVANA_MODULE_DIR_RELATIVE "/") + name),
    };
    QStringList reasons;
    for (const QString& path : candidates) {
        // The loader adds the platform's prefix and suffix. A module stays loaded for the run, and its code stays
        // mapped until the process ends, since objects it made may be destroyed after the loader's own cleanup.
        QPluginLoader loader(path);
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        QObject* const root = loader.instance();
        if (root && root->qt_metacast(interfaceId))
            return root;
        reasons.append(QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(path),
            root ? QStringLiteral("the module does not provide %1").arg(QString::fromLatin1(interfaceId))
                 : loader.errorString()));
    }
    qCWarning(lcModules).noquote() << "The module" << name << "cannot be loaded:" << reasons.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace orvana
