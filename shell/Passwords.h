#pragma once
// Stored passwords: salted Argon2id hashes in the standard encoded form.
#include <cstddef>
#include <optional>
#include <QString>

namespace shell {

// The stored form of a password (a new random salt every time); nothing when
// the hash cannot be made (out of memory): the caller then stores nothing. An
// empty password is stored as an empty value, so that "no password" stays
// visible.
std::optional<QString> HashPassword(const QString& password);

// True when the typed password matches a stored value. An empty stored value
// matches only an empty typed password. A stored value that is not a valid hash
// (data of an older installation holding the plain text, even one that begins
// like a hash) matches when equal; callers then store the hashed form (see
// NeedsRehash).
bool PasswordMatches(const QString& typed, const QString& stored);

// True when a non-empty stored value is not in the current hashed form.
bool NeedsRehash(const QString& stored);

// Width a column needs to hold a stored password.
constexpr int kStoredPasswordWidth = 128;

// Overwrites the characters of a text that held a password and empties it. The
// buffer is overwritten where it is shared too (a copy taken from an edit).
void WipeText(QString& text);
// A password field is emptied by ui::wipeLineEdit (platform/ui/Widgets.h).

// The cost of new hashes; tests raise the memory asked for until hashing fails.
void SetPasswordHashCost(unsigned long long opsLimit, std::size_t memLimit);
void ResetPasswordHashCost();

} // namespace shell
