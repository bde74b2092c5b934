#pragma once
// A year for the partner reports' benchmarks: a partner directory in the
// permanent data, journal lines of which some are partners' payments
// (bench/LedgerYear.h), and outgoing invoices of three lines each, every one
// with a 20 % tax row, to the even partners. Each benchmark chooses the sizes,
// the directory's columns and which lines are payments.
#include <QString>
#include <QTemporaryDir>
#include "LedgerYear.h"
#include "commerce/CommerceSubsystem.h"
#include "ledger/LedgerTables.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "shell/Tables.h"

namespace partneryear {

struct Sizes {
    int lines, headers, partners, invoices;
};

struct Year {
    Sizes sizes;
    QTemporaryDir dir, stalniDir;
    db::Session session{QStringLiteral("Radna")};
    db::Database godina{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};
    db::Database stalni{QStringLiteral("Stalni"), db::DatabaseKind::Stalni, &session};

    explicit Year(const Sizes& s) : sizes(s)
    {
        shell::RegisterShellTables();
        ledger::RegisterLedgerTables();
        commerce::RegisterInvoiceTables();
        godina.setFolder(dir.path());
        godina.connect(db::OpenMode::Create);
        stalni.setFolder(stalniDir.path());
        stalni.connect(db::OpenMode::Create);
    }

    // A generator statement with the sizes put in for $L, $H, $P and $I (QString::arg
    // would take printf's "%04d" for a place marker).
    QString sized(QString sql) const
    {
        return sql.replace(QLatin1String("$L"), QString::number(sizes.lines))
            .replace(QLatin1String("$H"), QString::number(sizes.headers))
            .replace(QLatin1String("$P"), QString::number(sizes.partners))
            .replace(QLatin1String("$I"), QString::number(sizes.invoices));
    }

    // Partners P0000.. with `columns` (after Sifra) given by `values` over i.
    void partners(const QString& columns, const QString& values)
    {
        db::inTransaction(stalni, [&] {
            stalni.exec(sized(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < $P - 1) "
                                             "insert into ImenikFirme (Sifra, ") +
                              columns + QStringLiteral(") select printf('P%04d', i), ") + values +
                              QStringLiteral(" from n")));
        });
    }

    // In one transaction: the chart (with `chart` columns), the vouchers, the
    // lines with `lines` columns, the statements `then` (the payments' amounts)
    // and the invoices: invoice i to partner 2i mod P on day i mod 365.
    void fill(const QList<benchyear::Column>& chart, const QList<benchyear::Column>& lines, const QStringList& then)
    {
        db::inTransaction(godina, [&] {
            benchyear::Chart(godina, chart);
            benchyear::Vouchers(godina, sizes.headers, {{QStringLiteral("Pocetno_stanje"), QStringLiteral("0")}});
            benchyear::Lines(godina, sizes.lines, sizes.headers, benchyear::anyAccount(), QStringLiteral("Finansijska"),
                             lines);
            for (const QString& s : then)
                godina.exec(s);
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < $I) "
                "insert into RacGlava (Record, Vrsta_racuna, Broj, Datum, \"Sifra partnera\") "
                "select i, 'racun', i, date('2024-01-01', '+' || (i % 365) || ' days'), printf('P%04d', (2 * i) % $P) "
                "from n")));
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < 3 * $I - 1) "
                "insert into RacStavke (Record, RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", Rabat) "
                "select i + 1, 1 + i / 3, 'A', 1 + i % 5, (i % 1000) / 10.0, i % 20 from n")));
            godina.exec(QStringLiteral("insert into racporezi (RecGla, RecSta, Procenat, Oslobodjenje) "
                                       "select RecGla, Record, 20, 0 from RacStavke"));
        });
    }
};

} // namespace partneryear
