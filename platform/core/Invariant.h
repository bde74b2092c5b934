#pragma once
// Invariants checked in the debug build (the sanitizer build the suite runs),
// as the database engine checks its own: a broken one ends the program at once,
// naming what broke and where. The release build compiles them out, and
// RULENDO_DEBUG_ONLY(...) with them: what only an invariant needs is not
// computed there.
#include <QtGlobal>

#ifndef NDEBUG
#define RULENDO_INVARIANT(cond, what)                                                      \
    do {                                                                                   \
        if (!(cond))                                                                       \
            qFatal("Invariant broken: %s (%s:%d)", static_cast<const char*>(what), __FILE__, __LINE__); \
    } while (0)
#define RULENDO_DEBUG_ONLY(...) __VA_ARGS__
#else
#define RULENDO_INVARIANT(cond, what) \
    do {                              \
    } while (0)
#define RULENDO_DEBUG_ONLY(...)
#endif
