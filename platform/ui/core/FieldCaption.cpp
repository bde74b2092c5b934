/*
 * Asks the installed finder for a caption, falls back on the display label, and puts the result
 * into messages.
 */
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

QString withCaption(const QString& message, const db::Field& f)
{
    QString out = message;
    const QString caption = fieldCaption(f);
    // Only the quoted form is replaced: with the caption "Dugovanje", polja "Dug" becomes polja
    // "Dugovanje". A caption that differs from the name only in case changes nothing.
    if (caption.compare(f.fieldName(), Qt::CaseInsensitive) != 0)
        out.replace(QStringLiteral("polja \"%1\"").arg(f.fieldName()), QStringLiteral("polja \"%1\"").arg(caption));
    return out;
}

} // namespace ui
