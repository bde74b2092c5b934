#pragma once
// The benefit runs as datasets with their rules (the benefit area of the
// TdmDorvDataModule): headers, lines and deductions of the runs, the employees
// of the current run; the calculation of a line in its post, the deductions of
// a new line (union dues, loan instalments) and the loan bookkeeping of a
// deduction; a run made and deleted as one transaction each. QtCore only.
#include <functional>
#include <optional>
#include <QDate>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include "hr/BenefitRules.h"
#include "platform/core/Currency.h"
#include "platform/db/Errors.h"

class TPodaciF;
namespace shell {
class Program;
}
namespace db {
class DataSource;
class Dataset;
class Database;
class Query;
class Table;
}

namespace hr {

// A refusal of a benefit command with the number of its message (0: a message
// of its own); nothing was written.
class BenefitRefused : public db::Refused {
public:
    BenefitRefused(int number, const QString& message) : db::Refused(message), m_number(number) {}
    int number() const { return m_number; }
private:
    int m_number;
};

// What a run needs of the payroll module, installed by it: the stored copy of
// a constants row (its Record) and the viewing window of a stored copy. Made
// with the payroll's data modules, it is its program's until it goes.
struct BenefitPayrollServices : QObject {
    explicit BenefitPayrollServices(shell::Program& program);
    ~BenefitPayrollServices() override;
    std::function<qint64(qint64 konstRecord)> duplicateKonst;
    std::function<void(qint64 konstRecord)> showKonst;
};
// The current program's, none while its payroll module is not open.
BenefitPayrollServices* BenefitServices();

// The window captions, their kinds and the attendance kinds of a new run.
struct BenefitWindowKind {
    const char* caption;
    BenefitKind kind;
    const char* attendance;
};
const QList<BenefitWindowKind>& BenefitWindowKinds();
// The kind of a window caption (any other caption: maternity leave).
BenefitKind BenefitKindOfCaption(const QString& caption);
QString BenefitAttendanceKind(BenefitKind k);
// The loan source ("Obracun_iz") whose loans a run of the kind deducts.
QString BenefitLoanSource(BenefitKind k);

// Registered datasets: "TdmDorvDataModule.tabObracunNaknadaGlavna",
// ".tabObracunNaknadaStavke", ".tabObracunNaknadaOdb", ".tabObracunZaposleniPrikaz".
class TBenefitDM : public QObject {
    Q_OBJECT
public:
    explicit TBenefitDM(TPodaciF& podaci);
    ~TBenefitDM() override;

    db::Table* tabObracunNaknadaGlavna;
    db::DataSource* dsObracunNaknadaGlavna;
    db::Table* tabObracunNaknadaStavke;
    db::DataSource* dsObracunNaknadaStavke;
    db::Table* tabObracunNaknadaOdb;   // every deduction of the line but union dues
    db::DataSource* dsObracunNaknadaOdb;
    db::Query* tabObracunZaposleniPrikaz;   // the permanent employees of the current run
    db::DataSource* GoreS;

    // The queries of the benefit reports over the lines of one run: their
    // statement's line kBenefitReportRunLine is the condition on the run,
    // "where s."IntRecord_Glava" = :Glava"; the printing code sets the
    // parameter Glava to the run's Record and opens the query.
    db::Query* PlatniSpisakNakanada;   // one row per line
    db::Query* OD1;                    // totals
    db::Query* OPJ1Naknade;            // totals of tax; PorOsl calculated
    db::Query* OPJ1NaknadeSpec;        // tax per municipality
    db::Query* SpecPoBankama;          // net of the employees paid without a bank of their own
    db::Query* Rekap;                  // every total of the run
    static constexpr int kBenefitReportRunLine = 1;

    // The constants copy of the run being made; new lines store it.
    qint64 BenefitKonstRecord = 0;
    // Set by the first post of a new line, cleared by its after-post.
    bool BenefitLineInserted = false;
    // The amount of the deduction being edited when its edit began.
    core::Currency BenefitDeductionOldAmount;

    // The Record of the stored voucher draft `record` exists in the year (temglava).
    bool VoucherDraftExists(qint64 record) const;
    // The newest end of the runs of the kind for the month of the active year.
    std::optional<QDate> NewestEnd(const QString& kindText, int month) const;

    TPodaciF& podaci() const { return m_podaci; }

    // ---- used by the run and its delete (BenefitRun.cpp)
    // While a run or delete holds the year database attached to the firm's
    // connection, under this alias; empty otherwise.
    QString yearAlias;
    // Caches of a run (the month's constants, the unions and memberships),
    // filled once per run; cleared when it ends.
    struct RunCache;
    RunCache* runCache = nullptr;
    // Gives back every loan instalment of the line's deductions and deletes them.
    void DeleteLineDeductions(qint64 lineRecord);
    // The lines of the header with their deductions and its own request rows.
    void DeleteHeaderDetails(qint64 headerRecord, int kindNumber, const std::function<void(int, int)>& progress = {});

private:
    void makeHeaders();
    void makeLines();
    void makeDeductions();
    void makeEmployees();
    void makeReportQueries();
    void calculateLine(db::Dataset& ds);
    void afterLinePost(db::Dataset& ds);
    void createUnionDeductions(db::Dataset& line);
    void createLoanDeductions(db::Dataset& line);
    void headerCalcFields(db::Dataset& ds);
    QString yearTable(const char* table) const;

    TPodaciF& m_podaci;
    bool m_lastMvj = false;   // MVJ_bln of the constants of the last calculated line
};

TBenefitDM* BenefitDM();

// ---- runs ----

struct BenefitRunParams {
    QString kindText;      // StrVrsta
    int month = 0;         // 0 December of the year before, 1..12
    QDate start;           // DatOd
    QDate end;             // DatDo, the first day not counted
    QDate paymentDate;
};
struct BenefitRunResult {
    qint64 header = 0;
    int lines = 0;
    qint64 commitmentId = 0, paymentId = 0;
};
// Appends and posts the header of a run of `year` (its kind, month, period and
// part of the month, payment date when given, today as its date) in `glava`,
// the run headers' table; the caller holds the write transaction.
void AppendBenefitRunHeader(db::Table& glava, const BenefitRunParams& params, int year);
// Makes a run: the header, the constants copy, one line per employee with
// attendance of the run's kind wholly inside the period (each calculated, with
// its union and loan deductions), and the commitment and payment requests; one
// write transaction of the firm database with the year database attached, so
// all of it is stored or nothing. Throws BenefitRefused (2062 no constants of
// the month, 2082 a run of the kind overlaps the period, a period that is no
// period) before anything is written, or the error that stopped the run after
// everything was undone. progress(done, total) after each employee.
BenefitRunResult RunBenefit(const BenefitRunParams& params, const std::function<void(int, int)>& progress = {});

// Throws BenefitRefused 2066 when the run has payment orders, 2064 when a
// voucher draft of it exists.
void CheckBenefitRunDeletable(qint64 header);
// Deletes the run: its lines with every deduction (loan instalments given back
// to loans that still exist), its two request rows with their external ids and
// the header, in one transaction; the checks of CheckBenefitRunDeletable made
// again inside it.
void DeleteBenefitRun(qint64 header, const std::function<void(int, int)>& progress = {});

} // namespace hr
