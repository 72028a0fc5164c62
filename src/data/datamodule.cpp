#include "datamodule.h"

#include "prompt/prompter.h"
#include "data/dberror.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/statement.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include "data/databaselock.h"
#include <QSqlError>

namespace {

TFdata* g_instance = nullptr;
int g_connectionCounter = 0;

const QString kSetup = QStringLiteral("Setup");
const QString kLogin = QStringLiteral("Login");

// The date separator of the short date format of the program's language ("yyyy/MM/dd" needs
// the '/'): the system's own locale may be an English or C one that writes dates with spaces.
QChar languageDateSeparator(const QString& language)
{
    const QLocale locale = language.compare(QLatin1String("gb"), Qt::CaseInsensitive) == 0
                               ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
                               : QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter())
            return c;
    return QLatin1Char('/');
}

} // namespace

TFdata::TFdata(const QString& programFolder_, Prompter* prompter, PasswordHasher hashPassword, QObject* parent)
    : QObject(parent)
    , qy_tmp(new Dataset(QStringLiteral("qy_tmp"), {}, this))
    , qy_cj_item(new Dataset(QStringLiteral("qy_cj_item"), {}, this))
    , qy_itemmana(new Dataset(QStringLiteral("qy_itemmana"), {}, this))
    , qy_jianpin(new Dataset(QStringLiteral("qy_jianpin"), {}, this))
    , qy_psnteam(new Dataset(QStringLiteral("qy_psnteam"), {}, this))
    , qy_person(new Dataset(QStringLiteral("qy_person"), {}, this))
    , qy_win_rut(new Dataset(QStringLiteral("qy_win_rut"), {}, this))
    , qy_user(new Dataset(QStringLiteral("qy_user"), {}, this))
    , qy_win_qry(new Dataset(QStringLiteral("qy_win_qry"), {}, this))
    , qy_md_qry(new Dataset(QStringLiteral("qy_md_qry"), {}, this))
    , qy_msg(new Dataset(QStringLiteral("qy_msg"), {}, this))
    , qy_dl_direct(new Dataset(QStringLiteral("qy_dl_direct"), {}, this))
    , qy_dl_msg(new Dataset(QStringLiteral("qy_dl_msg"), {}, this))
    , m_prompter(prompter)
    , m_hashPassword(std::move(hashPassword))
    , m_connectionName(QStringLiteral("belmor_%1").arg(++g_connectionCounter))
    , m_transactions(m_connectionName)
{
    programFolder = Paths::withTrailingSlash(programFolder_);
    g_instance = this;
    DataModuleCreate();
}

