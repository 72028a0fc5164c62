#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include <list>
#include <memory>

// Participant photos for the number cells, decoded ahead of the draw on worker threads and
// scaled to the cell size, in a cache bounded in bytes (the least recently shown photo goes
// first). A rolling tick only looks photos up; it never reads a file. A photo whose file has
// changed since it was decoded is decoded again at the next warming.
class PhotoCache final
{
public:
    explicit PhotoCache(qint64 maxBytes = 192LL * 1024 * 1024);
    ~PhotoCache();
    PhotoCache(const PhotoCache&) = delete;
    PhotoCache& operator=(const PhotoCache&) = delete;

    // Starts decoding every file not cached yet (or changed on disk) at a size that fits
    // `cellSize`. A new cell size empties the cache first.
    void warm(const QStringList& files, const QSize& cellSize);
    // The decoded photo, or a null image when it is not decoded (yet). Never reads a file.
    QImage find(const QString& file);
    // The photo, decoded now when it is not cached (for the winners of a stop).
    QImage load(const QString& file);
    // Waits until every started decode is done and takes the results in.
    void waitForWarm();
    void clear();

    qint64 bytes() const { return m_bytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    int count() const { return static_cast<int>(m_entries.size()); }
    QSize cellSize() const { return m_cellSize; }

    // Reads `file` scaled to fit `cellSize` (JPEG files are scaled while decoding).
    static QImage decode(const QString& file, const QSize& cellSize);

private:
    struct Entry
    {
        QImage image;
        QDateTime modified;
        qint64 size = 0;
        std::list<QString>::iterator use;
    };
    struct Decoded
    {
        QString file;
        QImage image;
        QDateTime modified;
        qint64 size = 0;
        int generation = 0;
    };

    // Takes in what the workers have finished.
    void collect();
    void insert(const QString& file, const QImage& image, const QDateTime& modified, qint64 size);
    void touch(Entry& entry);
    void evict();

    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    QSize m_cellSize;
    int m_generation = 0;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_uses; // most recent first
    QHash<QString, int> m_pending; // file -> generation of its decode in flight

    QThreadPool m_pool;
    // Shared with the workers: results wait here until collect().
    struct Inbox
    {
        QMutex mutex;
        QVector<Decoded> results;
    };
    std::shared_ptr<Inbox> m_inbox;
};
