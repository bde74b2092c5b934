/*
 * Keeps the payroll runs for benefits: a header for each run, its employee lines, their
 * deductions, and the queries that total a run for reports. Master links tie lines and employee
 * list to the current header and deductions to the current line. A new line is posted in stages:
 * the insert stores the calculation base, then afterLinePost posts again for the amounts, creates
 * union and loan deductions, and posts once more for the net. Loans move with their deductions,
 * also when a line or a whole run is deleted. The optional run cache spares repeated reads while
 * many lines are made.
 */
#include "hr/BenefitDM.h"
#include "shell/IsibRegister.h"

#include "hr/BenefitRunCache.h"
#include "hr/HrData.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace hr {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Indexed by month number 0 to 12. Both 0 and 12 are December, 0 being that of the year before,
// for which headerCalcFields lowers the year by one.
const char* const kMonths[] = {"decembar", "januar", "februar", "mart", "april", "maj", "jun",
                               "jul", "avgust", "septembar", "oktobar", "novembar", "decembar"};

// A null field gives a default Num, and a Money field is read as currency, so money does not pass
// through a double on its way into the calculation.
Num num(const db::Dataset& ds, const char* f)
{
    const db::Field& fl = ds.fieldByName(QString::fromLatin1(f));
    if (fl.isNull())
        return Num();
    return fl.dataType() == db::FieldType::Money ? Num::fromCurrency(fl.asCurrency()) : Num::fromDouble(fl.asFloat());
}

// The counterpart of num: the field's own type picks the conversion. Writing a field that has an
// onChange handler can set that handler off, so the two supplement fields need their handlers
// detached around this call.
void put(db::Dataset& ds, const char* f, const Num& v)
{
    db::Field& fl = ds[QString::fromLatin1(f)];
    if (fl.dataType() == db::FieldType::Money)
        fl.setAsCurrency(v.toCurrency());
    else
        fl.setAsFloat(v.toDouble());
}

// For values straight from a select, where an aggregate over no matching rows may come back as
// null.
Num numOf(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }

} // namespace

// Registers the object under its own name. BenefitServices looks it up by the same text, so the
// two strings have to change together.
BenefitPayrollServices::BenefitPayrollServices(shell::Program& program)
{
    setObjectName(QStringLiteral("BenefitPayrollServices"));
    program.SetModule(objectName(), this);
}

BenefitPayrollServices::~BenefitPayrollServices() { shell::Program::Forget(this); }

// The cast is unchecked: nothing but a BenefitPayrollServices may be registered under this name.
BenefitPayrollServices* BenefitServices()
{
    return static_cast<BenefitPayrollServices*>(shell::CurrentProgram().Module(QStringLiteral("BenefitPayrollServices")));
}

// The table behind both lookups below. The first two kinds share one attendance text and so refer
// to the same absence rows, while the 100% kind has a text of its own.
const QList<BenefitWindowKind>& BenefitWindowKinds()
{
    static const QList<BenefitWindowKind> kinds = {
        {"Obracun bolovanja preko 30 dana za stalno zaposlene", BenefitKind::SickOver30, "Bolovanje preko 30 dana"},
        {"Obracun bolovanja preko 30 dana za stalno zaposlene (35% od grada)", BenefitKind::SickOver30City,
         "Bolovanje preko 30 dana"},
        {"Obracun bolovanja preko 30 dana sa 100% naknade za stalno zaposlene", BenefitKind::SickOver30Full,
         "Bolovanje preko 30 dana (100% naknada)"},
        {"Obracun porodiljskog odsustva za stalno zaposlene", BenefitKind::Maternity, "Porodiljsko odsustvo"},
    };
    return kinds;
}

// The comparison is exact, so a window caption has to match the table letter for letter. A caption
// not found there gives Maternity, not an error.
BenefitKind BenefitKindOfCaption(const QString& caption)
{
    for (const BenefitWindowKind& k : BenefitWindowKinds())
        if (caption == QLatin1String(k.caption))
            return k.kind;
    return BenefitKind::Maternity;
}

// A kind without a row in the table gives an empty text.
QString BenefitAttendanceKind(BenefitKind k)
{
    for (const BenefitWindowKind& w : BenefitWindowKinds())
        if (w.kind == k)
            return QString::fromLatin1(w.attendance);
    return QString();
}

QString BenefitLoanSource(BenefitKind k)
{
    switch (k) {
    case BenefitKind::SickOver30: return u("Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)");
    // The city's 35 % complements the 65 % of kind 1 for the same sick leave
    // (the same attendance rows): an instalment taken there is not taken again
    // here. The loan window offers no loan of this source.
    case BenefitKind::SickOver30City: return u("Naknada na racun drugih isplatioca (Bolovanje preko 30 dana grad)");
    // These two kinds share one source text, so a loan set to it can be collected by a run of
    // either kind.
    case BenefitKind::SickOver30Full:
    case BenefitKind::Maternity: return u("Naknada na racun drugih isplatioca (Porodiljsko bolovanje)");
    }
    return QString();
}

TBenefitDM* BenefitDM()
{
    return static_cast<TBenefitDM*>(shell::CurrentProgram().Module(QStringLiteral("BenefitDM")));
}

// The order of the calls matters: makeHeaders creates the data source that the lines and the
// employee query take as master, and makeLines the one the deductions hang on. An earlier call
// would link them to a source not yet created.
TBenefitDM::TBenefitDM(TPodaciF& p) : m_podaci(p)
{
    setObjectName(QStringLiteral("BenefitDM"));
    m_podaci.Program().SetModule(QStringLiteral("BenefitDM"), this);
    makeHeaders();
    makeLines();
    makeDeductions();
    makeEmployees();
    makeReportQueries();
}

