#include "platform/ui/core/Wipe.h"
#include <algorithm>

namespace ui {

void wipeText(QString& text)
{
    // The whole buffer: characters before the first and past the last (those
    // deleted at either end, a text that was longer, an emptied one) are what
    // was typed too. A literal has no buffer of its own to overwrite.
    if (text.data_ptr().isMutable()) {
        const qsizetype before = text.data_ptr().freeSpaceAtBegin();
        volatile char16_t* p = reinterpret_cast<char16_t*>(const_cast<QChar*>(text.constData())) - before;
        for (qsizetype i = 0, n = std::max(text.size() + before, text.capacity()); i < n; ++i)
            p[i] = 0;
    }
    text = QString();
}

} // namespace ui
