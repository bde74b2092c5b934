#pragma once
// The cash desk's data module: the daily sheets (BlagGlava), their items
// (BlagStavke), the cheques of the current item (Cekuplata), the unpaid cheques
// (Neplacenicek) and all cheques (Svicekovi), their rules, and the operations
// the cash-desk windows and printouts share: storing, deleting with the cheque
// rules, handing cheques over, balances and the sheet's voucher draft.
#include <functional>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db {
class DataSource;
class Database;
class Dataset;
class Table;
}

namespace payments {

inline const QString kChequeDesk = QStringLiteral("cekovi");
// The cash desk the "Blagajna" button chose last (kChequeDesk, or empty for
// the plain one): TGlavnaF::State<payments::ChosenCashDesk>().
struct ChosenCashDesk {
    QString kind;
};
inline const QString kReceipt = QStringLiteral("Uplatnica");
inline const QString kPayout = QStringLiteral("Isplatnica");
inline const QString kVoucherKind = QStringLiteral("Knjizenje blagajnickog poslovanja");
inline const QString kChangeKinds = QStringLiteral("Vrste promena u blagajni");

// A change kind: the six slot accounts (debit, credit, ...), their analytics
// flags and sub-economic classifications.
struct ChangeKind {
    bool found = false;
    QString naziv;
    QString konto[6];
    bool analytics[6] = {};
    QString podek[6];
};

class TBlagajnaDM : public QObject {
    Q_OBJECT
public:
    explicit TBlagajnaDM(TPodaciF& podaci);
    ~TBlagajnaDM() override;

    TPodaciF& podaci;
    db::Table* BlagGlava;
    db::DataSource* BlagGlavaS;
    db::Table* BlagStavke;
    db::DataSource* blagstavkes;
    db::Table* Cekuplata;
    db::DataSource* CekuplataDS;
    db::Table* Neplacenicek;
    db::Table* Svicekovi;

    // The kind of cash desk chosen at the side panel: empty (main) or "cekovi".
    QString Kind;
    // Sets the kind and the sheet filter of that kind.
    void SetKind(const QString& kind);
    QString ActiveYear() const;

    // ---- the current sheet and item
    bool HasSheet() const;
    bool SheetBooked() const;                    // FinRec of the current sheet filled
    qint64 SheetRecord() const;
    qint64 ItemRecord() const;
    // The document kind's name and account of a cash desk.
    QString CashDeskName(const QString& sifra) const;
    QString CashAccount(const QString& sifra) const;
    // The short name ("EUR") of the currency of an account of the chart; empty
    // for an account in the local currency.
    QString CurrencyShortName(const QString& konto) const;
    ChangeKind FindChangeKind(const QString& sifra) const;
    // A bank of the list "Banke": its name and account.
    QString BankName(const QString& sifra) const;
    QString BankAccount(const QString& sifra) const;

    // Stores a sheet or an item being edited: the checks of its rules run inside
    // the write's transaction. False when refused (the record stays in edit).
    bool Store(db::Dataset& ds);
    // True when a receipt's cheques were handed over (copies exist).
    bool ReceiptHasHandedOverCheques(qint64 item) const;
    // Deletes the current sheet or item with the rules of their datasets, in one
    // transaction of the year and one of the firm. False when refused.
    bool DeleteCurrentSheet();
    bool DeleteCurrentItem();

    // ---- cheques
    // Sum of the cheque rows of an item of the active year.
    core::Currency ChequeSum(qint64 item) const;
    // Hands the current unpaid cheque over on the current payout: a copy under
    // the payout, the cheque marked with the payout and its year; one
    // transaction. False when there is no unpaid cheque or no payout.
    bool CollectUnpaidCheque();

    // ---- balances
    // Receipts minus payouts (Iznos x Kurs) of the cash desk's items dated
    // before the day, over every sheet of the year.
    core::Currency OpeningBalance(const QString& sifDokumenta, const QDate& before) const;
    struct SheetTotals {
        core::Currency opening, receipts, payouts;
        core::Currency closing() const { return opening + receipts - payouts; }
    };
    // The current sheet: balance before its first day, its receipts and payouts.
    SheetTotals CurrentSheetTotals() const;

    // ---- the voucher of a sheet
    enum class Voucher { Made, AlreadyMade, Unbalanced };
    // Makes the voucher draft of the current sheet from every item it holds
    // (whatever filter a window shows), with the financing codes on every
    // line; the sheet and its items read, and header, lines and the sheet's
    // link written, in one transaction (an item stored meanwhile elsewhere is
    // in the voucher).
    Voucher MakeVoucher(const QString& izvor, const QString& podizvor, qint64* draft = nullptr);
    // Tests: runs inside the voucher's transaction before it commits.
    std::function<void()> beforeVoucherCommit;

private:
    void installSheetRules();
    void installItemRules();
    void installChequeRules();
    void returnCheques(db::Database& firma, qint64 item) const;
    void refreshAll();
    void refreshDrafts();
    QString m_deletedSifra;
    qint64 m_deletedBroj = 0;
};

TBlagajnaDM* BlagajnaDM();

} // namespace payments