// The datasets are children of this object and go with it, so each name registered by the make
// methods is set to null here; a name left out would keep pointing to a deleted dataset. PodaciF
// may already be gone, hence the test. A newly registered dataset needs its name in this list.
TBenefitDM::~TBenefitDM()
{
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"TdmDorvDataModule.tabObracunNaknadaGlavna", "TdmDorvDataModule.tabObracunNaknadaStavke",
                              "TdmDorvDataModule.tabObracunNaknadaOdb", "TdmDorvDataModule.tabObracunZaposleniPrikaz",
                              "TdmDorvDataModule.PlatniSpisakNakanada", "TdmDorvDataModule.OD1",
                              "TdmDorvDataModule.OPJ1Naknade", "TdmDorvDataModule.OPJ1NaknadeSpec",
                              "TdmDorvDataModule.SpecPoBankama", "TdmDorvDataModule.Rekap"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

// Without an alias the bare name is used on the year database's own connection. With one the table
// is reached through it: alias god and table temglava give god."temglava".
QString TBenefitDM::yearTable(const char* table) const
{
    return yearAlias.isEmpty() ? QString::fromLatin1(table)
                               : yearAlias + QStringLiteral(".\"") + QLatin1String(table) + QLatin1Char('"');
}

bool TBenefitDM::VoucherDraftExists(qint64 record) const
{
    // A record of 0 or less names no draft, so the database is not asked.
    if (record <= 0)
        return false;
    // With an alias the year's tables are read over the firm connection, otherwise over the year
    // connection. Whether temglava exists is asked of the year database in both cases, and a
    // missing table means no draft, not an error.
    db::Database* on = yearAlias.isEmpty() ? m_podaci.Godina : m_podaci.Firma;
    if (!on || !on->isConnected() || !m_podaci.Godina->tableExists(QStringLiteral("temglava")))
        return false;
    return on->scalar(QStringLiteral("select count(g.\"Record\") from %1 g where g.\"Record\" = :r").arg(yearTable("temglava")),
                      {{QStringLiteral("r"), record}})
               .toLongLong() > 0;
}

// Looks at runs of the active year with the given month and exactly this kind text. With no such
// run max gives null, which becomes an invalid date and so nullopt.
std::optional<QDate> TBenefitDM::NewestEnd(const QString& kindText, int month) const
{
    const QVariant v = m_podaci.Firma->scalar(
        QStringLiteral("select max(\"DatDo\") from ObracunPrimanjaNaknadeGlavna where \"IntGodina\" = :g and "
                       "\"IntMesec\" = :m and \"StrVrsta\" = :v"),
        {{QStringLiteral("g"), m_podaci.Option(QStringLiteral("Tren akt god"))},
         {QStringLiteral("m"), month},
         {QStringLiteral("v"), kindText}});
    const QDate d = v.toDate();
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// ---- headers ----

void TBenefitDM::makeHeaders()
{
    using FT = db::FieldType;
    auto* t = new db::Table(m_podaci.Firma, QStringLiteral("ObracunPrimanjaNaknadeGlavna"), this);
    tabObracunNaknadaGlavna = t;
    t->setObjectName(QStringLiteral("tabObracunNaknadaGlavna"));
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    t->addCalculated(QStringLiteral("Virmani"), FT::Alpha, 4).setDisplayLabel(QStringLiteral("Vir."));
    t->addCalculated(QStringLiteral("Knji. Obr."), FT::Alpha, 4);
    t->addCalculated(QStringLiteral("Knji. Isp."), FT::Alpha, 4);
    t->addCalculated(QStringLiteral("KomNaz"), FT::Alpha, 250);
    t->addCalculated(QStringLiteral("KomNaz1"), FT::Alpha, 250);
    for (const auto& [f, label] : {std::pair{"StrVrsta", "Vrsta"}, {"IntMesec", "Mesec"}, {"IntDeo", "Deo"}, {"DatOd", "Od"},
                                   {"DatDo", "Do"}, {"DatDatum_Isplate", "Datum isplate"},
                                   {"DatDatum_Obracuna", "Datum obracuna"}}) {
        // The prefix of the name picks the type: DatOd becomes a date, IntMesec a whole number,
        // StrVrsta text of 50 characters. A column added to the list with another prefix is taken
        // as text.
        const FT type = QByteArray(f).startsWith("Dat") ? FT::Date : QByteArray(f).startsWith("Int") ? FT::Long : FT::Alpha;
        t->addField(QString::fromLatin1(f), type, type == FT::Alpha ? 50 : 0).setDisplayLabel(u(label));
    }
    t->onCalcFields = [this](db::Dataset& ds) { headerCalcFields(ds); };
    // The employee query is created later, by makeEmployees, so the headers must not be opened
    // before the constructor has finished.
    t->afterOpen = [this](db::Dataset&) {
        if (!tabObracunZaposleniPrikaz->active())
            tabObracunZaposleniPrikaz->open();
    };
    // A delete through the dataset removes the lines, their deductions (loans
    // given back) and the run's requests in the delete's own transaction.
    t->whileWriting = [this](db::Dataset& ds) {
        // The handler runs for posts as well as deletes; an editing state means a post, where the
        // details have to stay.
        if (ds.isEditing())
            return;
        DeleteHeaderDetails(ds[QStringLiteral("Record")].asInteger(), BenefitKindNumber(ds[QStringLiteral("StrVrsta")].value().toString()));
    };
    dsObracunNaknadaGlavna = new db::DataSource(t, this);
    dsObracunNaknadaGlavna->setObjectName(QStringLiteral("dsObracunNaknadaGlavna"));
    m_podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.tabObracunNaknadaGlavna"), t);
}

// Works from the row itself, except for the two voucher columns, which ask the database for each
// draft number above 0.
void TBenefitDM::headerCalcFields(db::Dataset& ds)
{
    ds[QStringLiteral("Virmani")].setValue(ds[QStringLiteral("BlnVirmani")].asBoolean() ? u("Da") : u("Ne"));
    const int m = int(ds[QStringLiteral("IntMesec")].asInteger());
    // A month outside 0 to 12 gives an empty name instead of an index past the table.
    const QString month = m >= 0 && m <= 12 ? QString::fromLatin1(kMonths[m]) : QString();
    // Month 0 of 2024 is shown as decembar 2023, month 12 of 2024 as decembar 2024.
    const qint64 y = ds[QStringLiteral("IntGodina")].asInteger() - (m == 0 ? 1 : 0);
    ds[QStringLiteral("KomNaz")].setValue(month + QStringLiteral(" (") + QString(ds[QStringLiteral("DatOd")].asString()) +
                                          QLatin1Char('-') + QString(ds[QStringLiteral("DatDo")].asString()) +
                                          QStringLiteral(") ") + QString::number(y) + QStringLiteral(". godine"));
    // The part whose number equals the number of parts is the final one: 2 of 2 adds "(konacni
    // obracun)", 1 of 2 does not. A run in a single part, 1 of 1, is final too.
    const qint64 deo = ds[QStringLiteral("IntDeo")].asInteger();
    const QString part = deo == ds[QStringLiteral("IntBrojDelova")].asInteger()
                             ? QStringLiteral(" deo %1. (konacni obracun) ").arg(deo)
                             : QStringLiteral(" deo %1. ").arg(deo);
    ds[QStringLiteral("KomNaz1")].setValue(QStringLiteral("za mesec ") + month + QStringLiteral(" (") + part +
                                           QStringLiteral(") ") + QString::number(y) + QStringLiteral(". godine"));
    ds[QStringLiteral("Knji. Obr.")].setValue(VoucherDraftExists(ds[QStringLiteral("RecTem")].asInteger()) ? u("Da") : u("Ne"));
    ds[QStringLiteral("Knji. Isp.")].setValue(VoucherDraftExists(ds[QStringLiteral("RecTemIsp")].asInteger()) ? u("Da") : u("Ne"));
}

// ---- lines ----

void TBenefitDM::makeLines()
{
    using FT = db::FieldType;
    auto* t = new db::Table(m_podaci.Firma, QStringLiteral("ObracunPrimanjaNaknadeStavke"), this);
    tabObracunNaknadaStavke = t;
    t->setObjectName(QStringLiteral("tabObracunNaknadaStavke"));
    t->setIndexName(QStringLiteral("IRG"));
    t->setMasterSource(dsObracunNaknadaGlavna);
    t->setMasterFields(QStringLiteral("Record"));
    // The employee columns are looked up by employee code. If the staff dataset is not registered,
    // the table has none of them, and code using them must allow for that.
    if (db::Dataset* stal = m_podaci.DataSet(QStringLiteral("ZaposleniStal"))) {
        for (const auto& [name, type, size, field] :
             {std::tuple{"staz_godina", FT::Long, 0, "radgod"}, {"KomNaz1", FT::Alpha, 200, "KomNaz1"},
              {"Naziv rad mesta", FT::Alpha, 200, "Naziv rad mesta"}, {"JMBG", FT::Alpha, 20, "JMBG"},
              {"Koeficijent r.m.", FT::Number, 0, "Koeficijent r.m."}, {"isplata", FT::Alpha, 250, "Isplata"}})
            t->addLookup(QString::fromLatin1(name), type, size, stal, QStringLiteral("StrSifra_Zaposlenog"),
                         QStringLiteral("Sifra"), QString::fromLatin1(field));
    }
    // The calculation hangs on the post, so a post through this dataset recalculates the line,
    // while a direct SQL write to the table does not.
    t->beforePost = [this](db::Dataset& ds) { calculateLine(ds); };
    t->afterPost = [this](db::Dataset& ds) { afterLinePost(ds); };
    // The deductions go with the line, in the delete's own transaction.
    t->whileWriting = [this](db::Dataset& ds) {
        if (!ds.isEditing())
            DeleteLineDeductions(ds[QStringLiteral("Record")].asInteger());
    };
    // The own-source supplement as an amount or as a percentage of the hourly
    // price times the benefit hours; each writes the other with its own handler detached.
    const auto hours = [](db::Dataset& ds) {
        // The kind comes from the header row the module stands on, which is the master of these
        // lines. Without the module the hours are worked out with no kind.
        const std::optional<BenefitKind> kind = [&] {
            TBenefitDM* dm = BenefitDM();
            return dm ? BenefitKindOf(dm->tabObracunNaknadaGlavna->fieldByName(QStringLiteral("StrVrsta")).value().toString())
                      : std::nullopt;
        }();
        BenefitLineInput in;
        in.satiPorodiljsko = num(ds, "FltSati_Porodiljsko");
        in.satiBolovanje65 = num(ds, "FltSati_Bolovanje_65");
        in.satiBolovanje100 = num(ds, "FltSati_Bolovanje_100");
        return BenefitHours(kind, in);
    };
    db::Field& val = (*t).addField(QStringLiteral("SopsVal_cur"), FT::Money);
    db::Field& proc = (*t).addField(QStringLiteral("SopsProc_flt"), FT::Number);
    val.setDisplayFormat(QStringLiteral("#,##0.00"));
    // The other field's handler is put back right after the write. Were it active during it, the
    // two handlers would call each other, and rounding could alter the value just entered.
    val.onChange = [t, hours](db::Field&) {
        db::Field& p = (*t)[QStringLiteral("SopsProc_flt")];
        auto saved = p.onChange;
        p.onChange = nullptr;
        put(*t, "SopsProc_flt", BenefitOwnPercent(num(*t, "SopsVal_cur"), num(*t, "CurCena_Rada_Po_Casu"), hours(*t)));
        p.onChange = saved;
    };
    proc.onChange = [t, hours](db::Field&) {
        db::Field& v = (*t)[QStringLiteral("SopsVal_cur")];
        auto saved = v.onChange;
        v.onChange = nullptr;
        put(*t, "SopsVal_cur", BenefitOwnAmount(num(*t, "SopsProc_flt"), num(*t, "CurCena_Rada_Po_Casu"), hours(*t)));
        v.onChange = saved;
        db::Field& p = (*t)[QStringLiteral("SopsProc_flt")];
        // A cleared percentage is stored as 0. Its own handler is detached for that, otherwise the
        // assignment would start this same handler again.
        if (p.isNull()) {
            auto ps = p.onChange;
            p.onChange = nullptr;
            p.setAsFloat(0);
            p.onChange = ps;
        }
    };
    dsObracunNaknadaStavke = new db::DataSource(t, this);
    dsObracunNaknadaStavke->setObjectName(QStringLiteral("dsObracunNaknadaStavke"));
    m_podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.tabObracunNaknadaStavke"), t);
}

namespace {

// What a line's calculation and its loan search need from the run: kind text, year, month, part
// number, number of parts, first and last day.
struct Header {
    QString kind;
    int year = 0, month = 0, deo = 0, delova = 0;
    QDate od, doo;
};

// The header of a line; a run reads its own header once.
Header readHeader(db::Database& firma, qint64 record, TBenefitDM::RunCache* cache = nullptr)
{
    db::Row row;
    // The cache holds one header at a time, and a record of 0 is not served from it. Without a
    // cache the header is read from the database on each call.
    if (cache && cache->headerRecord == record && record > 0) {
        row = cache->headerRow;
    } else {
        const QList<db::Row> r = firma.select(
            QStringLiteral("select \"StrVrsta\", \"IntGodina\", \"IntMesec\", \"IntDeo\", \"IntBrojDelova\", \"DatOd\", \"DatDo\" "
                           "from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"),
            {{QStringLiteral("r"), record}});
        // Thrown out of beforePost, this keeps a line from being written when its run no longer
        // exists.
        if (r.isEmpty())
            throw db::Refused(QStringLiteral("Obracun naknade kome stavka pripada ne postoji. Stavka nije upisana."));
        row = r.first();
        if (cache) {
            cache->headerRecord = record;
            cache->headerRow = row;
        }
    }
    // The positions follow the column order of the select above, so a new column belongs at its
    // end. The dates are parsed as ISO text.
    Header h;
    h.kind = row.value(0).toString();
    h.year = row.value(1).toInt();
    h.month = row.value(2).toInt();
    h.deo = row.value(3).toInt();
    h.delova = row.value(4).toInt();
    h.od = QDate::fromString(row.value(5).toString(), Qt::ISODate);
    h.doo = QDate::fromString(row.value(6).toString(), Qt::ISODate);
    return h;
}

} // namespace

// Does one of two halves, chosen by the dataset's state. An insert stores the base: possible
// hours, lowest base, price of work. An edit reads that base back with the hours, supplement and
// deductions and writes the amounts. A new line therefore has no calculated amounts until
// afterLinePost has edited and posted it.
void TBenefitDM::calculateLine(db::Dataset& ds)
{
    const bool inserting = ds.state() == db::DataSetState::Insert;
    // Tells afterLinePost that the post under way began as an insert, which the dataset's state no
    // longer shows by then.
    if (inserting)
        BenefitLineInserted = true;
    db::Database& firma = *m_podaci.Firma;
    const Header h = readHeader(firma, ds[QStringLiteral("IntRecord_Glava")].asInteger(), runCache);
    const std::optional<BenefitKind> kind = BenefitKindOf(h.kind);
    const QString code = ds[QStringLiteral("StrSifra_Zaposlenog")].value().toString();

    const BenefitRunCache::Konst* k = BenefitRunCache::konstOf(runCache, firma, h.month, h.year);
    if (!k) {
        // The flag is taken back because afterPost does not follow a refused post. Left set, it
        // would make the next edited line pass for a new one and get its deductions a second time.
        BenefitLineInserted = false;
        throw BenefitRefused(kNoMonthKonstMessage, shell::NumberedMessageText(kNoMonthKonstMessage));
    }
    // Kept for afterLinePost, where it decides whether the line's BlnMereVlade deductions are
    // removed.
    m_lastMvj = k->mvj;
    const BenefitRunCache::Employee e = BenefitRunCache::employeeOf(runCache, m_podaci, code);
    // Turns an arithmetic failure into a refusal that names the employee. It throws and does not
    // return, so the code after each catch runs with a finished result.
    const auto refuse = [&](const core::ArithmeticError& err) {
        BenefitLineInserted = false;
        throw db::Refused(QStringLiteral("Naknada zaposlenog %1 se ne moze izracunati (%2). Stavka nije upisana.")
                              .arg(code, QString::fromUtf8(err.what())));
    };
    if (inserting) {
        ds[QStringLiteral("StrSifra_RJ")].setValue(e.rj);
        // Earlier pay is read only when the option asks for the average; otherwise avg stays empty
        // and the base is computed with average set to false.
        const bool average = m_podaci.Option(QStringLiteral("Naknade_prosek")).toBool();
        EarlierPay avg;
        if (average)
            avg = BenefitRunCache::earlierPay(firma, code, h.year, h.month, kind);
        BenefitBase b;
        try {
            b = BenefitLineBase(kind, h.od, h.doo, e.inputs, k->values, average, avg);
        } catch (const core::ArithmeticError& err) {
            refuse(err);
        }
        ds[QStringLiteral("IntRecKoeficijent")].setAsInteger(BenefitKonstRecord);
        put(ds, "FltMoguci_Broj_Sati", b.moguciBrojSati);
        put(ds, "CurNajniza_osnovica", b.najnizaOsnovica);
        put(ds, "BrojSatiMaxMax", b.brojSatiMaxMax);
        put(ds, "CurCena_Rada", b.cenaRada);
        // A provisional net from whatever the new row already holds; the edit half replaces it.
        put(ds, "Neto", num(ds, "Neto_bez_odbitaka") - num(ds, "Sindikat") - num(ds, "Sum_odbitci") - num(ds, "Samodoprinos"));
        for (const char* f : {"KorOsn", "OsnovicaDoprinosi", "OsnovicaPorez"})
            put(ds, f, Num());
    } else {
        // The price of work and the hour limits come from the row, so a later edit keeps the base
        // the line was inserted with. The rates in k->values come from the month's constants
        // instead.
        BenefitLineInput in;
        in.cenaRada = num(ds, "CurCena_Rada");
        in.moguciBrojSati = num(ds, "FltMoguci_Broj_Sati");
        in.brojSatiMaxMax = num(ds, "BrojSatiMaxMax");
        in.satiPorodiljsko = num(ds, "FltSati_Porodiljsko");
        in.satiBolovanje65 = num(ds, "FltSati_Bolovanje_65");
        in.satiBolovanje100 = num(ds, "FltSati_Bolovanje_100");
        in.sopsVal = num(ds, "SopsVal_cur");
        // Union dues and other deductions are summed apart because they go to separate fields:
        // rows of 500 for the union and 3000 for a loan give unionDues 500 and deductions 3000.
        // The form "is not true" also takes in rows whose flag is null. An aggregate without
        // grouping returns one row even with no deductions, so sums[0] exists.
        const QList<db::Row> sums = firma.select(
            QStringLiteral("select money_sum(case when \"BlnSindikat\" is not true and \"BlnMereVlade\" is not true "
                           "then \"CurIznos\" end), money_sum(case when \"BlnSindikat\" is true then \"CurIznos\" end) "
                           "from ObracunPrimanjaNaknadeOdbitci where \"IntRecord_Stavke\" = :r"),
            {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}});
        in.deductions = numOf(sums[0].value(0));
        in.unionDues = numOf(sums[0].value(1));
        BenefitAmounts a;
        try {
            a = BenefitLineAmounts(kind, in, e.inputs, k->values, m_podaci.Option(QStringLiteral("blnKorBrutoNeto")).toBool());
        } catch (const core::ArithmeticError& err) {
            refuse(err);
        }
        {
            // the percentage follows the amount without calling the amount back
            db::Field& p = ds[QStringLiteral("SopsProc_flt")];
            auto saved = p.onChange;
            p.onChange = nullptr;
            put(ds, "SopsProc_flt", a.sopsProc);
            p.onChange = saved;
        }
        put(ds, "CurCena_Rada_Po_Casu", a.cenaRadaPoCasu);
        put(ds, "Cur_Porodiljsko", a.porodiljsko);
        put(ds, "Cur_Bolovanje_65", a.bolovanje65);
        put(ds, "Cur_Bolovanje_100", a.bolovanje100);
        put(ds, "CurDodatak_za_minuli_rad", a.minuliRad);
        put(ds, "Bruto", a.bruto);
        put(ds, "Porez", a.porez);
        put(ds, "PIO", a.pio);
        put(ds, "PIOPoslo", a.pioPoslo);
        put(ds, "Zdrav", a.zdrav);
        put(ds, "Zapo", a.zapo);
        put(ds, "ZapoPoslo", a.zapoPoslo);
        put(ds, "Doprinosi", a.doprinosi);
        put(ds, "Neto_bez_odbitaka", a.netoBezOdbitaka);
        put(ds, "DblMereVladeOdbitak", a.mereVlade);
        put(ds, "Samodoprinos", a.samodoprinos);
        put(ds, "Sum_odbitci", a.sumOdbitci);
        put(ds, "Sindikat", a.sindikat);
        put(ds, "Neto", a.neto);
        put(ds, "KorOsn", a.korOsn);
        put(ds, "OsnovicaDoprinosi", a.osnovicaDoprinosi);
        put(ds, "OsnovicaPorez", a.osnovicaPorez);
    }
    // Written in both halves, so the line shows the rate it was last calculated with.
    put(ds, "dblPIOKOnst", k->values.pio);
}

void TBenefitDM::afterLinePost(db::Dataset& ds)
{
    if (BenefitLineInserted) {
        // Cleared before the posts below, because each of them runs this method again. With the
        // flag still set they would start the whole sequence anew without end.
        BenefitLineInserted = false;
        // The state is now Edit, so calculateLine fills Neto_bez_odbitaka, on which the union dues
        // are based. The second edit and post must come after both create calls, since
        // calculateLine sums the deduction rows from the database.
        ds.edit();
        ds.post();   // its amounts and its net before deductions
        createUnionDeductions(ds);
        createLoanDeductions(ds);
        ds.edit();
        ds.post();   // the deductions enter its net
        return;
    }
    // Reached by ordinary edits and also by the two nested posts above, with the value set by the
    // calculation just done.
    if (!m_lastMvj)
        return;
    try {
        // A failure here is told to the user and not passed on, so it does not make the post
        // itself fail.
        m_podaci.Firma->exec(QStringLiteral("delete from ObracunPrimanjaNaknadeOdbitci where \"BlnMereVlade\" is true and "
                                            "\"IntRecord_Stavke\" = :r"),
                             {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}});
    } catch (const std::exception& e) {
        ui::interaction().information(QStringLiteral("%1 error raised, with message : %2")
                                          .arg(QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())));
    }
}

