#include "vardel/ui/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources of a static library are registered by hand, outside any namespace.
static void initVardelResources()
{
    Q_INIT_RESOURCE(vardel_ui);
}

namespace vardel {

QIcon appIcon()
{
    initVardelResources();
    QSvgRenderer renderer(QStringLiteral(":/vardel/vardel.svg"));
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace vardel
