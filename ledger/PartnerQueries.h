#pragma once
// The partner reports' queries: customer and supplier cards and balances from
// the journal and the invoices, the card and balances over the older open-item
// transactions, the open items of domestic customers, the turnover of the
// accounts marked for turnover records and the collection per sales
// representative. Each row carries its calculated fields; every amount is
// summed exactly (money_sum) and every code, date and kind is bound.
//
// Periods of the partner queries run from `from` (included) to `to`
// (excluded), as the report pages give them; an invalid date leaves that end
// open. The turnover query takes both ends included.
#include <functional>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace ledger {

using core::Currency;

enum class PartnerSide { Customer, Supplier };

// Kinds of analytics of the partner directory: customers' payments are credits
// on "006X3" (in the card also "008X3"), suppliers' debits on "007X3" and "009X3".
QStringList PartnerKinds(PartnerSide side, bool card);

// --- the card of one partner (`KarKup`, `KarDob`)
struct PartnerCardRow {
    QDate datum;
    QString upl;             // "upl": a payment, "dug": an invoice
    QString record;          // payment: the journal entry's Record; invoice: its number
    QString vezniDokument;   // payment: the linking document; invoice: a 50-blank filler
    Currency iznos;          // `potrazivanje` of a customer's card, `dug` of a supplier's
    // calculated
    QString opis;
    Currency levo, desno;
};
// A customer's payments in the journal and outgoing invoices (quantity times
// price less the discount, plus the line's taxes), or a supplier's payments
// and old incoming invoices (quantity times the invoiced price), by date;
// payments before invoices of the same day.
QList<PartnerCardRow> KarKup(db::Database& godina, const QString& partner, const QDate& from, const QDate& to);
QList<PartnerCardRow> KarDob(db::Database& godina, const QString& partner, const QDate& from, const QDate& to);
// Opis, Levo and Desno of a card row.
void PartnerCardCalcFields(PartnerSide side, PartnerCardRow& row);

// --- balances of the domestic partners (`saldoKup`, `saldoDob`)
inline const QString kSaldoPlaceholder = QString(25, u' ');
struct PartnerBalanceRow {
    QString sifproj;         // payments: the partner; invoices: kSaldoPlaceholder
    QString sifraPartnera;   // invoices: the partner; payments: empty
    QString upl;             // customers: payments "upl", invoices "dug"; suppliers the other way round
    Currency iznos;
    // calculated
    Currency levo, desno;
    QString komNaz;          // the partner's code and name; empty when not in the directory
    QString partner() const { return sifproj == kSaldoPlaceholder ? sifraPartnera : sifproj; }
};
// Per partner of the directory whose `Tip` is "domaca": the sum of its
// payments (customers "006X3" credits, suppliers "007X3"/"009X3" debits) and
// the sum of its invoices, in partner order, the invoice row first. The
// directory is read from `stalni`.
QList<PartnerBalanceRow> saldoKup(db::Database& godina, db::Database& stalni);
QList<PartnerBalanceRow> saldoDob(db::Database& godina, db::Database& stalni);
// levo and desno by the marker; komNaz from the partner's name (empty: not found).
void PartnerBalanceCalcFields(PartnerBalanceRow& row, const QString& partnerName, bool found);

// --- the card over the open-item transactions (`KarKupDob`)
struct TransCardRow {
    qint64 record = 0;
    QDate datum;
    QString vrstaDokumenta;
    QString brojDokumenta;
    Currency iznos;
    Currency levo, desno;   // calculated
};
// The partner's transactions "Uplate dužnika" and "Dugovanja partnera" of the
// period, by date.
QList<TransCardRow> KarKupDob(db::Database& godina, const QString& partner, const QDate& from, const QDate& to);
void TransCardCalcFields(TransCardRow& row);

// --- open items of domestic customers
struct OpenItemRow {
    QString sifraPartnera;
    qint64 brIF = 0;        // invoice number
    QDate datumIF;
    Currency iznosIF;
    // the payment beside it (null when none)
    QString sifproj;
    QString brKnj;           // the payment's linking document
    QDate datumKnj;
    Currency iznosKnj;
    // calculated
    bool pisi = false;
    QDate datumKnj2;
    QString sifproj2, brKnj2;
    Currency iznosKnj2;
    // the partner from the directory (otvStavkeKup2)
    QString komNaz, adresa, ptt, grad, ziroRacun;
};
// `OtvStavkeKup`: every invoice of a domestic customer beside each of the
// customer's journal payments ("006X3" credits); pisi: the payment names the
// invoice. In partner, invoice and payment-date order.
QList<OpenItemRow> OtvStavkeKup(db::Database& godina, db::Database& stalni);