void TBenefitDM::createUnionDeductions(db::Dataset& line)
{
    const QString code = line[QStringLiteral("StrSifra_Zaposlenog")].value().toString();
    const Num net = num(line, "Neto_bez_odbitaka");
    const QList<BenefitRunCache::Union> unions = BenefitRunCache::unionsOf(runCache, m_podaci, code);
    if (unions.isEmpty())
        return;
    const qint64 rec = line[QStringLiteral("Record")].asInteger();
    for (const BenefitRunCache::Union& un : unions) {
        // The dues are a percentage of the net before deductions, rounded to two decimals: 50000
        // at 1 percent gives 500.00. A result of zero or less makes no row.
        const Num amount = (net * un.percent / 100).round2();
        if (!(amount > 0))
            continue;
        // Written by SQL, past the handlers of tabObracunNaknadaOdb, whose filter hides union rows
        // anyway. Loan number 0 keeps the row out of the loan returns in DeleteLineDeductions. A
        // union without an account gets null there, not an empty text.
        m_podaci.Firma->exec(
            QStringLiteral("insert into ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"StrOpis\", \"CurIznos\", "
                           "\"IntKadr_Zapo_Kred_Id\", \"StrBanka_Uplatni_Racun\", \"BlnSindikat\") values (:r, :o, :i, 0, :a, 1)"),
            {{QStringLiteral("r"), rec},
             {QStringLiteral("o"), un.name},
             {QStringLiteral("i"), amount.toCurrency().toDouble()},
             {QStringLiteral("a"), un.account.isEmpty() ? QVariant() : QVariant(un.account)}});
    }
}

