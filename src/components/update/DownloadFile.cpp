#include "components/update/DownloadFile.h"

#include <QFileInfo>

namespace orvana {

DownloadFile::DownloadFile(const QString& path) : m_path(path), m_file(path) {}

DownloadFile::~DownloadFile()
{
    if (!m_keep)
        discard();
}

bool DownloadFile::create(bool replaceExisting)
{
    const QFileInfo existing(m_path);
    if (replaceExisting && (existing.exists() || existing.isSymLink()) && !QFile::remove(m_path))
        return false;
    // Blocks come in large pieces from the network: Qt's own buffer would only copy them once more.
    m_created = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    return m_created;
}

bool DownloadFile::write(QByteArrayView block)
{
    if (m_file.write(block.data(), block.size()) != block.size())
        return false;
    m_hash.add(block);
    return true;
}

bool DownloadFile::finish()
{
    if (!m_file.isOpen())
        return false;
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed && m_file.error() == QFileDevice::NoError;
}

void DownloadFile::discard()
{
    if (!m_created)
        return;
    m_file.close();
    QFile::remove(m_path);
    m_created = false;
}

} // namespace orvana
