/*
 * Backs the payment-order screens with three live tables over virmaniGl and virmaniStavke, and
 * offers functions that work on the same rows by SQL. The constructor makes the batches the master
 * of their orders and opens virmaniStavke a second time, filtered to the orders entered by hand.
 * Calculated batch fields come from BatchKindDisplay and BatchTotal, and posts of both order
 * tables pass RefuseCodesNotDigits first. DeleteBatch and RoundBatchAmounts write straight to the
 * database, past the tables' handlers, so a table already open has to be refreshed by the caller
 * to show their result.
 */
#include "payments/PaymentOrderModule.h"

#include <QDate>
#include "payments/OrderWriter.h"
#include "payments/PaymentOrders.h"
#include "payments/PaymentReference.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace payments {

namespace {

// A field the dataset lacks reads as empty text instead of raising an error, so callers can
// compare or measure the result directly.
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromLatin1(f));
    return x ? QString(x->asString()) : QString();
}

// The text before the first "/" (all of it without one) and what follows it.
std::pair<QString, QString> piece(const QString& s)
{
    const int at = s.indexOf(QLatin1Char('/'));
    return at < 0 ? std::pair{s, s} : std::pair{s.left(at), s.mid(at + 1)};
}

// Splits twice at "/": "3/2024/1" gives month "3" and rest "2024/1", then year "2024" and part
// "1". An empty period leaves the captions with nothing after them.
QString periodText(const QString& period)
{
    const auto [month, afterMonth] = piece(period);
    const auto [year, afterYear] = piece(afterMonth);
    return QStringLiteral(" mesec: ") + month + QStringLiteral(",  godina: ") + year + QStringLiteral(",  deo: ") + afterYear;
}

} // namespace

// The kinds are compared exactly, letter case included, with the text stored in the batch.
QString BatchKindDisplay(const QString& vrsta, const QString& period)
{
    if (vrsta == QLatin1String("Ulazne fakture"))
        return vrsta;
    if (vrsta == QLatin1String("stalno zaposleni"))
        return QStringLiteral("Obracun plata - ") + periodText(period);
    // Both spellings of the "preko 30 dana" kind must stay: a batch stored under a dropped one
    // would show an empty kind.
    if (vrsta == QLatin1String("Naknade (bol. preko 30 dana (s") || vrsta == QLatin1String("Naknade (bol. preko 30 dana)")
        || vrsta == QLatin1String("Naknade (porodiljsko bol.)"))
        return QStringLiteral("Naknada zarada na racun drugi isplatioca - ") + periodText(period);
    return {};
}

core::Currency BatchTotal(db::Database& year, qint64 batch)
{
    // The sum over no rows is NULL, which coalesce turns into 0, so an empty batch needs no case
    // of its own.
    return core::Currency::fromDouble(
        year.scalar(QStringLiteral("SELECT coalesce(money_sum(s.\"Iznos\"), 0) FROM virmaniStavke s WHERE s.\"RecGla\" = :b"),
                    {{QStringLiteral("b"), batch}})
            .toDouble());
}

void DeleteBatch(db::Database& year, qint64 batch)
{
    // The orders go before their batch and commit comes only after both deletes, so an exception
    // from either one skips it.
    db::Transaction t(year);
    year.exec(QStringLiteral("DELETE FROM virmaniStavke WHERE \"RecGla\" = :b"), {{QStringLiteral("b"), batch}});
    year.exec(QStringLiteral("DELETE FROM virmaniGl WHERE \"Record\" = :b"), {{QStringLiteral("b"), batch}});
    t.commit();
}

// Decides the halves on the scaled integer behind the amount, where a half is exact, not on a
// double. Running it again changes nothing, since whole amounts have no remainder.
void RoundBatchAmounts(db::Database& year, qint64 batch)
{
    db::Transaction t(year);
    for (const db::Row& r : year.select(QStringLiteral("SELECT \"Record\", \"Iznos\" FROM virmaniStavke WHERE \"RecGla\" = :b"),
                                        {{QStringLiteral("b"), batch}})) {
        const std::int64_t raw = core::Currency::fromDouble(r.value(1).toDouble()).raw();
        // Integer division cuts toward zero and the remainder keeps the sign of the amount, hence
        // the separate negative branch. 2.50 gives q = 2 with exactly half left and stays 2; 3.50
        // has an odd q and becomes 4; -3.50 gives q = -3 and becomes -4; 2.51 is past the half and
        // becomes 3.
        std::int64_t q = raw / core::Currency::Scale;
        const std::int64_t rest = raw % core::Currency::Scale, half = core::Currency::Scale / 2;
        if (rest > half || (rest == half && q % 2 != 0))
            ++q;
        else if (rest < -half || (rest == -half && q % 2 != 0))
            --q;
        year.exec(QStringLiteral("UPDATE virmaniStavke SET \"Iznos\" = :i WHERE \"Record\" = :r"),
                  {{QStringLiteral("i"), db::moneyToStore(core::Currency::fromUnits(q), QStringLiteral("Iznos"))},
                   {QStringLiteral("r"), r.value(0)}});
    }
    t.commit();
}

