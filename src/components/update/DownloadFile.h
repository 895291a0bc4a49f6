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

// The file an update is downloaded into, made by this check alone: created exclusively under a fresh name beside
// the target path, so that nothing already there, a link included, is ever followed or written through. Only
// once the file is whole (and verified) is it given the target path's name. Every block written is hashed on the way,
// for the signature check, on a thread of its own: hashing a large file takes about as long as receiving it, so done
// after the download (or between its blocks) it would nearly double the user's wait. Unless kept, the file is removed
// again when this goes, so a failed or unverified download never stays behind to block the next one.
class DownloadFile {
public:
    // path: the name the file is to have in the end.
    explicit DownloadFile(const QString& path);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool create();
    bool write(QByteArrayView block);
    // Everything written is on disk and hashed, and the file is closed.
    bool finish();

    // Complete once finish() has returned.
    const MinisignHash& hash() const { return m_hash; }
    // Where the file is now: its own name until it is placed.
    QString path() const { return m_path; }
    QString finalPath() const { return m_finalPath; }
    // Renames the file to its final name. replace: whatever is there goes (a link itself, never what it points
    // to); otherwise anything there makes this fail.
    bool place(bool replace);
    void keep() { m_keep = true; }
    // Removes the file now, if this made it.
    void discard();

private:
    void hashBlocks();
    void stopHashing();

    QString m_finalPath;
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
