/*
 * Renders the draw board into an image without showing a window. A hidden top-level widget holds a
 * DrawPanel, and display settings and the scene are applied to it. A DrawCycle then loads the
 * project onto the board, and the project's latest recorded draw, if there is one, is laid out in
 * the number cells before the widget is grabbed. runFromCommandLine validates the size, starts a
 * QApplication on the offscreen platform unless another platform is set, opens the program
 * folder's database and saves the picture. It returns 0 on success, 1 on a database or save
 * failure and 2 on a bad size.
 */
#include "boardpicture.h"

#include "app/consoleprompter.h"
#include "app/existingdatabase.h"
#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "i18n/messagecatalogue.h"
#include "data/inifile.h"
#include "engine/drawcycle.h"
#include "engine/randomsource.h"
#include "prompt/prompter.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"
#include "board/drawpanel.h"
#include "settings/soundplayer.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QWidget>

namespace BoardPicture {

QSize parseSize(const QString& text)
{
    // Accepts two 3- or 4-digit numbers separated by x, X or *, with optional spaces. For example
    // " 1920 x 1080" gives 1920x1080, while "800x60" fails the pattern because 60 has only two
    // digits.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{3,4})\\s*[xX*]\\s*(\\d{3,4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
    // The pattern alone allows 100x100 up to 9999x9999, and these bounds narrow it to 320x200
    // through 7680x4320. So "9999x200" matches the pattern but still returns an invalid QSize.
    if (size.width() < 320 || size.height() < 200 || size.width() > 7680 || size.height() > 4320)
        return {};
    return size;
}

QImage render(TFdata& data, const QString& project, QSize size)
{
    // The project becomes data's current project and stays so after this function returns.
    data.currentProject = project;
    QWidget panmain;
    // WA_DontShowOnScreen lets the widget lay out and paint for grab() without ever appearing on a
    // display.
    panmain.setAttribute(Qt::WA_DontShowOnScreen, true);
    panmain.resize(size);
    DrawPanel panel(&panmain);

    DisplaySettings settings;
    {
        // The ini handle lives only inside this block, so it is released before rendering goes on.
        const auto ini = DisplaySettings::open(data);
        settings.fonts.num = panel.numberFont();
        settings.fonts.win = panel.winnersLineFont();
        settings.read(*ini, data.language);
    }
    // A still picture: the winners at rest.
    settings.area.area_reveal = 0;
    panel.applySettings(settings, settings.backgroundFile(data.programFolder));
    // When the settings name no scene, the "default" scene file is used.
    const QString scene = settings.desgin.skip.isEmpty() ? QStringLiteral("default") : settings.desgin.skip;
    panel.ApplyScene(SceneFilePath(data.programFolder, data.language, scene), size, data.codePage());
    panel.ApplyHiddenParts(settings.bu_hide, settings.speed.speed_win_open);

    // The engine puts the project and its prize on the board as the draw screen would.
    SilentSoundPlayer silence;
    // A silent player and a fixed seed of 1 keep the render soundless. They also make any
    // randomness the cycle uses identical on every run.
    SeededRandomSource random(1);
    DrawCycle cycle(data, *data.prompter(), panel, silence, random);
    cycle.setSettings(settings);
    cycle.LoadProject();
    panel.setWinnersLineShown(settings.winLineVisible());
    panel.restartWinnersLine();

    // The last recorded draw: its prize and its winners in the order drawn.
    const QVariant last =
        data.scalar(QStringLiteral("select max(jw_idxtime) from win_rut where jw_file=?"), {project});
    if (!last.isNull()) {
        QSqlQuery query =
            data.exec(QStringLiteral("select w.jw_num, w.jw_lvidx, p.pn_photoname, p.pn_photopath from win_rut w"
                                     " left join cj_person p on p.pn_file=w.jw_file and p.pn_num=w.jw_num"
                                     " where w.jw_file=? and w.jw_idxtime=? order by w.jw_idxsort"),
                      {project, last});
        QList<QVariantList> rows;
        while (query.next())
            rows.append({query.value(0), query.value(1), query.value(2), query.value(3)});
        if (!rows.isEmpty()) {
            cycle.ShowPrize(rows.first().at(1).toString());
            // Only an lt_mode of "2", after trimming, turns on photo cells and photo paths.
            const bool photos =
                data.scalar(QStringLiteral("select lt_mode from cj_item where lt_file=?"), {project}).toString().trimmed() ==
                QLatin1String("2");
            Board::CellLayout layout;
            layout.count = static_cast<int>(rows.size());
            layout.photos = photos;
            // More winners than area_max switches the cells to their wide layout. For example, 12
            // winners with area_max 10 gives wide, while 10 winners does not.
            layout.wide = layout.count > settings.area.area_max;
            layout.hideGoods = settings.area.area_jpn;
            layout.hidePicture = settings.area.area_jpi;
            layout.hideGuests = settings.area.area_jb;
            QStringList shown;
            for (const QVariantList& row : rows) {
                const QString value = row.at(0).toString();
                // With numbering privacy on, each number is masked as the draw screen masks it
                // before its width is measured. This way the cell width fits the text actually
                // shown.
                shown << (settings.number.num_lottery_open ? cycle.MaskResult(value) : value);
            }
            layout.widest = DrawCycle::typicalWidest(shown);
            panel.layoutCells(layout);
            for (int i = 0; i < rows.size(); ++i) {
                const QString name = rows.at(i).at(2).toString();
                // A photo path is built only for a photo project whose row has a non-empty photo
                // name. The path is the stored folder plus that name, made absolute by
                // AbsolutePath.
                const QString photo =
                    photos && !name.isEmpty()
                        ? data.AbsolutePath(QLatin1Char('2'), rows.at(i).at(3).toString() + name)
                        : QString();
                // In photo mode the number is left out of the cell unless area_picwin is set.
                panel.setCell(i, photos && !settings.area.area_picwin ? QString() : shown.at(i), photo, true);
            }
            panel.flushCells();
            panel.setStateText(data.CatalogueText(QStringLiteral("0024")));
        }
    }
    // The hidden window was resized to the requested size, so the grabbed image has that size.
    return panmain.grab().toImage();
}

int runFromCommandLine(int argc, char* argv[], const QString& project, const QString& file, const QString& sizeText)
{
    const QSize size = parseSize(sizeText);
    if (!size.isValid()) {
        // Exit code 2 marks a bad --size, kept apart from the 1 used for database or save
        // failures.
        ConsolePrompter::print(QStringLiteral("--size: %1 (320x200 to 7680x4320)").arg(sizeText));
        return 2;
    }
    // No window opens: the board is painted into a picture.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    // Two CJK families are tried ahead of the default family, so Chinese text on the board finds
    // glyphs on the offscreen platform.
    font.setFamilies({QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans CJK SC"), font.family()});
    QApplication::setFont(font);
    const QString target = QDir::current().absoluteFilePath(file);
    // A non-empty text from ExistingDatabase::missing is printed and ends the run with code 1,
    // before TFdata opens anything.
    if (const QString missing = ExistingDatabase::missing(); !missing.isEmpty()) {
        ConsolePrompter::print(missing);
        return 1;
    }

    ConsolePrompter prompter;
    TFdata data(Paths::programFolder(), &prompter, &Passwords::hash);
    if (!data.isConnected()) {
        ConsolePrompter::print(data.connectionError());
        return 1;
    }
    try {
        // The catalogue is loaded inside the try, so a DbError raised while loading it also ends
        // with code 1.
        LoadCatalogue(data);
        const QString id = project.trimmed();
        if (data.scalar(QStringLiteral("select count(*) from cj_item where lt_file=?"), {id}).toInt() == 0) {
            ConsolePrompter::print(data.CatalogueFormat(QStringLiteral("0232"), {id}));
            return 1;
        }
        const QImage picture = render(data, id, size);
        // QImage::save picks the format from the file's suffix. A false return, for example from
        // an unknown suffix or an unwritable folder, prints the message and returns 1.
        if (!picture.save(target)) {
            ConsolePrompter::print(data.CatalogueFormat(QStringLiteral("0480"), {QDir::toNativeSeparators(target)}));
            return 1;
        }
        // Standard output gets only the absolute path of the saved picture.
        std::printf("%s\n", QDir::toNativeSeparators(target).toLocal8Bit().constData());
    } catch (const DbError& e) {
        ConsolePrompter::print(e.message());
        return 1;
    }
    return 0;
}

} // namespace BoardPicture