void RefuseCodesNotDigits(const db::Dataset& ds)
{
    for (const char* name : {"Svrha placanja", "BrojModelaZad", "BrojModela"}) {
        const db::Field* f = ds.findField(QString::fromLatin1(name));
        // A dataset without one of these fields is still checked for the others.
        if (!f)
            continue;
        const QString v = f->value().toString();
        // Empty text passes, as there is no character to test. Only 0 to 9 are accepted, so a
        // space or a minus sign is refused too, and the first bad field ends the check.
        for (QChar c : v)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw db::Refused(QStringLiteral("Polje \"%1\" mora da sadrzi samo cifre (\"%2\" nije broj). Nalog nije zapamcen.")
                                      .arg(f->displayLabel(), v));
    }
}

TVirmaniDM* VirmaniDM()
{
    // The cast is unchecked: the name "VirmaniDM" must be registered only for an object of this
    // class, as the constructor does.
    return static_cast<TVirmaniDM*>(shell::CurrentProgram().Module(QStringLiteral("VirmaniDM")));
}

// The order of the steps matters: VirmaniGlS must exist before Virmani takes it as master, and the
// module is registered last, once its tables and handlers are in place.
TVirmaniDM::TVirmaniDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("VirmaniDM"));
    using FT = db::FieldType;
    VirmaniGl = new db::Table(p.Godina, QStringLiteral("virmaniGl"), this);
    VirmaniGl->setObjectName(QStringLiteral("VirmaniGl"));
    VirmaniGl->setFilterOptions(db::FilterOption::CaseInsensitive);
    VirmaniGlS = new db::DataSource(VirmaniGl, this);
    VirmaniGlS->setObjectName(QStringLiteral("VirmaniGlS"));
    VirmaniGl->addCalculated(QStringLiteral("VrstaPrikaz"), FT::Alpha, 200);
    VirmaniGl->addCalculated(QStringLiteral("Ukupan iznos"), FT::Money);
    // The total is queried from the stored orders for each row calculated, so it doesn't depend on
    // what Virmani currently holds.
    VirmaniGl->onCalcFields = [this](db::Dataset& ds) {
        ds[QStringLiteral("VrstaPrikaz")].setValue(BatchKindDisplay(str(ds, "Vrsta"), str(ds, "Period")));
        ds[QStringLiteral("Ukupan iznos")].setValue(
            BatchTotal(*podaci.Godina, ds[QStringLiteral("Record")].asInteger()).toDouble());
    };
    // a batch owns its orders: they go with it, in the delete's own write
    VirmaniGl->whileWriting = [this](db::Dataset& ds) {
        // Tells a delete from the post of an inserted or edited row by the Browse state. Without
        // this return, saving a batch's heading would remove its orders.
        if (ds.state() != db::DataSetState::Browse)
            return;
        podaci.Godina->exec(QStringLiteral("DELETE FROM virmaniStavke WHERE \"RecGla\" = :b"),
                            {{QStringLiteral("b"), ds[QStringLiteral("Record")].value()}});
    };
    // The orders were removed by SQL behind Virmani's back, so an open Virmani must be read again.
    // The handler looks the member up when it runs, which is why it can be set before Virmani is
    // created.
    VirmaniGl->afterDelete = [this](db::Dataset&) {
        if (Virmani->active())
            Virmani->refresh();
    };

    Virmani = new db::Table(p.Godina, QStringLiteral("virmaniStavke"), this);
    Virmani->setObjectName(QStringLiteral("Virmani"));
    Virmani->setIndexName(QStringLiteral("RG"));
    // Ties the orders to the current batch: its Record is matched through the index RG, so moving
    // among the batches changes the orders shown.
    Virmani->setMasterSource(VirmaniGlS);
    Virmani->setMasterFields(QStringLiteral("Record"));
    VirmaniS = new db::DataSource(Virmani, this);
    VirmaniS->setObjectName(QStringLiteral("VirmaniS"));
    Virmani->addField(QStringLiteral("Sif partnera"), FT::Alpha, 25);
    for (auto [name, column] : {std::pair{"Naziv", "Naziv"}, {"Kon Adresa", "Kon Adresa"}, {"Kon Grad", "Kon Grad"}})
        Virmani->addLookup(QString::fromLatin1(name), FT::Alpha, 250, p.ImeFirme, QStringLiteral("Sif partnera"),
                           QStringLiteral("Sifra"), QString::fromLatin1(column));
    Virmani->addCalculated(QStringLiteral("KomNaz"), FT::Alpha, 250).setDisplayLabel(QStringLiteral("Naziv"));
    // The name depends on the batch's Podvrsta as well as on the order, so it is right only while
    // VirmaniGl stands on the batch that owns the order.
    Virmani->onCalcFields = [this](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(OrderDisplayName(podaci.Firma, podaci.Stalni, str(*VirmaniGl, "Podvrsta"),
                                                               str(ds, "Tabela"), str(ds, "Filter"), str(ds, "Sif partnera")));
    };
    Virmani->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Iznos")].setValue(0); };
    Virmani->beforePost = [](db::Dataset& ds) { RefuseCodesNotDigits(ds); };

    VirmaniRazno = new db::Table(p.Godina, QStringLiteral("virmaniStavke"), this);
    VirmaniRazno->setObjectName(QStringLiteral("VirmaniRazno"));
    VirmaniRazno->setFilterOptions(db::FilterOption::CaseInsensitive);
    // Opens virmaniStavke without a master, so these orders are listed whatever batch is current.
    // With the case-insensitive option "Razno" matches as well.
    VirmaniRazno->setFilter(QStringLiteral("[Vrsta]='razno'"));
    VirmaniRazno->setFiltered(true);
    VirmaniRaznoS = new db::DataSource(VirmaniRazno, this);
    VirmaniRaznoS->setObjectName(QStringLiteral("VirmaniRaznoS"));
    VirmaniRazno->addField(QStringLiteral("Sif partnera"), FT::Alpha, 25);
    for (auto [name, column] : {std::pair{"Ziro racun", "Ziro racun"}, {"Naziv", "Naziv"}, {"Kon adresa", "Kon Adresa"},
                                {"Kon grad", "Kon Grad"}})
        VirmaniRazno->addLookup(QString::fromLatin1(name), FT::Alpha, 250, p.ImeFirme, QStringLiteral("Sif partnera"),
                                QStringLiteral("Sifra"), QString::fromLatin1(column));
    VirmaniRazno->afterInsert = [this](db::Dataset& ds) {
        // This value keeps the new row inside the table's own filter; without it the order would
        // drop out of the list once posted.
        ds[QStringLiteral("Vrsta")].setValue(QStringLiteral("razno"));
        ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
        ds[QStringLiteral("Iznos")].setValue(0);
        ds[QStringLiteral("Valuta")].setValue(QStringLiteral("Din"));
        // For a hand-entered order the Filter column carries the payer's account; HandOrderRows
        // prints it from there.
        ds[QStringLiteral("Filter")].setValue(ActiveFirm(podaci).ziroRacun);
    };
    VirmaniRazno->beforePost = [this](db::Dataset& ds) {
        // Runs before anything is filled in, so a refused order keeps its fields as the user left
        // them.
        RefuseCodesNotDigits(ds);
        const QString code = str(ds, "Sif partnera");
        // With the partner list closed or no code entered, the result stays invalid and becomes an
        // empty list below. Reading past the end of that list gives an empty value, so the
        // recipient fields are then written empty.
        const QVariant found = podaci.ImeFirme->active() && !code.isEmpty()
                                   ? podaci.ImeFirme->lookup(QStringLiteral("Sifra"), code, QStringLiteral("Naziv;KomNaz;Kon Grad"))
                                   : QVariant();
        const QVariantList partner = found.toList();
        ds[QStringLiteral("Primalac")].setValue(partner.value(0).toString());
        // A reference of exactly the model 97 length sets the model, replacing what was typed;
        // with another length the typed model stays.
        if (str(ds, "Poziv na broj zaduz").size() == kModel97ReferenceLength)
            ds[QStringLiteral("BrojModelaZad")].setValue(QStringLiteral("97"));
        if (str(ds, "Poziv na broj odobr").size() == kModel97ReferenceLength)
            ds[QStringLiteral("BrojModela")].setValue(QStringLiteral("97"));
        ds[QStringLiteral("strPrimalacNaziv")].setValue(partner.value(1).toString().left(100));
        ds[QStringLiteral("strPrimalacMesto")].setValue(partner.value(2).toString());
    };

    for (db::Table* t : {Virmani, VirmaniRazno})
        for (auto [name, caption] : {std::pair{"Svrha placanja", "Šifra plaćanja"}, {"BrojModelaZad", "Broj modela (zaduzenje)"},
                                     {"BrojModela", "Broj modela (odobrenje)"}})
            t->addField(QString::fromLatin1(name), FT::Alpha, name[0] == 'S' ? 15 : 10).setDisplayLabel(QString::fromUtf8(caption));
    // The object names serve as registration keys, so they must match the names the destructor
    // clears.
    for (db::Table* t : {VirmaniGl, Virmani, VirmaniRazno})
        p.RegisterDataset(t->objectName(), t, TPodaciF::Opening::FirmYear);
    podaci.Program().SetModule(QStringLiteral("VirmaniDM"), this);
}

// Withdraws the module and then its tables, so neither registry is left pointing at destroyed
// objects. The data module is asked for again through PodaciF() and skipped when that gives null.
TVirmaniDM::~TVirmaniDM()
{
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"VirmaniGl", "Virmani", "VirmaniRazno"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

} // namespace payments