// Makes one deduction for each of the employee's loans that still has an amount to collect, starts
// no later than the run's first day and is to be collected from this kind of benefit. The rows go
// through tabObracunNaknadaOdb, whose handlers also change the loan.
void TBenefitDM::createLoanDeductions(db::Dataset& line)
{
    db::Database& firma = *m_podaci.Firma;
    const Header h = readHeader(firma, line[QStringLiteral("IntRecord_Glava")].asInteger(), runCache);
    // A kind text that is not recognised searches for loans as Maternity does.
    const std::optional<BenefitKind> kind = BenefitKindOf(h.kind);
    db::Params p{{QStringLiteral("c"), line[QStringLiteral("StrSifra_Zaposlenog")].value()},
                 {QStringLiteral("od"), h.od},
                 {QStringLiteral("src"), BenefitLoanSource(kind.value_or(BenefitKind::Maternity))}};
    QString part;
    // A run in one part takes loans whatever their Deo_zarade holds. Otherwise part 1 takes those
    // marked "prvi" or "oba dela", and a later part those marked "drugi (konacni)" or "oba dela".
    // The parameter deo is added only together with the condition that uses it.
    if (h.delova != 1) {
        part = QStringLiteral(" and (k.\"Deo_zarade\" = :deo or k.\"Deo_zarade\" = 'oba dela')");
        p.insert(QStringLiteral("deo"), h.deo == 1 ? u("prvi") : u("drugi (konacni)"));
    }
    const QList<db::Row> loans = firma.select(
        QStringLiteral("select k.\"Record\", k.\"Broj_kredita_str\", k.\"Ukupan_broj_rata_int\", k.\"Preostali_broj_rata\", "
                       "k.\"Ostalo_za_naplatu_cur\", k.\"Uplatni_racun_kred_str\", k.\"Banka_Sifra_str\", k.\"Trenutni_kurs_cur\" "
                       "from Kadr_Zapo_Kred k where k.\"Zaposleni_Sifra\" = :c and k.\"Ostalo_za_naplatu_cur\" > 0 and "
                       "k.\"Od_datuma_dat\" <= :od and k.\"Obracun_iz\" = :src%1 order by k.\"Record\"")
            .arg(part),
        p);
    if (loans.isEmpty())
        return;
    db::Table& odb = *tabObracunNaknadaOdb;
    const qint64 rec = line[QStringLiteral("Record")].asInteger();
    for (const db::Row& l : loans) {
        const qint64 total = l.value(2).toLongLong();
        const qint64 remaining = l.value(3).toLongLong();
        // A loan whose values are refused ends the loop with an exception that carries its number,
        // before its counts are used below.
        if (const QString refused = LoanValuesRefusal(0, l.value(4).toDouble(), total, remaining); !refused.isEmpty())
            throw db::Refused(QStringLiteral("Kredit br. %1: %2").arg(l.value(1).toString(), refused));
        const Num left = Num::fromDouble(l.value(4).toDouble());
        const Num rate = Num::fromDouble(l.value(7).toDouble());
        // The rest is spread evenly over the remaining instalments: 12000 with 4 remaining gives
        // 3000. With 0 remaining the whole rest is taken, which also avoids dividing by zero.
        Num amount = Num::fromCurrency((remaining == 0 ? left : left / Num(remaining)).toCurrency());
        // The instalment is already currency when the rate is applied, and the product is
        // converted again: 100 at a rate of 117 gives 11700. A rate of 0 or null leaves the amount
        // as it is.
        if (!rate.isZero())
            amount = Num::fromCurrency((amount * rate).toCurrency());
        const QString bank = l.value(6).toString();
        // append runs afterInsert, which sets the loan number to 0, so the real number has to be
        // set after it and before post, where whileWriting reads it.
        odb.append();
        odb[QStringLiteral("IntRecord_Stavke")].setAsInteger(rec);
        odb[QStringLiteral("BlnSindikat")].setAsBoolean(false);
        odb[QStringLiteral("StrBanka_Sifra")].setValue(bank);
        odb[QStringLiteral("IntKadr_Zapo_Kred_Id")].setAsInteger(l.value(0).toLongLong());
        odb[QStringLiteral("CurIznos")].setAsCurrency(amount.toCurrency());
        odb[QStringLiteral("StrBanka_Uplatni_Racun")].setValue(l.value(5));
        odb[QStringLiteral("StrBanka_Broj_Kredita")].setValue(l.value(1));
        // The instalment number is one past those already taken: of 12 with 4 remaining, 12 - 4 +
        // 1 gives "Rata: 9 od 12". The counts were read before post changes the loan.
        odb[QStringLiteral("StrOpis")].setValue(BenefitRunCache::bankName(runCache, m_podaci, bank) +
                                                QStringLiteral(" (kredit br. ") + l.value(1).toString() +
                                                QStringLiteral(") - Rata: ") + QString::number(total - remaining + 1) +
                                                QStringLiteral(" od ") + QString::number(total));
        odb.post();   // takes the instalment from the loan
    }
}

