#include "components/update/ClientFileName.h"

#include <QDir>

#include <algorithm>

namespace orvana {

bool IsPlainFileName(const QString& clientFileName)
{
    return !clientFileName.isEmpty() && !clientFileName.contains(u':') && !clientFileName.contains(u'\\') &&
           !clientFileName.contains(u'/') && !clientFileName.contains(QLatin1String("..")) &&
           std::none_of(clientFileName.begin(), clientFileName.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::optional<QString> ClientTargetPath(const QString& folder, const QString& clientFileName)
{
    if (folder.isEmpty() || !IsPlainFileName(clientFileName))
        return std::nullopt;
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += QDir::separator();
    return QDir::toNativeSeparators(path + clientFileName);
}

} // namespace orvana
