#pragma once

#include "components/update/MinisignVerifier.h"

#include <QFile>
#include <QString>

namespace orvana {

// The file an update is downloaded into, made by this check alone: created exclusively, so that a file or a
// link planted at the path meanwhile is refused, never followed. Every block written is hashed on the way, for
// the signature check. Unless kept, the file is removed again when this goes, so a failed or unverified
// download never stays behind to block the next one.
class DownloadFile {
public:
    explicit DownloadFile(const QString& path);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // replaceExisting: whatever is at the path is removed first (a link itself, not what it points to).
    bool create(bool replaceExisting);
    bool write(QByteArrayView block);
    // Everything written is on disk and the file is closed.
    bool finish();

    const MinisignHash& hash() const { return m_hash; }
    QString path() const { return m_path; }
    void keep() { m_keep = true; }
    // Removes the file now, if this made it.
    void discard();

private:
    QString m_path;
    QFile m_file;
    MinisignHash m_hash;
    bool m_created = false;
    bool m_keep = false;
};

} // namespace orvana