TFdata::~TFdata()
{
    // The pack closes with its object; the connection goes with the last query.
    m_pack.reset();
    for (Dataset* d : datasets())
        d->close();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_lock.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

TFdata* TFdata::instance()
{
    return g_instance;
}

QList<Dataset*> TFdata::datasets() const
{
    return {qy_tmp,   qy_cj_item, qy_itemmana, qy_jianpin, qy_psnteam, qy_person,   qy_win_rut,
            qy_user,  qy_win_qry, qy_md_qry,   qy_msg,     qy_dl_direct, qy_dl_msg};
}

// ---------------------------------------------------------------- creation

void TFdata::DataModuleCreate()
{
    // cntcj.ini, created with its defaults on the first start.
    // The language and the code page are plain ASCII in any form of the file: they are read first,
    // so the file of an older install is read (and written back in UTF-8) in its own code page.
    const QString settingsPath = programFile(QStringLiteral("cntcj.ini"));
    {
        const IniFile peek(settingsPath, CodePage::Big5, IniFile::Storage::Legacy);
        // Traditional Chinese unless the settings choose otherwise.
        language = peek.readString(kSetup, QStringLiteral("Language"), QStringLiteral("big5")).trimmed().left(5);
        if (language.isEmpty())
            language = QStringLiteral("big5");
        // A language the program folder has no catalogue for would show bare codes: the default
        // language takes its place, and the start says so.
        const QString defaultLanguage = QStringLiteral("big5");
        auto hasCatalogue = [this](const QString& code) {
            return QFileInfo(programFile(QStringLiteral("cjmsg_%1.ini").arg(code))).isFile();
        };
        if (language.compare(defaultLanguage, Qt::CaseInsensitive) != 0 && !hasCatalogue(language) &&
            hasCatalogue(defaultLanguage)) {
            languageFallback = language;
            language = defaultLanguage;
        }
        // The files of a Simplified-Chinese installation were GBK, those of a Traditional one Big5,
        // unless the settings name the code page. Exports offer the same code page.
        const int languagePage = CodePage::forLanguage(language);
        m_codePage = peek.readInteger(kSetup, QStringLiteral("CodePage"), languagePage);
        if (m_codePage != CodePage::Big5 && m_codePage != CodePage::Gbk)
            m_codePage = languagePage;
    }
    m_settings = std::make_unique<IniFile>(settingsPath, m_codePage);
    m_ranBefore = m_settings->exists();
    if (!m_ranBefore)
        createSettingsFile();
    // The date format with the separator of the language's dates.
    const QChar sep = languageDateSeparator(language);
    dateFormat = QStringLiteral("yyyy") + sep + QStringLiteral("MM") + sep + QStringLiteral("dd");

    for (Dataset* d : datasets()) {
        d->setConnectionName(m_connectionName);
        d->setTransactions(&m_transactions);
    }
    qy_cj_item->setUpdateTable(QStringLiteral("cj_item"), {QStringLiteral("lt_file")});
    qy_itemmana->setUpdateTable(QStringLiteral("cj_item"), {QStringLiteral("lt_file")});
    qy_jianpin->setUpdateTable(QStringLiteral("cj_jianpin"), {QStringLiteral("jx_file"), QStringLiteral("jx_index")});
    qy_psnteam->setUpdateTable(QStringLiteral("cj_psnteam"), {QStringLiteral("ct_file"), QStringLiteral("ct_index")});
    qy_person->setUpdateTable(QStringLiteral("cj_person"), {QStringLiteral("pn_file"), QStringLiteral("pn_num")});
    qy_win_rut->setUpdateTable(QStringLiteral("win_rut"), {QStringLiteral("jw_file"), QStringLiteral("jw_idxsort")});
    qy_user->setUpdateTable(QStringLiteral("sys_user"), {QStringLiteral("ur_no")});
    installEventRules();

    openConnection();

    // The record sets of the catalogue and the couplets stay empty until the catalogue is loaded.
    openCatalogueSets();

    // The localisation pack, kept open for the life of the module.
    m_pack = std::make_unique<IniFile>(programFile(QStringLiteral("cjpk_%1.ini").arg(language)),
                                       CodePage::forLanguage(language), IniFile::Storage::Legacy);

    // Field captions and the display format of the draw times.
    applySchemaLabels();
    LocaliseDataModule();
    for (Dataset* d : {qy_win_rut, qy_win_qry, qy_md_qry})
        d->setDisplayFormat(QStringLiteral("jw_createdate"), dateTimeFormat());
}

void TFdata::createSettingsFile()
{
    m_settings->writeString(kSetup, QStringLiteral("Language"), QStringLiteral("big5"));
    m_settings->writeString(kSetup, QStringLiteral("UDLCJ"), QStringLiteral("lumo.udl"));
    m_settings->writeString(kLogin, QStringLiteral("User"), QStringLiteral("ADMIN"));
    m_settings->writeString(kLogin, QStringLiteral("Account"), QStringLiteral("1"));
}

QByteArray TFdata::catalogueKey() const
{
    return m_settings->readString(kSetup, QStringLiteral("DBPassword"), QStringLiteral("plume4417")).toLatin1();
}

QString TFdata::programFile(const QString& name) const
{
    return Paths::findNoCase(programFolder, name);
}

// The link file is a small INI file (see DatabaseLink): [Database] File=<database file>, relative
// to the program folder unless absolute, or a server. A missing file or key means lumo.mdb in the
// program folder.
QString TFdata::databaseFileFromLink(const QString& linkName) const
{
    return DatabaseLink::read(programFile(linkName), programFolder, m_codePage).file;
}

QSqlDatabase TFdata::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery TFdata::exec(const QString& sql, const QVariantList& binds)
{
    return Statement::exec(database(), sql, binds);
}

QVariant TFdata::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery query = exec(sql, binds);
    if (!query.next())
        return {};
    return query.value(0);
}

// ---------------------------------------------------------------- event rules

void TFdata::installEventRules()
{
    qy_jianpin->afterInsert = [this](Dataset& d) {
        d.setValue(QStringLiteral("jx_file"), currentProject);
        d.setValue(QStringLiteral("jx_qty"), 1);
        d.setValue(QStringLiteral("jx_per"), 1);
        d.setValue(QStringLiteral("jx_count"), 1);
        d.setValue(QStringLiteral("jx_lvltm"), 1);
        d.setValue(QStringLiteral("jx_lvlwin"), 0);
        d.setValue(QStringLiteral("jx_fontsize"), 0);
        d.setValue(QStringLiteral("jx_md"), QStringLiteral("00"));
        d.setValue(QStringLiteral("jx_lock"), QString(QLatin1String("")));
    };
    qy_itemmana->afterInsert = [this](Dataset& d) {
        d.setValue(QStringLiteral("lt_createname"), userName);
        d.setValue(QStringLiteral("lt_createdate"), QDate::currentDate());
        d.setValue(QStringLiteral("lt_subckb1"), true);
        d.setValue(QStringLiteral("lt_subckb2"), true);
        d.setValue(QStringLiteral("lt_subckb3"), true);
    };
    qy_win_rut->afterInsert = [this](Dataset& d) {
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute()));
        d.setValue(QStringLiteral("jw_file"), currentProject);
        d.setValue(QStringLiteral("jw_createdate"), now);
        d.setValue(QStringLiteral("jw_idxtime"), qy_cj_item->asInt(QStringLiteral("lt_run_count")) + 1);
        d.setValue(QStringLiteral("jw_idxsort"), d.recordCount() + 1);
        d.setValue(QStringLiteral("jw_invalid"), QString(QLatin1String("")));
    };
    qy_psnteam->afterInsert = [this](Dataset& d) { d.setValue(QStringLiteral("ct_file"), currentProject); };
    qy_person->beforePost = [this](Dataset& d) {
        if (d.state() != Dataset::State::Insert)
            return;
        d.setValue(QStringLiteral("pn_file"), currentProject);
        d.setValue(QStringLiteral("pn_team"), qy_psnteam->asString(QStringLiteral("ct_index")));
        d.setValue(QStringLiteral("pn_lock"), QString(QLatin1String("")));
    };
}

