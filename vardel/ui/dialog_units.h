#pragma once
// Dialog units: positions and sizes measured in the dialog font, so that a layout keeps its
// proportions whatever the font. A horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height.

#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include <cmath>

namespace vardel {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        // The average width of the 52 Latin letters, rounded to the nearest pixel.
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_baseX = (letters / 26 + 1) / 2;
        m_baseY = metrics.height();
    }

    [[nodiscard]] int baseX() const { return m_baseX; }
    [[nodiscard]] int baseY() const { return m_baseY; }
    [[nodiscard]] int x(int units) const { return scale(units, m_baseX, 4); }
    [[nodiscard]] int y(int units) const { return scale(units, m_baseY, 8); }
    [[nodiscard]] QRect rect(int left, int top, int width, int height) const
    {
        // Both edges are converted, so controls that meet in dialog units meet in pixels too.
        const int l = x(left);
        const int t = y(top);
        return QRect(l, t, x(left + width) - l, y(top + height) - t);
    }
    [[nodiscard]] QSize size(int width, int height) const { return QSize(x(width), y(height)); }

private:
    static int scale(int units, int base, int divisor)
    {
        return static_cast<int>(std::lround(static_cast<double>(units) * base / divisor));
    }

    int m_baseX = 0;
    int m_baseY = 0;
};

} // namespace vardel