// ---- deductions ----

void TBenefitDM::makeDeductions()
{
    auto* t = new db::Table(m_podaci.Firma, QStringLiteral("ObracunPrimanjaNaknadeOdbitci"), this);
    tabObracunNaknadaOdb = t;
    t->setObjectName(QStringLiteral("tabObracunNaknadaOdb"));
    t->setIndexName(QStringLiteral("RG"));
    t->setMasterSource(dsObracunNaknadaStavke);
    t->setMasterFields(QStringLiteral("Record"));
    // Union dues do not appear in this dataset. The sums in calculateLine and the delete in
    // DeleteLineDeductions go to the table by SQL and do include them.
    t->setFilter(QStringLiteral("[blnSindikat] <> true"));
    t->setFiltered(true);
    if (db::Dataset* banke = m_podaci.DataSet(QStringLiteral("Banke")))
        t->addLookup(QStringLiteral("Banka_Naziv_str"), db::FieldType::Alpha, 200, banke, QStringLiteral("StrBanka_Sifra"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    // Loan number 0 marks a deduction without a loan, for which whileWriting leaves loans alone.
    // The old amount starts at zero because nothing of a new row has been taken from a loan yet.
    t->afterInsert = [this](db::Dataset& ds) {
        ds[QStringLiteral("IntKadr_Zapo_Kred_Id")].setAsInteger(0);
        BenefitDeductionOldAmount = core::Currency();
    };
    // Caught while the row still holds its stored amount. Changing an instalment from 3000 to 3500
    // then reaches ChangeLoan as new 3500 and old 3000.
    t->afterEdit = [this](db::Dataset& ds) { BenefitDeductionOldAmount = ds[QStringLiteral("CurIznos")].asCurrency(); };
    // The loan moves in the transaction of the deduction's own write; a loan
    // deleted meanwhile is left alone (ChangeLoan makes no row).
    t->whileWriting = [this](db::Dataset& ds) {
        const qint64 loan = ds[QStringLiteral("IntKadr_Zapo_Kred_Id")].asInteger();
        if (loan <= 0)
            return;
        // The last argument is the direction: -1 when a deduction is written, +1 when it is
        // deleted and its amount goes back. The one before it tells a new instalment from a
        // changed one.
        if (ds.isEditing())
            ChangeLoan(loan, ds[QStringLiteral("CurIznos")].asCurrency(), BenefitDeductionOldAmount,
                       ds.state() == db::DataSetState::Insert, -1);
        else
            ChangeLoan(loan, ds[QStringLiteral("CurIznos")].asCurrency(), core::Currency(), false, +1);
    };
    // The amount just written is now the one the loan reflects, so it becomes the old amount for
    // the next change.
    t->afterPost = [this](db::Dataset& ds) { BenefitDeductionOldAmount = ds[QStringLiteral("CurIznos")].asCurrency(); };
    dsObracunNaknadaOdb = new db::DataSource(t, this);
    dsObracunNaknadaOdb->setObjectName(QStringLiteral("dsObracunNaknadaOdb"));
    m_podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.tabObracunNaknadaOdb"), t);
}

// Gives the amounts back to the loans first, while the rows still hold them, then deletes all
// deductions of the line, union dues included. It goes by record number and does not depend on the
// current row or the filter. The caller should hold a transaction: a stop between the two steps
// would leave a loan given back with its deduction still standing.
void TBenefitDM::DeleteLineDeductions(qint64 lineRecord)
{
    db::Database& firma = *m_podaci.Firma;
    const db::Params r{{QStringLiteral("r"), lineRecord}};
    const QList<db::Row> loans = firma.select(
        QStringLiteral("select \"IntKadr_Zapo_Kred_Id\", \"CurIznos\" from ObracunPrimanjaNaknadeOdbitci where "
                       "\"IntRecord_Stavke\" = :r and \"IntKadr_Zapo_Kred_Id\" > 0 order by \"Record\""),
        r);
    for (const db::Row& l : loans)
        ChangeLoan(l.value(0).toLongLong(), core::Currency::fromDouble(l.value(1).toDouble()), core::Currency(), false, +1);
    firma.exec(QStringLiteral("delete from ObracunPrimanjaNaknadeOdbitci where \"IntRecord_Stavke\" = :r"), r);
}

void TBenefitDM::DeleteHeaderDetails(qint64 headerRecord, int kindNumber, const std::function<void(int, int)>& progress)
{
    db::Database& firma = *m_podaci.Firma;
    const db::Params h{{QStringLiteral("h"), headerRecord}};
    const QList<db::Row> lines =
        firma.select(QStringLiteral("select \"Record\" from ObracunPrimanjaNaknadeStavke where \"IntRecord_Glava\" = :h "
                                    "order by \"Record\""),
                     h);
    int done = 0;
    // The lines are deleted below by one SQL statement, which does not run the line dataset's
    // whileWriting. Without this loop the deductions would stay behind and their loans would not
    // be given back.
    for (const db::Row& l : lines) {
        DeleteLineDeductions(l.value(0).toLongLong());
        // For three lines the callback gets 1 of 3, 2 of 3, 3 of 3. It may be empty, as in the
        // call from the headers' whileWriting.
        if (progress)
            progress(++done, int(lines.size()));
    }
    firma.exec(QStringLiteral("delete from ObracunPrimanjaNaknadeStavke where \"IntRecord_Glava\" = :h"), h);
    // the run's own requests: benefits of its kind with its reference, the first of each type
    shell::RequestSource source;
    source.moduleType = 5;
    source.moduleSubType = kindNumber;
    source.refId = headerRecord;
    // The same choice as in VoucherDraftExists: the year database directly, or the firm connection
    // together with the alias.
    shell::RemoveRequests(yearAlias.isEmpty() ? *m_podaci.Godina : firma, source, yearAlias);
}

// ---- employees of the current run ----

void TBenefitDM::makeEmployees()
{
    auto* q = new db::Query(m_podaci.Firma, this);
    tabObracunZaposleniPrikaz = q;
    q->setObjectName(QStringLiteral("tabObracunZaposleniPrikaz"));
    // :Record is filled from the current header through the data source set below, so the list
    // follows the chosen run. Lines of people whose status has since changed bring no row here.
    q->setSql({QStringLiteral("select z.* from Zaposleni z where z.\"Status\" = 'stalno zaposlen' and z.\"Sifra\" in "
                              "(select s.\"StrSifra_Zaposlenog\" from ObracunPrimanjaNaknadeStavke s where "
                              "s.\"IntRecord_Glava\" = :Record)"),
               QStringLiteral("order by z.\"Sifra\"")});
    q->setDataSource(dsObracunNaknadaGlavna);
    q->setFilterOptions(db::FilterOption::CaseInsensitive);
    q->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200).setDisplayLabel(u("Ime i prezime"));
    q->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(ds[QStringLiteral("Ime")].value().toString() + QLatin1Char(' ') +
                                              ds[QStringLiteral("Prezime")].value().toString());
    };
    GoreS = new db::DataSource(q, this);
    GoreS->setObjectName(QStringLiteral("GoreS"));
    m_podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.tabObracunZaposleniPrikaz"), q, TPodaciF::Opening::ByOwner);
}