// `otvStavkeKup2`: the invoices of the first saved query file of the year
// folder left-joined by partner with the payments of the second. A saved
// query file is `<name>.sql` in the year's folder holding one select
// statement; the pair is chosen by the partner kind.
enum class SavedOpenItems { DomesticSuppliers, ForeignSuppliers, DomesticCustomers, ForeignCustomers };
struct SavedQueryPair {
    QString invoices;   // "dugKupDom.sql": "Sifra partnera", brIF, datumIF, iznosIF
    QString payments;   // "uplKupDom.sql": sifproj, brKnj, datumKnj, iznosKnj
};
SavedQueryPair SavedOpenItemFiles(SavedOpenItems kind);
// A missing or unreadable file raises db::EngineError naming it. The files
// come from outside the program: their statement runs only if it just reads
// (db::Database::forEachUntrusted), stopped by `cancelled` (polled while it
// runs) or after a minute, with db::QueryRefused naming the files.
QList<OpenItemRow> otvStavkeKup2(db::Database& godina, db::Database& stalni,
                                 SavedOpenItems kind = SavedOpenItems::DomesticCustomers,
                                 const QDate& today = QDate::currentDate(),
                                 const std::function<bool()>& cancelled = {});
// `SaldoKup2`: the invoiced sums of the first saved saldo file of the year
// folder ("Sifra partnera", iznosIF) left-joined by partner with the paid sums
// of the second (sifproj, iznosKnj), in partner order, with the partner's name
// from the directory; read as otvStavkeKup2 reads its pair.
SavedQueryPair SavedBalanceFiles(SavedOpenItems kind);
struct SavedBalanceRow {
    QString sifraPartnera;
    Currency iznosIF;        // invoiced
    QString sifproj;         // empty when the partner paid nothing
    Currency iznosKnj;       // paid
    QString konNaz1;         // the partner's name
};
QList<SavedBalanceRow> SaldoKup2(db::Database& godina, db::Database& stalni, SavedOpenItems kind,
                                 const std::function<bool()>& cancelled = {});
// pisi, datumKnj2, sifproj2, brKnj2 and iznosKnj2: the payment as it stands
// when it names no invoice or this one, else blanked and dated today.
void OtvStavkeKup2CalcFields(OpenItemRow& row, const QDate& today);

// --- turnover of the accounts marked for turnover records (`PDVIzv`)
struct TurnoverRow {
    QString konto;
    QString naziv;           // of the chart account
    Currency potrSaldo;      // credit minus debit of the period
    QString komNaz;          // konto + " " + naziv
};
// Accounts whose `EvidentiranjePrometa` is set, over the lines of the entries
// dated from..to (both included); podekonomska, when not empty, keeps only the
// lines of that sub-economic classification. In account order.
QList<TurnoverRow> PDVIzv(db::Database& godina, const QDate& from, const QDate& to,
                          const QString& podekonomska = {});

// --- partner balances over the open-item transactions (`Salda`)
// Customers: debts "Dugovanja partnera" (iznos1) and payments "Uplate dužnika"
// (iznos2); suppliers: payouts "Isplate poveriocima" (iznos1) and claims
// "Potrazivanja" (iznos2).
enum class SaldaKind { Customers, Suppliers };
struct SaldaRow {
    QString sifPartner;
    Currency iznos1, iznos2;
    Currency iznosRaz;       // iznos2 - iznos1
};
// Partners with a transaction of the two kinds in the period, in code order.
QList<SaldaRow> Salda(db::Database& godina, SaldaKind kind, const QDate& from, const QDate& to);

// --- collection per sales representative (`PregUplPoKom`)
struct CollectionRow {
    qint64 broj = 0;         // invoice number
    QDate datum;
    QString sifraPartnera, nazivPartnera;
    Currency ukupno;         // quantity times price
    Currency ukRabat;        // minus the discount
    Currency realizovano;    // closed in the period
    // calculated
    QString komNaz;
    Currency rabat, saRabatom;
};
// The invoices of the representative whose debts were closed in the period,
// with the amount closed, in invoice-number order.
QList<CollectionRow> PregUplPoKom(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to,
                                  const QString& komercijalista);
void PregUplPoKomCalcFields(CollectionRow& row);

} // namespace ledger

// Rows of texts, dates and amounts, moved in memory as they are: a list of a
// quarter of a million open items grows without moving each row.
Q_DECLARE_TYPEINFO(ledger::OpenItemRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ledger::SavedBalanceRow, Q_RELOCATABLE_TYPE);

