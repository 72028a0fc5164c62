// Writes the shipped scenes: <out>/skip_big5 and <out>/skip_gb, each with default.sys (the seed
// of new scenes), default.qxt (the scene in use on a fresh install), the other full-HD scenes
// and the 1024 x 768 classic scene, texts in Big5 and GBK.

#include "data/codepage.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

QColor windowsColour(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A small picture of the layout for the scene manager's preview: the 1024 x 746 screen area
// shrunk to 205 x 168, as the editor takes it.
QByteArray renderPreview(const SceneDocument& scene)
{
    const QSize design(scene.screenWidth, scene.screenHeight - 22);
    QImage image(design, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, design.height());
    background.setColorAt(0, QColor(190, 20, 20));
    background.setColorAt(1, QColor(110, 0, 0));
    p.fillRect(image.rect(), background);

    const ScenePart& board = *scene.part(u"panmb");
    const QRect boardRect(board.left, board.top, board.width, board.height);
    p.setPen(QPen(QColor(255, 215, 0), 4));
    p.setBrush(QColor(80, 0, 0, 200));
    p.drawRoundedRect(boardRect, 16, 16);

    for (int i = 0; i < ScenePartCount; ++i) {
        const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(i));
        const ScenePart& part = scene.part(i);
        // The check-in's parts show only while check-in is open.
        if (!part.visible || info.type == 'P' || i >= CheckinCodePart)
            continue;
        QRect r(part.left, part.top, part.width, part.height);
        if (part.tag == 2)
            r.translate(boardRect.topLeft());
        if (info.type == 'I' || info.type == 'N') {
            p.setPen(QPen(QColor(255, 215, 0, 160), 2, Qt::DashLine));
            p.setBrush(QColor(255, 255, 255, 30));
            p.drawRect(r);
            continue;
        }
        if (info.type == 'B') {
            p.setPen(QPen(QColor(255, 215, 0), 2));
            p.setBrush(QColor(255, 230, 150));
            p.drawRoundedRect(r, 8, 8);
        }
        QString text = QString::fromUtf8(part.caption);
        if (info.type == 'F') {
            const QList<QByteArray>& lines = i == scenePartIndex(u"fttltyleft") ? scene.leftLines : scene.rightLines;
            text = lines.isEmpty() ? QString() : QString::fromUtf8(lines.first());
            text = text.split(QString()).join(QLatin1Char('\n')).trimmed();
        }
        QFont font(QString::fromUtf8(part.fontName));
        font.setPixelSize(qMax(8, part.fontSize * 4 / 3));
        font.setBold(part.fontStyle & 1);
        p.setFont(font);
        p.setPen(windowsColour(part.fontColor));
        const Qt::Alignment horizontal = info.type == 'B'      ? Qt::AlignHCenter
                                         : part.alignment == 0 ? Qt::AlignLeft
                                         : part.alignment == 1 ? Qt::AlignRight
                                                               : Qt::AlignHCenter;
        p.drawText(r, int(horizontal | Qt::AlignVCenter), text);
    }
    p.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.scaled(205, 168, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPG", 95);
    return jpeg;
}

} // namespace

int main(int argc, char** argv)
{
    // Runs during the build, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char* folder;
        int codePage;
    } languages[] = {{"skip_big5", CodePage::Big5}, {"skip_gb", CodePage::Gbk}};
    for (const auto& language : languages) {
        const QString folder = out + QLatin1Char('/') + QLatin1String(language.folder);
        QDir().mkpath(folder);
        auto write = [&](const QString& file, SceneDocument scene) {
            scene.preview = renderPreview(scene);
            QString error;
            const QString path = folder + QLatin1Char('/') + file;
            if (writeSceneFile(path, scene, &error))
                return true;
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        };
        // New scenes start from the full-HD scene in use on a fresh install.
        const QList<ShippedScene> scenes = shippedScenes(language.codePage);
        if (!write(QStringLiteral("default.sys"), scenes.first().scene))
            return 1;
        for (const ShippedScene& shipped : scenes)
            if (!write(QLatin1String(shipped.name) + QStringLiteral(".qxt"), shipped.scene))
                return 1;
    }
    return 0;
}
