#pragma once
// Outgoing invoices and advance invoices of the year: the data module of their
// headers (RacGlava), lines (RacStavke), deducted advances (RacAvans) and
// payments received (RacPlacanja), every rule of their datasets, and the
// figures the windows, the voucher drafts and the invoice register read.
#include <functional>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include "platform/core/Currency.h"

class TPodaciF;
namespace shell {
struct ActivatedDataset;
}
namespace db {
class Database;
class DataSource;
class Dataset;
class Field;
class Query;
class Table;
}

namespace commerce {

inline const QString kInvoice = QStringLiteral("racun");
inline const QString kAdvance = QStringLiteral("avans");
inline const QString kFixedAssetSale = QStringLiteral("osnovna sredstva");
inline const QString kDispatchKind = QStringLiteral("Otpremnica kupcu");
inline const QString kExemptionText =
    QStringLiteral("Promet roba je oslobodjen poreza na dodatu vrednost na osnovu clana 24. Zakona o PDV.");
inline const QString kDispatchInvoiced = QStringLiteral("Za unetu otpremnicu vec postoji racun. Operacija nije izvrsena.");

// True for the country types whose invoices carry no VAT ("strana", "Crna
// Gora", anything containing "Kosovo i M").
bool IsForeignType(const QString& tip);

// The figures of one header, read from its stored lines, deducted advances
// and payments.
struct InvoiceFigures {
    core::Currency base;           // sum of quantity x price without VAT
    core::Currency withVat;        // sum of quantity x price with VAT
    core::Currency vatByRate;      // sum of quantity x price x rate / 100 (advance invoices)
    core::Currency advances;       // sum of Ukupna_naknada of the deducted advances
    core::Currency advancesBase;   // sum of Avans_bez_PDV of the deducted advances
    core::Currency payments;       // sum of the payments received
    bool foreign = false;          // the buyer's country type carries no VAT
    // "PDV" of an invoice: from the prices with VAT, 0 for a foreign buyer.
    core::Currency invoiceVat() const { return foreign ? core::Currency() : withVat - base; }
    // "Za uplatu" of an invoice: base + VAT - advances deducted.
    core::Currency payable() const { return base + invoiceVat() - advances; }
    // "PDV" and "Ukupna naknada" of an advance invoice.
    core::Currency advanceVat() const { return foreign ? core::Currency() : vatByRate; }
    core::Currency advanceTotal() const { return base + advanceVat(); }
    // "UkupnoZaUplatu": what is still to be paid.
    core::Currency stillToPay() const { return withVat - advances - payments; }
};

class TRacuniDM : public QObject {
    Q_OBJECT
public:
    explicit TRacuniDM(TPodaciF& podaci);
    ~TRacuniDM() override;

    TPodaciF& podaci;
    db::Table* RacD;          // invoices ("racun")
    db::DataSource* RacDS;
    db::Table* RacS;          // lines of the current invoice
    db::DataSource* RacSS;
    db::Table* RacAvans;      // advances deducted on the current invoice
    db::DataSource* RacAvansS;
    db::Query* RacPorSQL;     // VAT per rate of the current invoice
    db::Table* ProfD;         // advance invoices ("avans")
    db::DataSource* ProfDS;
    db::Table* ProfS;         // lines of the current advance invoice
    db::DataSource* ProfSS;
    db::Query* ProfPorSQL;
    db::Table* KnjiRac;       // every header, for the voucher drafts
    db::Table* EvidPlacRac;   // every header, for the payments window
    db::DataSource* EvidPlacRacS;
    db::Table* EvidPlacRacSta;   // payments of the current EvidPlacRac header
    db::DataSource* EvidPlacRacStaS;
    db::Table* KnjiPlacUR;    // every payment, for the voucher drafts

    // Reads the headers again and puts EvidPlacRac on the header with that
    // Record (the payments window shows its payments); false when it is gone.
    bool LocatePayments(qint64 record);
    // Its datasets' places in the activation of a firm and year.
    static QList<shell::ActivatedDataset> Places();
    // The figures of a header as stored.
    InvoiceFigures Figures(qint64 record) const;
    // The invoice register's amount: an invoice's amount payable ("Za uplatu"),
    // an advance invoice's total with VAT ("Ukupna naknada").
    core::Currency RegisterAmount(qint64 record) const;

    // Stores the record being edited of one of the datasets: the rules' checks
    // run again inside the write. False when refused with a message (the record
    // stays in edit); a refusal found inside the write throws db::Refused.
    bool Store(db::Dataset& ds);
    // Deletes the current row of a dataset with its rules (the cascade of a
    // header, in one transaction). False when refused.
    bool DeleteCurrent(db::Dataset& ds);

    // Lines added to the current invoice as a batch (a dispatch's lines taken
    // over): each through the lines' rules, all in one transaction, the
    // calculated fields computed once at the end. `rate` empty: the rule's.
    struct NewLine {
        QString article;
        double quantity = 1;
        core::Currency price;
    };
    void AddLines(const QList<NewLine>& lines);
    // The lines of the current invoice replaced by those of its dispatch,
    // grouped by article and price (quantities summed), in one transaction.
    void CopyDispatchLines();

    // The article's VAT rate by its class (the class's tax), and whether the
    // class is an excise product.
    struct ArticleClass {
        bool found = false;
        QString naziv, status, klasa;
        double rate = 0;
        bool rateFound = false;
        bool excise = false;
    };
    ArticleClass Article(const QString& sifra) const;
    // The planned selling price of the article's stock card (0 without one).
    core::Currency PlannedPrice(const QString& sifra) const;
    // The asset's appraised purchase and written-off values, name and unit.
    struct Asset {
        bool found = false;
        QString naziv, jm;
        core::Currency nabavna, otpisana;
    };
    Asset FixedAsset(const QString& sifra) const;
    // The active firm is a VAT payer.
    bool VatPayer() const;

    // Tests: runs inside a header's delete right after its dependent rows went.
    std::function<void()> afterCascadeForTests;

private:
    void installHeaderRules(db::Table& t, bool advance);
    void installLineRules(db::Table& t, bool advance);
    void installAdvanceRules();
    void installPaymentRules();
    void installBookingFigures();
    void dispatchChanged(db::Dataset& ds);
    bool dispatchTaken(const db::Dataset& ds) const;
    void exemptionText(db::Dataset& ds);
    double lineRate(const db::Dataset& line) const;
    void pricePair(db::Field& changed, bool withVat);
    core::Currency m_paymentOldAmount;
    bool m_inDispatch = false;
    bool m_inPair = false;
};

TRacuniDM* RacuniDM();

} // namespace commerce
