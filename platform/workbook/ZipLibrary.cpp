#include "platform/workbook/ZipLibrary.h"

#include <dlfcn.h>
#include <QString>
#include "platform/workbook/Address.h"

namespace workbook {

namespace {

ZipCalls load()
{
    // RTLD_LOCAL: its symbols are reached only through the table
    void* lib = ::dlopen(RULENDO_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        throw Error(QStringLiteral("Radne sveske ne mogu da se čitaju ni pišu: biblioteka %1 nije učitana (%2)")
                        .arg(QStringLiteral(RULENDO_LIBZIP_SONAME), QString::fromLocal8Bit(::dlerror())));
    ZipCalls calls;
    const char* missing = nullptr;
#define RULENDO_ZIP_RESOLVE(name)                                                   \
    calls.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));         \
    if (!calls.name && !missing)                                                    \
        missing = #name;
    RULENDO_ZIP_CALLS(RULENDO_ZIP_RESOLVE)
#undef RULENDO_ZIP_RESOLVE
    if (missing) {
        ::dlclose(lib);
        throw Error(QStringLiteral("Radne sveske ne mogu da se čitaju ni pišu: biblioteka %1 nema funkciju %2")
                        .arg(QStringLiteral(RULENDO_LIBZIP_SONAME), QLatin1String(missing)));
    }
    return calls;   // the library stays loaded for the rest of the run
}

} // namespace

const ZipCalls& zipCalls()
{
    static const ZipCalls calls = load();   // an exception leaves it to be tried again
    return calls;
}

} // namespace workbook
