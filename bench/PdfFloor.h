#pragma once
// The floor of a report written as PDF: the texts of a laid-out document at
// their places, drawn straight onto a QPdfWriter page by page in one font, with
// nothing of the report layer in between.
#include <QPainter>
#include <QPdfWriter>
#include "platform/report/Document.h"
#include "platform/report/Fonts.h"

namespace bench {

inline void DrawTextsToPdf(const report::Document& d, const QString& path)
{
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageOrientation(d.pages.empty() ? QPageLayout::Landscape : d.pages.front().orientation);
    w.setResolution(600);
    QPainter p(&w);
    const double s = 600.0 / 96;
    p.scale(s, s);
    QFont f = report::qtFont(report::Font{});
    f.setPointSizeF(7 / s);
    p.setFont(f);
    for (int i = 0; i < d.pageCount(); ++i) {
        if (i > 0)
            w.newPage();
        for (const report::Item& it : d.pages[std::size_t(i)].items)
            if (it.kind == report::ItemKind::Text)
                p.drawText(it.rect(), Qt::TextDontClip, it.text);
    }
    p.end();
}

} // namespace bench
