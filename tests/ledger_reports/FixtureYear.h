/*
 * Fills a year database with a fixed chart of accounts and five vouchers whose sums can be checked
 * by hand. FillYear writes the chart first, then each voucher as one Header call followed by its
 * Line calls. The two are tied only by the number passed in, which becomes Record in finglava and
 * RecGla in finstavke. Callers may add vouchers of their own afterwards under numbers above 5.
 */
#pragma once
// The fixture year's chart and journal, written into any year database: the
// report tests' own database and the running program's year alike.
//
// Hand figures (day 30.06.2024, included; voucher 5 is dated after it):
//   121111  opening D 1.000,00
//   241111  opening D 500,25; turnover D 300,00 P 250,15 (200,10 + 50,05)
//   241112  opening P 1.500,25
//   411111  turnover D 200,10 and, through 4111111, D 50,05
//   791111  turnover P 300,00
//   599999  D 10,00 (not in the chart)
#include <QString>
#include <QVariant>
#include "platform/db/Database.h"

namespace ledgertest {

// One number fills Record, the posting number and the voucher number. Godina stays 2024 whatever
// datum says, and pocetno 1 marks an opening balance.
inline void Header(db::Database& godina, int broj, const char* datum, int pocetno)
{
    godina.exec(QStringLiteral("insert into finglava (Record, Datum, \"Broj knjizenja\", Broj, \"Sifra dokumenta\", "
                               "Godina, Pocetno_stanje) values (:r, :d, :r, :r, 'NAL', 2024, :p)"),
                {{"r", broj}, {"d", QString::fromLatin1(datum)}, {"p", pocetno}});
}

// An empty izvor is stored as an empty QVariant, not as empty text; it must not be a null pointer,
// since its first character is read. The account is not checked against the chart.
inline void Line(db::Database& godina, int recGla, const char* konto, double dug, double pot, const char* izvor = "",
                 const char* vrsta = "Finansijska")
{
    godina.exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, "
                               "Sifra_izvora_finan, \"Vrsta stavke\", Opis) values (:g, :k, :d, :p, :i, :v, :o)"),
                {{"g", recGla}, {"k", QString::fromLatin1(konto)}, {"d", dug}, {"p", pot},
                 {"i", *izvor ? QVariant(QString::fromLatin1(izvor)) : QVariant()},
                 {"v", QString::fromUtf8(vrsta)}, {"o", QStringLiteral("Nalog %1").arg(recGla)}});
}

inline void FillYear(db::Database& godina)
{
    const char* chart[][2] = {
        {"1", "Nefinansijska imovina"}, {"12", "Zalihe"}, {"121", "Zalihe materijala"},
        {"121111", "Materijal"}, {"2", "Obaveze"}, {"24", "Obaveze iz poslovanja"},
        {"241", "Obaveze prema dobavljacima"}, {"241111", "Dobavljaci u zemlji"},
        {"241112", "Dobavljaci u inostranstvu"}, {"4", "Rashodi"}, {"41", "Rashodi za zaposlene"},
        {"411", "Plate"}, {"411111", "Plate po osnovu cene rada"}, {"4111111", "Plate - izvor 04"},
        {"7", "Prihodi"}, {"79", "Prihodi iz budzeta"}, {"791", "Prihodi iz budzeta"},
        {"791111", "Prihodi iz budzeta - tekuci"}};
    // The length of the code decides the type: 411 is "sinteticki", while 411111 and 4111111, with
    // six or more characters, are "analiticki".
    for (const auto& k : chart)
        godina.exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\") values (:k, :n, :t)"),
                    {{"k", QString::fromUtf8(k[0])}, {"n", QString::fromUtf8(k[1])},
                     {"t", QString::fromUtf8(k[0]).size() >= 6 ? QStringLiteral("analiticki")
                                                                : QStringLiteral("sinteticki")}});
    // The opening balances: 1.000,00 + 500,25 debit equals 1.500,25 credit.
    Header(godina, 1, "2024-01-01", 1);
    Line(godina, 1, "121111", 1000.00, 0);
    Line(godina, 1, "241111", 500.25, 0);
    Line(godina, 1, "241112", 0, 1500.25);
    Header(godina, 2, "2024-03-15", 0);
    Line(godina, 2, "411111", 200.10, 0, "01");
    Line(godina, 2, "241111", 0, 200.10, "01");
    Line(godina, 2, "411111", 0, 0, "01");                       // zero line: no row, no card line
    Header(godina, 3, "2024-06-30", 0);
    // The seven-character code extends 411111, so a sum by prefix gives that account 200,10 +
    // 50,05 = 250,15.
    Line(godina, 3, "4111111", 50.05, 0, "04");
    Line(godina, 3, "241111", 0, 50.05, "04");
    Header(godina, 4, "2024-06-30", 0);
    Line(godina, 4, "241111", 300.00, 0, "01");
    Line(godina, 4, "791111", 0, 300.00, "01");
    // Has no counterpart, so voucher 4 stands at 310,00 debit against 300,00 credit.
    Line(godina, 4, "599999", 10.00, 0);
    Header(godina, 5, "2024-12-31", 0);
    Line(godina, 5, "121111", 99.99, 0);
    Line(godina, 5, "241112", 0, 99.99);
    // Another code missing from the chart, though it also begins with 411111.
    Line(godina, 5, "4111112", 20.00, 0);
}

} // namespace ledgertest
