#pragma once
// The fields the VAT books print, read from the year's invoices: the book of
// issued invoices (outgoing invoices and the retail daily reports, one row per
// document), the book of received invoices (incoming invoices by
// deductibility and rate) and its view by VAT article (29, 30). Each book is
// one statement over the year's tables; its columns are computed here.
//
// Rates are told apart exactly: every rate the books know has its own base
// and VAT (20 and 18 the general rate, now and before; 10 and 8 the special
// rate; 5 the farmers' compensation; 0), a line at any other rate counts in
// the "other" base, so no line is left out of a total. A line of rate 0 or
// none implies a base of 0 (no division by zero).
#include <array>
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"

namespace db {
class Database;
}

namespace commerce {

// The rates with columns of their own, in this order.
inline constexpr std::array<int, 5> kVatRates{20, 18, 10, 8, 5};
int VatRateIndex(double rate);   // index into kVatRates, -1 for another rate

using Money = core::Currency;
using MaybeMoney = std::optional<core::Currency>;   // empty: the column is left blank

// A partner as the books name it (the partner directory of the permanent data).
struct BookPartner {
    QString pib;
    QString komNaz2;      // name, and place (or country for a foreign one)
    QString komNaz3;      // name, and place
    QString tip;          // "strana" for a foreign partner (the book's Drzava)
    bool pdvObveznik = false;
};

// ---- book of issued invoices ("KIRSql")
struct IssuedBookQuery {
    QDate from, to;
    QString vrsta;          // "racun" or "avans"
    QString podvrsta;       // LIKE pattern of Podvrsta_racuna ("domaca", "strana", ...)
    bool withRetail = true; // the domestic book lists the daily retail reports too
};

struct IssuedBookRow {
    qint64 record = 0;
    QString vrstaRacuna, podvrstaRacuna;
    qint64 broj = 0;
    QDate datum;
    QString sifraPartnera;
    BookPartner partner;
    Money ukuNak;                          // amount with VAT
    std::array<Money, kVatRates.size()> base;   // PorOsn20, PorOsn18, PorOsn10, PorOsn8, PorOsn5
    std::array<Money, kVatRates.size()> vat;    // the VAT of each base (retail: its tax lines)
    Money base0Clan24, base0Clan25;        // PorOsn0_24, PorOsn0_25: rate 0 without and with article 25
    Money baseOther;                       // a rate the books do not know, or none
    // The book's columns: 5 the partner (or the retail text), 8 to 17 the
    // bases and VAT; 12/13 the general rate (20 and 18), 14/15 the special (10
    // and 8); 16 every base, 17 the bases with the right to deduct.
    QString kol5;
    MaybeMoney kol8, kol9, kol10, kol11, kol12, kol13, kol14, kol15;
    Money kol16, kol17;
};

QList<IssuedBookRow> IssuedInvoicesBook(db::Database& year, db::Database& permanent, const IssuedBookQuery& q);

// ---- book of received invoices ("KUFSql")
struct ReceivedBookRow {
    qint64 record = 0;
    QString broj;                          // the supplier's invoice number
    QDate datumRacuna;
    QString sifraDobavljaca, vrsta;
    BookPartner partner;
    Money ukupno;                          // base with VAT
    Money ukuPDV, mozPDV, neMozPDV;
    Money ukuPDVOsn;                       // each line's implied base, cut to 2 decimals
    std::array<Money, kVatRates.size()> por;        // deductible VAT by rate (Por20, Por18, ...)
    std::array<Money, kVatRates.size()> porNeMoz;   // non-deductible VAT by rate
    std::array<Money, kVatRates.size()> osnPor;     // their bases, rounded to 2 decimals
    std::array<Money, kVatRates.size()> osnPorNeMoz;
    Money porOther, porNeMozOther;         // VAT at a rate the books do not know
    MaybeMoney ukupnoNePDV;                // the whole amount when the supplier is not a VAT payer
    MaybeMoney oslNab;                     // exempt part; empty when 0
};

QList<ReceivedBookRow> ReceivedInvoicesBook(db::Database& year, db::Database& permanent, const QDate& from,
                                            const QDate& to, const QString& vrsta);

// ---- received invoices by VAT article ("KUFSql1")
struct ArticleAmounts {
    Money pdv, osnovica, pdvPolj, osnovicaPolj;
    std::array<Money, kVatRates.size()> pdvByRate;   // the article's VAT at each rate of the books
    // The general rate (20 and 18) and the special (10 and 8): the VAT and
    // the base it implies, each rate's base rounded to two decimals.
    Money pdvOpsta() const { return pdvByRate[0] + pdvByRate[1]; }
    Money pdvPosebna() const { return pdvByRate[2] + pdvByRate[3]; }
    Money osnovicaOpsta() const;
    Money osnovicaPosebna() const;
};
struct ReceivedArticlesRow {
    qint64 record = 0;
    QString broj;
    QDate datumRacuna;
    QString sifraDobavljaca, vrsta;
    BookPartner partner;
    Money iznosZaUplatu;
    Money ukupnaNaknada, ukupanPDV, ukupanaPDVOsnovica;
    ArticleAmounts cl29, cl30Sa, cl30Bez, cl30SaIBez;
    Money oslobodjenoPDV;
};

QList<ReceivedArticlesRow> ReceivedInvoicesByArticle(db::Database& year, db::Database& permanent, const QDate& from,
                                                     const QDate& to, const QString& vrsta);

// RoundTo(units / divisor, 2 decimals) of an amount in ten-thousandths times
// a factor, exactly, ties to even: the bases and VAT the books derive.
Money ScaledRound2(Money amount, int multiplier, int divisor);

} // namespace commerce
