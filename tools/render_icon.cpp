// Build-time tool: renders a square SVG icon into PNG files of the icon theme's fixed sizes.
//
//   render_icon SVG ROOT NAME SIZE...
//
// writes ROOT/SIZExSIZE/apps/NAME.png for each SIZE, the picture scaled to fill the square, on a
// transparent ground. Exit status 0 when every file was written, 1 otherwise (with the reason on
// standard error), 2 for a wrong command line.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kLargestSize = 4096;

void fail(const QString& text)
{
    std::fprintf(stderr, "render_icon: %s\n", qPrintable(text));
}

bool writePng(const QImage& image, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).path())) {
        fail(QStringLiteral("cannot create the folder of %1").arg(path));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // No display is needed: the fonts and the painter work on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        fail(QStringLiteral("usage: render_icon SVG ROOT NAME SIZE..."));
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        fail(QStringLiteral("%1 is not a readable SVG picture").arg(args[1]));
        return 1;
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 1 || size > kLargestSize) {
            fail(QStringLiteral("bad size %1").arg(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(args[2]).arg(size).arg(args[3]);
        if (!writePng(image.convertToFormat(QImage::Format_ARGB32), path))
            return 1;
    }
    return 0;
}
