/*
 * Prepares a fixed set of warehouses, classes, articles and one stock card in the running program,
 * for price list tests to read and extend. SetUp() switches to the goods module, inserts the rows
 * by SQL across the permanent, firm and year databases, and then refreshes the open datasets so
 * that they show them. card() and movement() add further rows directly, without the stock engine,
 * so a test chooses the exact figures but must keep them consistent itself. After calling either,
 * a test that looks through an open dataset needs refreshAll() again; one() and count() read the
 * year's database and do not.
 */
#pragma once
// The running program with three warehouses (M01 goods, M02 materials, R01
// retail), two classes of articles (K01 at a 20 % tax, K02 without articles),
// the articles 120 "Hleb", 121 "Mleko", 130 "Brasno" (material) and the
// service 200 "Prevoz", and a card of 120 in M01 (10 at 80.00, planned 123.45).
#include <QDate>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/ledger/LedgerTest.h"

class PriceListTest : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // A fatal failure in the base only ends the base's own function, so it is checked here
        // before main and the databases are used.
        if (HasFatalFailure())
            return;
        main->SwitchModule(nullptr, QStringLiteral("Robno"));
        // The tax lives in the permanent database, while the classes inserted below in the firm's
        // database refer to it by its code P20.
        p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") "
                                        "VALUES ('Porezi', 'P20', 'Opsta stopa', 20)"));
        p().Firma->exec(QStringLiteral(
            "INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Mesto\", \"Vrsta red jed\") VALUES "
            "('M01', 'Magacin robe', 'Beograd', 'magacin gotovih proizvoda (magacin robe)'), "
            "('M02', 'Magacin materijala', 'Beograd', 'magacin repro-materijala'), "
            "('R01', 'Prodavnica', 'Novi Sad', 'maloprodaja')"));
        // K02 gives tests a class that selects no articles, and U01 is a class of services, kept
        // apart from goods by its kind.
        p().Firma->exec(QStringLiteral("INSERT INTO KlasGlava (\"Sifra\", \"Naziv\", \"Vrsta\", \"Sifra_poreza\") VALUES "
                                       "('K01', 'Hrana', 'Artikli', 'P20'), ('K02', 'Pica', 'Artikli', 'P20'), "
                                       "('U01', 'Usluge prevoza', 'Usluge', 'P20')"));
        // Code 1200 begins with 120, so a search by prefix finds both where an exact one finds
        // only "Hleb". Articles 130, 200 and 1200 have neither a bar code nor a catalogue number,
        // which covers the NULL case of both.
        p().Firma->exec(QStringLiteral(
            "INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra klase\", \"Sifra jed mere\", \"EAN13 kod\", "
            "\"Kataloski broj\") VALUES "
            "('120', 'Hleb', 'gotov proizvod', 'K01', 'kom', '8600001', 'KAT-55x'), "
            "('121', 'Mleko', 'gotov proizvod', 'K01', 'l', NULL, 'B-1'), "
            "('130', 'Brasno', 'repro-materijal', 'K01', 'kg', NULL, NULL), "
            "('200', 'Prevoz', 'usluga', 'U01', 'kom', NULL, NULL), "
            "('1200', 'Kifla', 'gotov proizvod', 'K01', 'kom', NULL, NULL)"));
        // The only card made here: 10 pieces at 80.00 are worth 800.00, and the retail price stays
        // at its default of 0. The other articles have no card in any warehouse.
        card(QStringLiteral("M01"), QStringLiteral("120"), 10, 80, 123.45);
        refreshAll();
    }
    void refreshAll()
    {
        for (const auto& [name, ds] : p().RegisteredDatasets())
            if (ds->active())
                ds->refresh();
    }
    // One average fills three columns, the average purchase, average selling and actual selling
    // price, so a card made with 80 holds 80 in each. Only the planned and the retail price can
    // differ. No movement is written to explain the quantity.
    void card(const QString& m, const QString& a, double qty, double avg, double planned, double retail = 0)
    {
        godina().exec(QStringLiteral("INSERT INTO MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                                     "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                                     "\"Planirana prodajna cena\", \"Upozorenje na kolicinu\", "
                                     "\"Minimalna kolicina u mag\", \"MaloprodajnaCena\") "
                                     "VALUES (:m, :a, :q, :p, :p, :p, :pl, 'Ne', 0, :r)"),
                      {{QStringLiteral("m"), m}, {QStringLiteral("a"), a}, {QStringLiteral("q"), qty},
                       {QStringLiteral("p"), avg}, {QStringLiteral("pl"), planned}, {QStringLiteral("r"), retail}});
    }
    // A movement row as the stock engine writes it (free: RecGla 0).
    void movement(const QString& m, const QString& a, QDate d, double qty, double oldPrice, double newPrice,
                  const QString& tip = QStringLiteral("Ulaz"))
    {
        // The stock card is not touched, so a movement of 5 leaves the quantity in MatRobStanje as
        // it was. The sign of the quantity is stored as passed, whatever the tip says.
        godina().exec(QStringLiteral("INSERT INTO NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", "
                                     "\"Kolicina\", \"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\") "
                                     "VALUES (0, 0, :m, :a, :q, :o, :n, :t, :d, 1)"),
                      {{QStringLiteral("m"), m}, {QStringLiteral("a"), a}, {QStringLiteral("q"), qty},
                       {QStringLiteral("o"), oldPrice}, {QStringLiteral("n"), newPrice}, {QStringLiteral("t"), tip},
                       {QStringLiteral("d"), d}});
    }
    QVariant one(const QString& sql, const db::Params& params = {}) { return godina().scalar(sql, params); }
    // The default condition "1" is true for every row, so the table name alone counts the whole
    // table. Table and condition are joined into the SQL as they are; values belong in params.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1"), const db::Params& params = {})
    {
        return godina().scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where, params)
            .toLongLong();
    }
    static QDate day(int m, int d) { return QDate(kYear, m, d); }
};
