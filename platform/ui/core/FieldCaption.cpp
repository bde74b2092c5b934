#include "platform/ui/core/FieldCaption.h"

#include "platform/db/Field.h"

namespace ui {

namespace {
CaptionFinder& finder()
{
    static CaptionFinder f;
    return f;
}
} // namespace

void setCaptionFinder(CaptionFinder f) { finder() = std::move(f); }

QString fieldCaption(const db::Field& f)
{
    if (finder())
        if (QString c = finder()(f); !c.isEmpty())
            return c;
    return f.displayLabel();
}

} // namespace ui
