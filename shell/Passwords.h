#pragma once
// Stored passwords: salted Argon2id hashes in the standard encoded form.
#include <QString>

namespace shell {

// The stored form of a password (a new random salt every time). An empty
// password is stored as an empty value, so that "no password" stays visible.
QString HashPassword(const QString& password);

// True when the typed password matches a stored value. An empty stored value
// matches only an empty typed password. A stored value that is not a hash (data
// of an older installation holding the plain text) matches when equal; callers
// then store the hashed form (see NeedsRehash).
bool PasswordMatches(const QString& typed, const QString& stored);

// True when a non-empty stored value is not in the current hashed form.
bool NeedsRehash(const QString& stored);

// Width a column needs to hold a stored password.
constexpr int kStoredPasswordWidth = 128;

} // namespace shell
