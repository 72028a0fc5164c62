#include "manage/importxlsx.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>
#include <memory>

namespace ImportXlsx {

namespace {

// What a sheet can hold.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Far beyond any participant list; a member claiming more is not read (nor memory taken for it).
constexpr zip_uint64_t kMaxMemberBytes = 1024ull * 1024 * 1024;

struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// The whole member of the archive; false when it is missing or cannot be read.
bool member(zip_t* archive, const char* name, std::string* out)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name, ZIP_FL_NOCASE, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > kMaxMemberBytes)
        return false;
    zip_file_t* file = zip_fopen(archive, name, ZIP_FL_NOCASE);
    if (!file)
        return false;
    out->resize(stat.size);
    const zip_int64_t read = zip_fread(file, out->data(), stat.size);
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(stat.size);
}

// Local names, whatever prefix the writer gave the namespace.
const char* local(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(local(node), name) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (is(c, name))
            return c;
    return {};
}

// The text of a string item: its <t>, or the <t> of every run; phonetic hints are left out.
void appendText(const pugi::xml_node& item, std::string* out)
{
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (is(c, "t"))
            out->append(c.text().get());
        else if (is(c, "r"))
            appendText(c, out);
    }
}

// The path of the first sheet inside the archive, from the workbook and its relations.
std::string firstSheet(zip_t* archive)
{
    std::string workbook;
    std::string relations;
    const std::string fallback = "xl/worksheets/sheet1.xml";
    if (!member(archive, "xl/workbook.xml", &workbook) || !member(archive, "xl/_rels/workbook.xml.rels", &relations))
        return fallback;
    pugi::xml_document book;
    pugi::xml_document rels;
    if (!book.load_buffer(workbook.data(), workbook.size()) || !rels.load_buffer(relations.data(), relations.size()))
        return fallback;
    const pugi::xml_node sheets = child(book.document_element(), "sheets");
    const pugi::xml_node sheet = child(sheets, "sheet");
    std::string id;
    for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const char* colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            id = a.value();
    }
    if (id.empty())
        return fallback;
    for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling()) {
        if (id != r.attribute("Id").value())
            continue;
        std::string target = r.attribute("Target").value();
        if (target.starts_with('/'))
            return target.substr(1);
        return "xl/" + target;
    }
    return fallback;
}

// The 0-based column of a cell reference ("B12" -> 1); -1 when there is none.
int columnOf(const char* reference)
{
    int column = 0;
    bool any = false;
    for (const char* p = reference; *p; ++p) {
        const char c = *p;
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + (c - 'a' + 1);
        else
            break;
        any = true;
    }
    return any ? column - 1 : -1;
}

bool fail(QString* error, const QString& file, const char* what)
{
    *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(what));
    return false;
}

} // namespace

bool read(const QString& file, ImportFile::Rows* rows, QString* error)
{
    int code = 0;
    const QByteArray name = QFile::encodeName(file);
    Archive archive(zip_open(name.constData(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return false;
    }

    QStringList shared;
    std::string xml;
    if (member(archive.get(), "xl/sharedStrings.xml", &xml)) {
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
            return fail(error, file, "the shared strings cannot be read");
        std::string text;
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
            if (!is(si, "si"))
                continue;
            text.clear();
            appendText(si, &text);
            shared.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
    }

    std::string sheetXml;
    if (!member(archive.get(), firstSheet(archive.get()).c_str(), &sheetXml))
        return fail(error, file, "the workbook has no sheet");
    pugi::xml_document sheet;
    if (!sheet.load_buffer_inplace(sheetXml.data(), sheetXml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return fail(error, file, "the sheet cannot be read");

    rows->clear();
    const pugi::xml_node data = child(sheet.document_element(), "sheetData");
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (!is(row, "row"))
            continue;
        // Rows the sheet leaves out are empty rows.
        int number = row.attribute("r").as_int(static_cast<int>(rows->size()) + 1);
        if (number <= rows->size() || number > kMaxRows)
            number = static_cast<int>(rows->size()) + 1;
        while (rows->size() < number - 1)
            rows->append(QStringList());
        QStringList cells;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!is(c, "c"))
                continue;
            int column = columnOf(c.attribute("r").value());
            if (column < 0)
                column = static_cast<int>(cells.size());
            if (column >= kMaxColumns)
                continue;
            const char* type = c.attribute("t").value();
            QString value;
            if (std::strcmp(type, "inlineStr") == 0) {
                std::string text;
                appendText(child(c, "is"), &text);
                value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            } else {
                const char* v = child(c, "v").text().get();
                if (std::strcmp(type, "s") == 0) {
                    const int index = child(c, "v").text().as_int(-1);
                    value = index >= 0 && index < shared.size() ? shared.at(index) : QString();
                } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0) {
                    value = QString::fromUtf8(v);
                } else if (std::strcmp(type, "b") == 0) {
                    value = std::strcmp(v, "1") == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (*v) {
                    value = ImportFile::numberText(QString::fromLatin1(v));
                }
            }
            while (cells.size() < column)
                cells.append(QString());
            if (cells.size() == column)
                cells.append(value);
            else
                cells[column] = value;
        }
        rows->append(cells);
    }
    return true;
}

} // namespace ImportXlsx
