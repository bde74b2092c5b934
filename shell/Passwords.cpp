#include "shell/Passwords.h"
#include <sodium.h>

namespace shell {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

} // namespace

QString HashPassword(const QString& password)
{
    if (password.isEmpty() || !sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();   // out of memory: the caller stores nothing
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isHash(stored))
        return typed == stored;
    if (!sodiumReady())
        return false;
    const QByteArray utf8 = typed.toUtf8();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool NeedsRehash(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    if (!isHash(stored))
        return true;
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace shell
