#pragma once

#include "components/update/MinisignVerifier.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace orvana {

// The file an update is downloaded into, made by this check alone: created exclusively, so that a file or a
// link planted at the path meanwhile is refused, never followed. Every block written is hashed on the way, for
// the signature check, on a thread of its own: hashing a large file takes about as long as receiving it, so
// done after the download (or between its blocks) it would nearly double the user's wait. Unless kept, the
// file is removed again when this goes, so a failed or unverified download never stays behind to block the
// next one.
class DownloadFile {
public:
    explicit DownloadFile(const QString& path);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // replaceExisting: whatever is at the path is removed first (a link itself, not what it points to).
    bool create(bool replaceExisting);
    bool write(QByteArrayView block);
    // Everything written is on disk and hashed, and the file is closed.
    bool finish();

    // Complete once finish() has returned.
    const MinisignHash& hash() const { return m_hash; }
    QString path() const { return m_path; }
    void keep() { m_keep = true; }
    // Removes the file now, if this made it.
    void discard();

private:
    void hashBlocks();
    void stopHashing();

    QString m_path;
    QFile m_file;
    MinisignHash m_hash;
    // Copies of the blocks written, waiting for the hashing thread, and the buffers it has done with. A few
    // buffers go round, so a slow hash cannot make a large download pile up in memory (the writer then waits
    // for it), and their memory is still in the processor's cache when it is hashed.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_blocks;
    std::vector<std::vector<char>> m_spare;
    int m_buffers = 0;
    bool m_lastBlock = false;
    std::thread m_hasher;
    bool m_created = false;
    bool m_keep = false;
};

} // namespace orvana