// ---- report queries ----

void TBenefitDM::makeReportQueries()
{
    using FT = db::FieldType;
    const QString run = QStringLiteral("where s.\"IntRecord_Glava\" = :Glava");
    db::Dataset* stal = m_podaci.DataSet(QStringLiteral("ZaposleniStal"));
    // Builds a report query from three pieces: the select with its from, the shared condition on
    // the run, and a rest that follows this where, so it may start with "and", "group by" or
    // "order by", or be empty. The run is the parameter Glava, 0 until one is set. q refers to the
    // member itself, so the member can be used right after the call.
    const auto make = [&](db::Query*& q, const char* name, const QString& select, const QString& rest) {
        q = new db::Query(m_podaci.Firma, this);
        q->setObjectName(QString::fromLatin1(name));
        q->setSql({select, run, rest});
        q->setParam(QStringLiteral("Glava"), 0);
        m_podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.") + QString::fromLatin1(name), q, TPodaciF::Opening::ByOwner);
    };
    // Without the staff dataset the query lacks these columns, and code reading them has to ask
    // findField first, as the handler of SpecPoBankama does.
    const auto employeeLookups = [&](db::Query* q, const char* key, std::initializer_list<std::pair<const char*, const char*>> fields) {
        if (!stal)
            return;
        for (const auto& [name, field] : fields)
            q->addLookup(QString::fromLatin1(name), FT::Alpha, 200, stal, QString::fromLatin1(key), QStringLiteral("Sifra"),
                         QString::fromLatin1(field));
    };
    const QString lines = QStringLiteral(" from ObracunPrimanjaNaknadeStavke s");
    // The inner join drops lines whose employee has no Zaposleni row with this status, so totals
    // built on it can be lower than those built on lines alone.
    const QString staff = QStringLiteral(" from ObracunPrimanjaNaknadeStavke s join Zaposleni z on z.\"Sifra\" = "
                                         "s.\"StrSifra_Zaposlenog\" and z.\"Status\" = 'stalno zaposlen'");

    // coalesce keeps one null part from making the whole sum null: Porez 700 with a null Doprinosi
    // gives PorDopr 700.
    make(PlatniSpisakNakanada, "PlatniSpisakNakanada",
         QStringLiteral("select s.\"StrSifra_Zaposlenog\", s.\"Bruto\", coalesce(s.\"Porez\", 0) + coalesce(s.\"Doprinosi\", 0) "
                        "as \"PorDopr\", coalesce(s.\"Sindikat\", 0) + coalesce(s.\"Samodoprinos\", 0) + "
                        "coalesce(s.\"Sum_odbitci\", 0) as \"Odbitci\", s.\"Neto\"") + lines,
         QStringLiteral("order by s.\"StrSifra_Zaposlenog\""));
    employeeLookups(PlatniSpisakNakanada, "StrSifra_Zaposlenog",
                    {{"KomNaz", "KomNaz1"}, {"Partija", "Partija"}, {"Naziv banke", "Naziv banke"}, {"JMBG", "JMBG"}});

    // UkupnoDopr takes Zdrav and Zapo twice and PIO and PIOPoslo once each: with 500, 75, 1400 and
    // 1000 it is 500 + 75 + 1400 + 500 + 75 + 1000 = 3550.
    make(OD1, "OD1",
         QStringLiteral("select count(*) as \"Broj\", money_sum(s.\"Bruto\") as \"Osnovica\", "
                        "money_sum(coalesce(s.\"Zdrav\", 0) + coalesce(s.\"Zapo\", 0) + coalesce(s.\"PIO\", 0) + "
                        "coalesce(s.\"Zdrav\", 0) + coalesce(s.\"Zapo\", 0) + coalesce(s.\"PIOPoslo\", 0)) as \"UkupnoDopr\", "
                        "money_sum(s.\"Doprinosi\") as \"Doprinosi\", money_sum(s.\"PIO\") as \"PIO\", "
                        "money_sum(s.\"PIOPoslo\") as \"PIOPosl\", money_sum(s.\"Zdrav\") as \"Zdrav\", "
                        "money_sum(s.\"Zapo\") as \"Zapo\", money_sum(s.\"OsnovicaDoprinosi\") as \"OsnDopr\"") + lines,
         QString());

    make(OPJ1Naknade, "OPJ1Naknade",
         QStringLiteral("select count(*) as \"Broj\", money_sum(s.\"Bruto\") as \"Osnovica\", money_sum(s.\"Porez\") as \"Porez\", "
                        "money_sum(s.\"OsnovicaPorez\") as \"OsnPor\", money_sum(s.\"OsnovicaDoprinosi\") as \"OsnDopr\"") + lines,
         QString());
    OPJ1Naknade->addCalculated(QStringLiteral("PorOsl"), FT::Money);
    // The difference of the two summed bases: OsnDopr 100000 and OsnPor 75000 give PorOsl 25000.
    OPJ1Naknade->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("PorOsl")].setAsCurrency(ds[QStringLiteral("OsnDopr")].asCurrency() - ds[QStringLiteral("OsnPor")].asCurrency());
    };

    // Groups by the municipality code the employee has in Zaposleni now, which need not be the one
    // from the time of the run.
    make(OPJ1NaknadeSpec, "OPJ1NaknadeSpec",
         QStringLiteral("select z.\"Sifra opstine\", money_sum(s.\"Porez\") as \"Porez\"") + staff,
         QStringLiteral("group by z.\"Sifra opstine\" order by z.\"Sifra opstine\""));
    if (db::Dataset* opstina = m_podaci.DataSet(QStringLiteral("Opstina")))
        OPJ1NaknadeSpec->addLookup(QStringLiteral("Naziv opstina"), FT::Alpha, 200, opstina, QStringLiteral("Sifra opstine"),
                                   QStringLiteral("Sifra"), QStringLiteral("Naziv"));

    // Takes employees with neither a bank nor a way of payment, null and empty text counting
    // alike. The rest begins with "and" because it continues the where added by make.
    make(SpecPoBankama, "SpecPoBankama",
         QStringLiteral("select z.\"Sifra\" as \"sifra\", s.\"Neto\"") + staff,
         QStringLiteral("and coalesce(z.\"Sifra banke\", '') = '' and coalesce(z.\"Nacin isplate\", '') = '' order by z.\"Sifra\""));
    employeeLookups(SpecPoBankama, "sifra", {{"KomNaz", "KomNaz1"}, {"Tekuci racun", "Tekuci racun"}, {"Partija", "Partija"}});
    SpecPoBankama->addCalculated(QStringLiteral("KomNaz1"), FT::Alpha, 100);
    SpecPoBankama->onCalcFields = [](db::Dataset& ds) {
        // Partija comes first, and Tekuci racun fills in when it is empty. If employeeLookups
        // added no columns, the result is an empty text.
        const QString partija = ds.findField(QStringLiteral("Partija")) ? ds[QStringLiteral("Partija")].value().toString() : QString();
        ds[QStringLiteral("KomNaz1")].setValue(!partija.isEmpty() || !ds.findField(QStringLiteral("Tekuci racun"))
                                                   ? partija
                                                   : ds[QStringLiteral("Tekuci racun")].value().toString());
    };

    QStringList sums;
    // Pairs of result name and stored column. Some differ, such as PIOPosl for PIOPoslo and OsnPor
    // for OsnovicaPorez; fields of Rekap are read by the first name.
    for (const auto& [alias, column] :
         {std::pair{"Porodiljsko", "Cur_Porodiljsko"}, {"Bol65", "Cur_Bolovanje_65"}, {"Bol100", "Cur_Bolovanje_100"},
          {"MinRad", "CurDodatak_za_minuli_rad"}, {"Porez", "Porez"}, {"PIO", "PIO"}, {"PIOPosl", "PIOPoslo"},
          {"Zdrav", "Zdrav"}, {"Zapo", "Zapo"}, {"ZapoPosl", "ZapoPoslo"}, {"Neto_bez_odbitaka", "Neto_bez_odbitaka"},
          {"Sindikat", "Sindikat"}, {"KorOsn", "KorOsn"}, {"Samodoprinos", "Samodoprinos"}, {"OsnPor", "OsnovicaPorez"},
          {"Odbitci", "Sum_odbitci"}, {"OsnDopr", "OsnovicaDoprinosi"}, {"Neto", "Neto"}, {"Bruto", "Bruto"}})
        sums << QStringLiteral("money_sum(s.\"%1\") as \"%2\"").arg(QLatin1String(column), QLatin1String(alias));
    make(Rekap, "Rekap", QStringLiteral("select ") + sums.join(QStringLiteral(", ")) + lines, QString());
}

} // namespace hr
