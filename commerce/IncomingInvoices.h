#pragma once
// Incoming invoices: the headers of final and advance invoices (UlazRacGla),
// their VAT lines (UlazRacPor) and the advances a final invoice settles
// (UlazRacAvs); the module TUlazRacDM with the datasets and rules over them,
// the totals of an invoice net of its settled advances, the payment date and
// the payment order an invoice makes.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/db/Schema.h"

class TPodaciF;
namespace shell {
struct ActivatedDataset;
}
namespace db {
class DataSource;
class Database;
class Dataset;
class Table;
}

namespace commerce {

inline const QString kFinalInvoice = QStringLiteral("konacan");
inline const QString kAdvanceInvoice = QStringLiteral("avans");
// Vrsta of the payment-order batch an invoice makes.
inline const QString kInvoiceBatchKind = QStringLiteral("Ulazne fakture");

db::TableDef UlazRacGlaTable();
db::TableDef UlazRacPorTable();
db::TableDef UlazRacAvsTable();
// Declares the three (the header's full layout where the link tables name it).
void RegisterIncomingInvoiceTables();

// The VAT-book markers of a VAT line, from the rate of the tax list, its
// deductibility and its sub-economic classification. The general rate is 20
// (18 before), the special 10 (8 before), 5 the farmers' compensation.
struct VatLineMarkers {
    int opsta = 0, posebna = 0, poljop = 0;
    int cl29 = 0, cl30Sa = 0, cl30Bez = 0, cl30SaIBez = 0;
};
VatLineMarkers MarkersOf(double rate, bool deductible, const QString& podEkoKlas);

// The sums of an invoice: its own VAT lines (T all, D deductible, N not) and,
// for a final invoice, of the advance invoices of the same supplier it settles
// (AB their bases, AD and AN their deductible and non-deductible VAT).
struct InvoiceSums {
    bool advance = false;
    core::Currency base;                 // Iznos_za_uplatu
    core::Currency t, d, n;
    core::Currency ab, ad, an;

    core::Currency deductible() const { return d - ad; }           // "moze se odbiti"
    core::Currency nonDeductible() const { return n - an; }        // "nemoze se odbiti"
    core::Currency total() const { return base + t - ab - an - ad; }   // "Svega": still to pay
    core::Currency invoiced() const { return base + d + n; }        // Fakturisano
    core::Currency onInvoice() const { return base + n; }           // UkupnoNaFakt
    core::Currency advancesNet() const { return ab + an; }          // AvansiNETO
    core::Currency advancesWithVat() const { return ab + an + ad; } // UkupnoAvansiSaPor
    core::Currency netDifference() const { return base - ab + n - an; }   // NetoRazlika
};
// The sums of the invoice whose Record is given (all 0 for an unknown one).
InvoiceSums SumsOf(db::Database& year, qint64 record);

// The base implied by an invoice's VAT lines: each line's amount x 100 /
// rate, cut to two decimals; a line of rate 0 or none implies 0.
core::Currency ImpliedBase(db::Database& year, qint64 record);

// "Da" / "Ne" of a booking link; "-" for a payment not recorded.
QString BookedMark(const QVariant& link);

class TUlazRacDM : public QObject {
    Q_OBJECT
public:
    explicit TUlazRacDM(TPodaciF& podaci);
    ~TUlazRacDM() override;
    // Its datasets' places in the activation.
    static QList<shell::ActivatedDataset> Places();

    TPodaciF& podaci;
    db::Table* UlazRacGla;
    db::DataSource* UlazRacGlaS;
    db::Table* AvsUlazRacGla;
    db::DataSource* AvsUlazRacGlaS;
    db::Table* KnjiUlazRac;
    db::DataSource* KnjiUlazRacS;
    db::Table* UlazRacPor;
    db::Table* AvsUlazRacPor;
    db::Table* IzvUlazRacPor;
    db::Table* UlazRacAvs;
    db::Table* IzvUlazRacAvs;

    // The header dataset of a kind (UlazRacGla or AvsUlazRacGla).
    db::Table* Headers(bool advance) const { return advance ? AvsUlazRacGla : UlazRacGla; }
    db::Table* Lines(bool advance) const { return advance ? AvsUlazRacPor : UlazRacPor; }

    // Records or clears the payment date of the current header of the dataset.
    void RecordPayment(db::Table& headers, const QDate& paid);
    void ClearPayment(db::Table& headers);

    // Makes (or makes again) the payment order of the current header: its
    // batch ("Ulazne fakture", Podvrsta its Broj) found in the whole table or
    // made, its one order written with the supplier and the total to pay, in
    // one transaction. The batch's Record.
    qint64 MakePaymentOrder(db::Dataset& header, const QString& payerAccount);

private:
    void installHeaderRules(db::Table& t, bool advance);
    void installLineRules(db::Table& t, bool advance);
    void installLinkRules(db::Table& t);
    void installKnjiRules(db::Table& t);
    void refreshHeaders();
    bool m_paymentOnly = false;
};

TUlazRacDM* UlazRacDM();

} // namespace commerce
