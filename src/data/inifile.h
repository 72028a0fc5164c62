#pragma once

#include "codepage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

struct IniData;

// An INI file read and written key by key, the way the Windows profile functions work:
// sections and keys compare without regard to case, every write reaches the disk at once, and a
// file changed on disk by someone else is read again before the next lookup.
//
// The files the program writes for the operator are UTF-8 (Storage::Utf8): a file that is not
// valid UTF-8 (from an older install) is read in `codePage` and written back in UTF-8 at once, so
// a later change of language never changes how a stored text reads. The catalogues and language
// packs stay in their code page (Storage::Legacy).
class IniFile final
{
public:
    enum class Storage { Utf8, Legacy };

    explicit IniFile(const QString& path, int codePage = CodePage::Big5, Storage storage = Storage::Utf8);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString path() const { return m_path; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A value that is not a whole number reads as the default, as the Windows functions do.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Any non-zero whole number is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QByteArray readRaw(const QString& section, const QString& key) const;

    // Each write returns false when the file could not be written. Control characters of a
    // value (line breaks, tabs) are stored as spaces; in a Legacy file, characters the code page
    // cannot hold as '?'.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool eraseSection(const QString& section);
    bool deleteKey(const QString& section, const QString& key);

    // Writes between beginBatch() and endBatch() reach the disk once, at the end (harvesting a
    // window writes hundreds of keys). endBatch() returns false when the file could not be written.
    void beginBatch();
    bool endBatch();

private:
    void refresh() const;
    bool save();
    QByteArray bytes(const QString& text) const;
    int textCodePage() const { return m_storage == Storage::Utf8 ? CodePage::Utf8 : m_codePage; }

    QString m_path;
    int m_codePage;
    Storage m_storage;
    std::unique_ptr<IniData> m_data;
    mutable QDateTime m_loadedStamp;
    mutable qint64 m_loadedSize = -1;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};
