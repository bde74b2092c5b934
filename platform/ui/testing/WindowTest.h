#pragma once
// GoogleTest fixture for window tests: the offscreen application exists, the
// scripted service starts empty, and every scripted answer must be used.
#include <ostream>
#include <gtest/gtest.h>
#include <QStringList>
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/testing/TestSupport.h"

// Readable QString values in test failure messages.
#ifndef RULENDO_QSTRING_PRINTTO
#define RULENDO_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

namespace ui::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        scripted().clear();
        resetCursor();
    }
    void TearDown() override
    {
        processEvents();
        EXPECT_EQ(scripted().pendingAnswers(), 0) << "scripted answers left unused";
    }
    ScriptedInteraction& ask() { return scripted(); }
};

} // namespace ui::testing
