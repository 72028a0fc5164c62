#include "manage/importfile.h"

#include <QFileInfo>

#include <cmath>

namespace ImportFile {

Kind kindOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return Kind::Xlsx;
    if (suffix == QLatin1String("xls"))
        return Kind::Xls;
    return Kind::Csv;
}

QString numberText(double value)
{
    // Up to 15 digits a double holds exactly; whole numbers then print without a fraction.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString numberText(const QString& stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok ? numberText(value) : stored;
}

} // namespace ImportFile
