#include "components/update/DownloadFile.h"

#include <QFileInfo>

namespace orvana {

DownloadFile::DownloadFile(const QString& path) : m_path(path), m_file(path) {}

namespace {

constexpr int kMaxBuffers = 4;

} // namespace

DownloadFile::~DownloadFile()
{
    stopHashing();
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
    if (m_created)
        m_hasher = std::thread([this] { hashBlocks(); });
    return m_created;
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
