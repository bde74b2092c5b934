#include "platform/ui/core/Wipe.h"

namespace ui {

void wipeText(QString& text)
{
    // A literal has no buffer of its own to overwrite.
    if (!text.isEmpty() && text.data_ptr().isMutable()) {
        volatile char16_t* p = reinterpret_cast<char16_t*>(const_cast<QChar*>(text.constData()));
        for (qsizetype i = 0; i < text.size(); ++i)
            p[i] = 0;
    }
    text = QString();
}

} // namespace ui
