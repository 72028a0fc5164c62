/*
 * Keeps decoded photos keyed by file name, with a byte total, a recency list and a map of decodes
 * in flight. warm() queues decodes on the thread pool. Workers touch only the shared inbox, under
 * its mutex, and collect() moves finished results into the cache on the owner's thread; find(),
 * load(), warm() and waitForWarm() all collect first. clear() raises a generation number, so
 * results from decodes started before it are dropped.
 */
#include "photocache.h"

#include "data/paths.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QRunnable>

namespace {

qint64 imageBytes(const QImage& image)
{
    return image.isNull() ? 0 : image.sizeInBytes();
}

} // namespace

PhotoCache::PhotoCache(qint64 maxBytes)
    : m_maxBytes(std::max<qint64>(maxBytes, 1))
    , m_inbox(std::make_shared<Inbox>())
{
    // One core stays for the screen.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

PhotoCache::~PhotoCache()
{
    // Queued decodes that have not started are discarded; running ones are waited for.
    m_pool.clear();
    m_pool.waitForDone();
}

QImage PhotoCache::decode(const QString& file, const QSize& cellSize)
{
    // A stored name may differ in case from the photo's file.
    QImageReader reader(Paths::existingNoCase(file));
    reader.setAutoTransform(true);
    // The header size is in stored orientation. With a 90-degree turn, the fit is computed on the
    // shown size and then transposed back before it is handed to setScaledSize.
    QSize size = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (turned)
        size.transpose();
    if (size.isValid() && cellSize.isValid() &&
        (size.width() > cellSize.width() || size.height() > cellSize.height())) {
        // For example, a 4000x3000 photo and a 200x200 cell give 200x150; expandedTo keeps a
        // sliver photo at least 1x1.
        QSize scaled = size.scaled(cellSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (turned)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Scales here as well when the reader ignored the requested size.
    if (cellSize.isValid() && (image.width() > cellSize.width() || image.height() > cellSize.height()))
        image = image.scaled(cellSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

void PhotoCache::warm(const QStringList& files, const QSize& cellSize)
{
    collect();
    if (cellSize != m_cellSize) {
        clear();
        m_cellSize = cellSize;
    }
    const int generation = m_generation;
    for (const QString& file : files) {
        // Skips empty names and files whose decode is already queued in this generation.
        if (file.isEmpty() || m_pending.value(file, -1) == generation)
            continue;
        const QFileInfo info(file);
        const QDateTime modified = info.lastModified();
        const qint64 size = info.size();
        if (auto it = m_entries.find(file); it != m_entries.end()) {
            // A cached entry with the same modification time and file size counts as unchanged.
            if (it->modified == modified && it->size == size)
                continue;
        }
        m_pending.insert(file, generation);
        // The task captures a copy of the inbox pointer and not `this`, so it writes only into the
        // inbox.
        auto inbox = m_inbox;
        m_pool.start([inbox, file, cellSize, modified, size, generation] {
            Decoded d{file, PhotoCache::decode(file, cellSize), modified, size, generation};
            QMutexLocker lock(&inbox->mutex);
            inbox->results.append(std::move(d));
        });
    }
}

void PhotoCache::collect()
{
    QVector<Decoded> results;
    {
        QMutexLocker lock(&m_inbox->mutex);
        results.swap(m_inbox->results);
    }
    for (const Decoded& d : std::as_const(results)) {
        // Results from before a clear() are dropped; clear() already emptied their pending marks.
        if (d.generation != m_generation)
            continue;
        m_pending.remove(d.file);
        insert(d.file, d.image, d.modified, d.size);
    }
}

void PhotoCache::insert(const QString& file, const QImage& image, const QDateTime& modified, qint64 size)
{
    // A replaced entry gives back its bytes and recency node first, so the total and the list stay
    // in step.
    if (auto it = m_entries.find(file); it != m_entries.end()) {
        m_bytes -= imageBytes(it->image);
        m_uses.erase(it->use);
        m_entries.erase(it);
    }
    m_uses.push_front(file);
    m_entries.insert(file, Entry{image, modified, size, m_uses.begin()});
    m_bytes += imageBytes(image);
    evict();
}

void PhotoCache::touch(Entry& entry)
{
    m_uses.splice(m_uses.begin(), m_uses, entry.use);
}

void PhotoCache::evict()
{
    // Stops at one entry, so the newest photo stays even when it alone exceeds the limit.
    while (m_bytes > m_maxBytes && m_uses.size() > 1) {
        const QString oldest = m_uses.back();
        m_uses.pop_back();
        auto it = m_entries.find(oldest);
        if (it != m_entries.end()) {
            m_bytes -= imageBytes(it->image);
            m_entries.erase(it);
        }
    }
}

QImage PhotoCache::find(const QString& file)
{
    if (file.isEmpty())
        return {};
    collect();
    auto it = m_entries.find(file);
    if (it == m_entries.end())
        return {};
    touch(*it);
    return it->image;
}

QImage PhotoCache::load(const QString& file)
{
    if (file.isEmpty())
        return {};
    collect();
    if (auto it = m_entries.find(file); it != m_entries.end()) {
        touch(*it);
        return it->image;
    }
    const QFileInfo info(file);
    // Decodes on the calling thread. A failed decode is cached as a null image counting 0 bytes,
    // so later lookups return null without reading the file again.
    const QImage image = decode(file, m_cellSize);
    insert(file, image, info.lastModified(), info.size());
    return image;
}

void PhotoCache::waitForWarm()
{
    m_pool.waitForDone();
    collect();
}

void PhotoCache::clear()
{
    ++m_generation;
    m_pending.clear();
    m_entries.clear();
    m_uses.clear();
    m_bytes = 0;
}
