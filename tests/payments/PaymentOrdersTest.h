/*
 * Prepares an activated firm whose accounts, options and code rows are fixed, so that generated
 * payment orders can be compared with known values. Derived fixtures call this SetUp first, check
 * for a fatal failure and then add their own rows through p. Firm data, code lists and yearly
 * orders sit in separate databases, reached as p->Stalni, p->Firma and p->Godina.
 */
#pragma once
// The activated demo firm with what every payment-order generator reads: the
// firm's accounts and codes, the posting accounts of the options record, the
// payroll constants of March 2024, banks, a union and a local community.
#include <gtest/gtest.h>
#include "app/Subsystems.h"
#include "platform/db/Database.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

class PaymentOrdersFixture : public ShellDataTest {
protected:
    void SetUp() override
    {
        // Tables are declared before the base SetUp runs, so they are known by the time the firm
        // is activated.
        for (shell::Subsystem* s : app::Subsystems())
            s->declareTables();
        ShellDataTest::SetUp();
        if (HasFatalFailure())
            return;
        p = &activated();
        p->Stalni->exec(QStringLiteral(
            "UPDATE Firme SET \"Naziv firme\" = 'OS Vuk', \"Mesto sedista\" = 'Beograd', \"Ziro racun\" = '840-111-11', "
            "\"Racun_za_sopst_sred\" = '840-222-22', \"Racun_za_poseb_namene\" = '840-333-33', \"Sifra_org_klas\" = '12345', "
            "\"Sifra_funkc_klas\" = '912', \"Vrsta firme\" = 'Budzetska organizacija', \"PIB\" = '100200300' "
            "WHERE \"Broj\" = 1"));
        p->SetOption(QStringLiteral("Konto1"), QStringLiteral("411111"));
        p->SetOption(QStringLiteral("Konto19"), QStringLiteral("412111"));
        p->SetOption(QStringLiteral("Konto21"), QStringLiteral("41221155"));
        // April is there as a wrong choice: orders for March must go to 840-4444-44. Other months
        // have no row, which a test can use for a refusal.
        p->Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"Racun1\") VALUES "
                                      "('Konstante', 3, 2024, '840-4444-44'), ('Konstante', 4, 2024, '840-9999-99')"));
        p->Stalni->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\") VALUES "
            "('Banke', '160', 'Banka A', '160-100-10', NULL), ('Banke', '205', 'Banka B', '205-200-20', NULL), "
            "('Sindikati', 'S1', 'Sindikat skole', '840-55-5', '97-11-22'), "
            "('Mesne zajednice', 'M1', 'Centar', '840-77-7', 'mz-ref')"));
    }
    qint64 count(db::Database& d, const QString& sql, const db::Params& params = {})
    {
        return d.scalar(sql, params).toLongLong();
    }
    TPodaciF* p = nullptr;
};
