// Font cache and the measuring device.
#include "platform/report/Fonts.h"
#include <deque>
#include <QImage>

namespace report {

const QFont& qtFont(const Font& f)
{
    static std::deque<std::pair<Font, QFont>> cache;   // a deque keeps references valid
    for (const auto& [k, v] : cache)
        if (k == f)
            return v;
    QFont q(f.family);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    // No ligatures: a PDF keeps "fi" as the two letters, so its text is found and copied as typed.
    q.setStyleStrategy(QFont::PreferNoShaping);
    cache.emplace_back(f, q);
    return cache.back().second;
}

QPaintDevice* metricsDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);   // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &img;
}

} // namespace report
