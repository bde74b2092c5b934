#pragma once
// What sign-in, the main window and the rights read and write, over the
// datasets of the central data module.
#include "shell/Rights.h"

class TPodaciF;

namespace shell {

class DbShellData : public ShellData {
public:
    explicit DbShellData(TPodaciF& podaci) : m_p(podaci) {}
    QList<UserAccount> users() override;
    QString supervisorPassword() override;
    QList<RightRow> rightsOf(qint64 userRecord) override;
    void recordSignIn(const SignedInUser& user) override;
    void storeUserPassword(qint64 userRecord, const QString& stored) override;
    void storeSupervisorPassword(const QString& stored) override;
    bool boolOption(const QString& name) override;
    int intOption(const QString& name) override;
    QString textOption(const QString& name) override;
    void setTextOption(const QString& name, const QString& value) override;
    QString topLine() override;
    void refreshAll() override;
    // Moves AktFirma and AktGodina to the active firm and year.
    void syncFirmYear();

private:
    TPodaciF& m_p;
};

} // namespace shell