// ---------------------------------------------------------------- labels

QList<QPair<Dataset*, QString>> TFdata::gridSources() const
{
    return {{qy_cj_item, QStringLiteral("cj_item")},   {qy_itemmana, QStringLiteral("cj_item")},
            {qy_jianpin, QStringLiteral("cj_jianpin")}, {qy_psnteam, QStringLiteral("cj_psnteam")},
            {qy_person, QStringLiteral("cj_person")},   {qy_win_rut, QStringLiteral("win_rut")},
            {qy_user, QStringLiteral("sys_user")},      {qy_win_qry, QStringLiteral("win_qry")},
            {qy_md_qry, QStringLiteral("psn_state")}};
}

void TFdata::applySchemaLabels()
{
    for (const auto& [set, tableName] : gridSources()) {
        for (const Schema::Column& c : Schema::table(tableName)->columns)
            if (*c.label)
                set->setDisplayLabel(QLatin1String(c.name), QString::fromUtf8(c.label));
    }
    qy_md_qry->setFieldVisible(QStringLiteral("pn_ti"), false);
}

void TFdata::openCatalogueSets()
{
    qy_msg->openInMemory({QStringLiteral("msg_index"), QStringLiteral("msg_destion")});
    qy_dl_direct->openInMemory({QStringLiteral("dr_index"), QStringLiteral("dr_value")});
    qy_dl_msg->openInMemory({QStringLiteral("dm_direct"), QStringLiteral("dm_index"), QStringLiteral("dm_msg")});
}

// ---------------------------------------------------------------- paths

QString TFdata::AbsolutePath(QChar mode, const QString& path) const
{
    if (Paths::isAbsoluteStored(path))
        return Paths::toFileSystem(path);
    if (mode == QLatin1Char('1'))
        return programFolder + Paths::toFileSystem(path);
    if (mode == QLatin1Char('2')) {
        QString rest = Paths::toFileSystem(path);
        if (!rest.startsWith(QLatin1Char('/')))
            rest.prepend(QLatin1Char('/'));
        return programFolder + currentProject + rest;
    }
    return path;
}

QString TFdata::ExistingPath(QChar mode, const QString& path) const
{
    return Paths::existingNoCase(AbsolutePath(mode, path));
}

QString TFdata::RelativePath(QChar mode, const QString& path) const
{
    QString prefix;
    if (mode == QLatin1Char('1'))
        prefix = programFolder;
    else if (mode == QLatin1Char('2'))
        prefix = programFolder + currentProject;
    else
        return path;
    const QString fsPath = Paths::toFileSystem(path);
    if (prefix.isEmpty() || !fsPath.startsWith(prefix))
        return path;
    return Paths::toStored(fsPath.mid(prefix.size()));
}

// ---------------------------------------------------------------- catalogue and localisation

bool TFdata::IsFormListed(const QString& windowName) const
{
    return m_pack && !m_pack->readString(QStringLiteral("Formname"), windowName).trimmed().isEmpty();
}

void TFdata::LocaliseDataModule()
{
    // Field captions of the grids: applied from the pack, or harvested into it the first time.
    if (!m_pack)
        return;
    const QString section = QStringLiteral("Fdata");
    const bool listed = IsFormListed(section);
    // One write of the pack for the hundred-odd labels of a first start.
    m_pack->beginBatch();
    for (const auto& [d, tableName] : gridSources()) {
        const Schema::Table* t = Schema::table(tableName);
        for (const Schema::Column& c : t->columns) {
            if (!*c.label)
                continue;
            const QString field = QLatin1String(c.name);
            const QString key = d->objectName() + field + QStringLiteral("_field");
            if (listed)
                d->setDisplayLabel(field, m_pack->readString(section, key, d->displayLabel(field)));
            else
                m_pack->writeString(section, key, d->displayLabel(field));
        }
    }
    if (!listed) {
        m_pack->writeString(QStringLiteral("Formname"), section, section);
        m_pack->writeString(QStringLiteral("Caption"), section, section);
    }
    m_pack->endBatch();
}
