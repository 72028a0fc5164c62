#include "manage/importcsv.h"

#include "data/codepage.h"

#include <QStringDecoder>

namespace ImportCsv {

namespace {

bool hasBom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

Encoding detect(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16;
    if (hasBom(bytes) || isUtf8(bytes))
        return Encoding::Utf8;
    qsizetype pairs = 0;
    qsizetype lowTrail = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x81)
            continue;
        const auto trail = static_cast<unsigned char>(bytes.at(i + 1));
        ++pairs;
        if (trail >= 0x40 && trail <= 0x7E)
            ++lowTrail;
        ++i;
    }
    // Big5 text puts the second byte of roughly every other character in 0x40-0x7E; simplified
    // text in GBK only does so for rare characters outside GB2312.
    return pairs > 0 && lowTrail * 5 >= pairs ? Encoding::Big5 : Encoding::Gbk;
}

QString decode(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return decoder.decode(hasBom(bytes) ? bytes.mid(3) : bytes);
    }
    case Encoding::Utf16: {
        // The byte-order mark tells the byte order; without one, Windows' little-endian order.
        QStringDecoder decoder(bytes.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                               QStringDecoder::Flag::Stateless);
        const bool bom = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        return decoder.decode(bom ? bytes.mid(2) : bytes);
    }
    case Encoding::Big5:
        return CodePage::decode(bytes, CodePage::Big5);
    case Encoding::Gbk:
        return CodePage::decode(bytes, CodePage::Gbk);
    }
    return {};
}

QChar separatorOf(const QString& text)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QStringView first = QStringView(text).left(end < 0 ? text.size() : end);
    return first.contains(QLatin1Char('\t')) && !first.contains(QLatin1Char(',')) ? QLatin1Char('\t')
                                                                                  : QLatin1Char(',');
}

ImportFile::Rows parse(const QString& text, QChar separator)
{
    ImportFile::Rows rows;
    QStringList row;
    QString cell;
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool rowStarted = false;
    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
    };
    const auto endRow = [&] {
        endCell();
        rows.append(row);
        row.clear();
        rowStarted = false;
    };
    while (i < size) {
        const QChar c = text.at(i);
        rowStarted = true;
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            // A quoted cell: up to the quote not followed by another.
            ++i;
            while (i < size) {
                const QChar q = text.at(i);
                if (q == QLatin1Char('"')) {
                    if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                        cell.append(q);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.append(q);
                ++i;
            }
            // Anything between the closing quote and the separator is kept as written.
            while (i < size && text.at(i) != separator && text.at(i) != QLatin1Char('\r') &&
                   text.at(i) != QLatin1Char('\n'))
                cell.append(text.at(i++));
            continue;
        }
        if (c == separator) {
            endCell();
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endRow();
            i += c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
            continue;
        }
        // A plain run of characters up to the next separator, quote or line end.
        qsizetype j = i;
        while (j < size) {
            const QChar d = text.at(j);
            if (d == separator || d == QLatin1Char('\r') || d == QLatin1Char('\n'))
                break;
            ++j;
        }
        cell.append(QStringView(text).mid(i, j - i));
        i = j;
    }
    if (rowStarted)
        endRow();
    return rows;
}

} // namespace ImportCsv
