/*
 * Turns passwords into libsodium's encoded hash strings and checks typed text against stored
 * values, which may be empty, hashed or plain. PasswordMatches and NeedsRehash share isHash to
 * tell a hash from plain text, so both sort a stored value the same way. New hashes take their
 * cost from g_ops and g_mem, while NeedsRehash measures against the library's interactive limits.
 */
#include "shell/Passwords.h"
#include "platform/ui/core/Wipe.h"
#include <sodium.h>

namespace shell {

namespace {

unsigned long long g_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t g_mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A stored value in the encoded hash form (not only its prefix).
bool isHash(const QString& stored)
{
    if (!stored.startsWith(QLatin1String("$argon2")) || !sodiumReady())
        return false;
    // The call gives -1 for a string it cannot parse, 0 for matching cost and 1 for another cost.
    // Testing for -1 accepts a hash made at a different cost, while plain text starting with
    // "$argon2" is refused.
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

void wipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}

} // namespace

std::optional<QString> HashPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    if (!sodiumReady())
        return std::nullopt;
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), g_ops, g_mem);
    wipeBytes(utf8);
    if (rc != 0)
        return std::nullopt;   // out of memory
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isHash(stored))
        return typed == stored;
    QByteArray utf8 = typed.toUtf8();
    const QByteArray hash = stored.toLatin1();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                             static_cast<unsigned long long>(utf8.size())) == 0;
    wipeBytes(utf8);
    return ok;
}

bool NeedsRehash(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    if (!isHash(stored))
        return true;
    // A well-formed hash gives 0 or 1 here: 0 when its cost equals the interactive limits, 1 when
    // it differs, for instance after SetPasswordHashCost changed the cost.
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

void WipeText(QString& text) { ui::wipeText(text); }

void SetPasswordHashCost(unsigned long long opsLimit, std::size_t memLimit)
{
    g_ops = opsLimit;
    g_mem = memLimit;
}

void ResetPasswordHashCost()
{
    g_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    g_mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

} // namespace shell
