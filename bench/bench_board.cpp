// The draw board's looks: a label with heavy text effects, and applying a whole scene.
#include "benchsupport.h"

#include "data/codepage.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "board/drawpanel.h"
#include "board/effectlabel.h"
#include "settings/wincolor.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

TextEffect heavyEffect()
{
    TextEffect e;
    e.blur = 10;
    e.noise = 40;
    e.spray = 10;
    e.angle = 5;
    e.shadow.enabled = true;
    e.shadow.alpha = 80;
    e.shadow.blur = 8;
    e.shadow.offsetX = 4;
    e.shadow.offsetY = 4;
    e.gradual.enabled = true;
    e.gradual.startColor = WinColor::fromRgb(255, 250, 200);
    e.gradual.endColor = WinColor::fromRgb(230, 120, 0);
    e.gradual.style = TextEffect::GradualStyle::CenterToTopBottom;
    e.texture.enabled = true;
    return e;
}

// The seed scene with every text part carrying the heavy effect.
SceneDocument everyEffectScene()
{
    SceneDocument scene = festiveSeedScene(CodePage::Big5);
    const TextEffect e = heavyEffect();
    for (ScenePart& p : scene.parts) {
        if (p.type != "L" && p.type != "F")
            continue;
        p.effect.blur = e.blur;
        p.effect.noise = e.noise;
        p.effect.spray = e.spray;
        p.effect.angle = e.angle;
        p.effect.shadowEnabled = true;
        p.effect.shadowBlur = e.shadow.blur;
        p.effect.gradualEnabled = true;
        p.effect.textureEnabled = true;
    }
    return scene;
}

} // namespace

// One repaint of a 900x120 title with every heavy effect. Arg 0: the text is unchanged (a
// repaint only copies the picture drawn at the last change); arg 1: the text changes each time.
static void BM_EffectLabelPaint(benchmark::State& state)
{
    benchApplication();
    EffectLabel label;
    label.resize(900, 120);
    QFont font(QStringLiteral("Noto Serif CJK TC"));
    font.setPointSize(48);
    font.setBold(true);
    label.setFont(font);
    label.setEffect(heavyEffect());
    label.setText(QStringLiteral("年終晚會幸運大抽獎"));
    QImage buffer(label.size(), QImage::Format_ARGB32_Premultiplied);
    const bool changing = state.range(0) == 1;
    int n = 0;
    for (auto _ : state) {
        if (changing)
            label.setText(QStringLiteral("第%1輪抽獎").arg(++n));
        buffer.fill(Qt::darkRed);
        label.render(&buffer, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    state.counters["renders"] = label.renderCount();
}
BENCHMARK(BM_EffectLabelPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Applying a scene with every effect on a full-HD panel: reading the file, placing and styling
// the twenty parts. Arg 1 also paints the whole panel once (every label draws its effects).
static void BM_ApplyScene(benchmark::State& state)
{
    benchApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("every-effect.qxt"));
    writeSceneFile(file, everyEffectScene());
    QWidget window;
    window.resize(1920, 1080);
    auto* panmain = new QWidget(&window);
    panmain->resize(1920, 1080);
    DrawPanel panel(panmain);
    panel.showBoard(true);
    QImage buffer(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const bool paint = state.range(0) == 1;
    for (auto _ : state) {
        if (!panel.ApplyScene(file, QSize(1920, 1080), CodePage::Big5))
            state.SkipWithError("scene not applied");
        if (paint)
            panmain->render(&buffer);
    }
}
BENCHMARK(BM_ApplyScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
