#include "components/update/DownloadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace orvana {

DownloadFile::DownloadFile(const QString& path) : m_finalPath(path) {}

namespace {

constexpr int kMaxBuffers = 4;

} // namespace

DownloadFile::~DownloadFile()
{
    stopHashing();
    if (!m_keep)
        discard();
}

bool DownloadFile::create()
{
    const QFileInfo final(m_finalPath);
    for (int attempt = 0; attempt < 8 && !m_created; ++attempt) {
        m_path = final.dir().filePath(
            QStringLiteral(".%1.part-%2").arg(final.fileName()).arg(QRandomGenerator::global()->generate64(), 0, 36));
        m_file.setFileName(m_path);
        // Exclusive: a name someone else made meanwhile, or a link, is never opened.
        // Blocks come in large pieces from the network: Qt's own buffer would only copy them once more.
        m_created = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (!m_created && !QFileInfo(m_path).exists() && !QFileInfo(m_path).isSymLink())
            break; // not a clash of names: the folder will not take a file
    }
    if (m_created)
        m_hasher = std::thread([this] { hashBlocks(); });
    return m_created;
}

bool DownloadFile::place(bool replace)
{
    if (!m_created || m_file.isOpen())
        return false;
    if (m_path == m_finalPath)
        return true;
    bool placed = false;
    if (replace) {
#ifdef Q_OS_UNIX
        // rename replaces the name itself, so a link there goes and whatever it pointed to stays as it was.
        placed = std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_finalPath).constData()) == 0;
#else
        const QFileInfo existing(m_finalPath);
        placed = (!(existing.exists() || existing.isSymLink()) || QFile::remove(m_finalPath)) &&
                 QFile::rename(m_path, m_finalPath);
#endif
    } else {
        // Never replaces anything at the new name.
        placed = QFile::rename(m_path, m_finalPath);
    }
    if (placed)
        m_path = m_finalPath;
    return placed;
}

bool DownloadFile::write(QByteArrayView block)
{
    if (m_file.write(block.data(), block.size()) != block.size())
        return false;
    std::vector<char> copy;
    {
        std::unique_lock lock(m_mutex);
        if (m_spare.empty() && m_buffers == kMaxBuffers)
            m_changed.wait(lock, [this] { return !m_spare.empty(); });
        if (!m_spare.empty()) {
            copy = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            ++m_buffers;
        }
    }
    copy.assign(block.begin(), block.end());
    const std::lock_guard lock(m_mutex);
    m_blocks.push_back(std::move(copy));
    m_changed.notify_all();
    return true;
}

void DownloadFile::hashBlocks()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_blocks.empty() || m_lastBlock; });
        if (m_blocks.empty())
            return;
        std::vector<char> block = std::move(m_blocks.front());
        m_blocks.pop_front();
        lock.unlock();
        m_hash.add(QByteArrayView(block.data(), qsizetype(block.size())));
        lock.lock();
        m_spare.push_back(std::move(block));
        m_changed.notify_all();
    }
}

void DownloadFile::stopHashing()
{
    if (!m_hasher.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_lastBlock = true;
    }
    m_changed.notify_all();
    m_hasher.join();
}

bool DownloadFile::finish()
{
    stopHashing();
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
