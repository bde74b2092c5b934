/*
 * Answers the calls of shell::ShellData from public members that a test fills beforehand and reads
 * back afterwards. Changes such as new passwords and sign-ins land in the same members, so a later
 * call sees them. A refresh is counted and can be made to fail.
 */
#pragma once
// Users, rights and options in memory, for the window tests.
#include <QHash>
#include <QVariant>
#include "platform/db/Errors.h"
#include "shell/Passwords.h"
#include "shell/Rights.h"

class FakeShellData : public shell::ShellData {
public:
    QList<shell::UserAccount> userList;
    QString supervisor;
    QHash<qint64, QList<shell::RightRow>> rights;
    QHash<QString, QVariant> options;
    QList<shell::SignedInUser> signIns;
    int refreshes = 0;

    void addUser(qint64 record, const QString& name, const QString& password, bool admin = false)
    {
        // The account holds the hash of the given password. The two store methods below keep their
        // text exactly as passed, without hashing.
        userList.append({record, name, shell::HashPassword(password).value(), admin});
    }

    QList<shell::UserAccount> users() override { return userList; }
    QString supervisorPassword() override { return supervisor; }
    QList<shell::RightRow> rightsOf(qint64 record) override { return rights.value(record); }
    void recordSignIn(const shell::SignedInUser& u) override { signIns.append(u); }
    void storeUserPassword(qint64 record, const QString& stored) override
    {
        // The loop works on references, so the account itself changes; an unknown record changes
        // nothing.
        for (auto& u : userList)
            if (u.record == record)
                u.password = stored;
    }
    void storeSupervisorPassword(const QString& stored) override { supervisor = stored; }
    // An option that was not set reads as false, 0 or an empty text, depending on the getter.
    bool boolOption(const QString& n) override { return options.value(n).toBool(); }
    int intOption(const QString& n) override { return options.value(n).toInt(); }
    QString textOption(const QString& n) override { return options.value(n).toString(); }
    void setTextOption(const QString& n, const QString& v) override { options.insert(n, v); }
    QString topLine() override { return QStringLiteral("Skola Vuk, Beograd - 2024. godina"); }
    void refreshAll() override
    {
        // Counted before the throw, so a failed refresh counts too.
        ++refreshes;
        if (!refreshThrows.isEmpty())
            throw db::EngineError(refreshThrows);
    }
    QString refreshThrows;   // the refresh fails with this text when set
};
