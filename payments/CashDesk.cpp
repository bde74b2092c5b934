/*
 * Keeps the cash desk's daily sheets, their items and the cheques, and turns a sheet into a
 * voucher draft. Sheets and items live in the year's database, cheques in the firm's, linked as
 * master and detail so that each table follows the record above it. The rules hang on dataset
 * events installed by the constructor; a rule refuses by db::Abort, which the storing and deleting
 * methods turn into false. A sheet whose FinRec is set is closed to changes, and MakeVoucher sets
 * it. SetKind chooses the sheets and the year of the cheques shown.
 */
#include "payments/CashDesk.h"

#include "ledger/Analytics.h"
#include "ledger/VoucherDrafts.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

namespace payments {

namespace {

using core::Currency;

QString u(const char* s) { return QString::fromUtf8(s); }

// A field the dataset doesn't have reads as empty text. The rules count on this, since the lookup
// fields are added only when their source datasets are registered.
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromLatin1(f));
    return x ? QString(x->asString()) : QString();
}

// The analytic name of a slot, code in front ("12 Petar Petrovic").
QString analyticName(const db::Dataset& ds, int slot)
{
    // Without a code the slot is empty and no lookup is made. The table and filter come from the
    // lookup fields of the slot's analytic kind, so they follow a change of SifVrstaAnalitike.
    const QString code = str(ds, QStringLiteral("SifAnalitika%1").arg(slot).toLatin1().constData());
    if (code.isEmpty())
        return {};
    const QString tab = str(ds, QStringLiteral("vranaltabela%1").arg(slot).toLatin1().constData());
    const QString fil = str(ds, QStringLiteral("vranalfilter%1").arg(slot).toLatin1().constData());
    return code + QLatin1Char(' ') + ledger::LookupAnalyticName(tab, fil, false, code);
}

// A column's field declared before the table opens, for its rules.
db::Field& field(db::Dataset& ds, const char* name, db::FieldType type, int size = 0)
{
    // An existing field is returned as it is, and type and size are then ignored. This lets
    // several rules ask for the same field without declaring it twice.
    const QString n = QString::fromUtf8(name);
    if (db::Field* f = ds.findField(n))
        return *f;
    return ds.addField(n, type, size);
}

QString slotNameField(int slot)
{
    // Slot 0 is spelled with "a" at the end (NazivAnalitika0), slots 1 to 5 with "e"
    // (NazivAnalitike1). Go through this function instead of building the name from the number.
    return slot == 0 ? QStringLiteral("NazivAnalitika0") : QStringLiteral("NazivAnalitike%1").arg(slot);
}

} // namespace

TBlagajnaDM* BlagajnaDM()
{
    // The cast is unchecked and relies on the constructor having registered the module under this
    // same name.
    return static_cast<TBlagajnaDM*>(shell::CurrentProgram().Module(QStringLiteral("BlagajnaDM")));
}

// Builds the tables first, then the rules, then registers the datasets and the module, so that
// whoever finds them by name gets them complete. The tables and sources have this object as parent
// and are destroyed with it.
TBlagajnaDM::TBlagajnaDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("BlagajnaDM"));
    BlagGlava = new db::Table(p.Godina, QStringLiteral("blagglava"), this);
    BlagGlava->setObjectName(QStringLiteral("BlagGlava"));
    BlagGlavaS = new db::DataSource(BlagGlava, this);
    BlagGlavaS->setObjectName(QStringLiteral("BlagGlavaS"));

    BlagStavke = new db::Table(p.Godina, QStringLiteral("blagstavke"), this);
    BlagStavke->setObjectName(QStringLiteral("BlagStavke"));
    // The items shown are those of the sheet under the cursor: the index RG is matched with the
    // sheet's Record. The cheques below follow the current item in the same way through RS.
    BlagStavke->setIndexName(QStringLiteral("RG"));
    BlagStavke->setMasterSource(BlagGlavaS);
    BlagStavke->setMasterFields(QStringLiteral("Record"));
    blagstavkes = new db::DataSource(BlagStavke, this);
    blagstavkes->setObjectName(QStringLiteral("blagstavkes"));

    // Three views of the one table blagcek: Cekuplata the cheques of the current item,
    // Neplacenicek those with an empty RecBla, that is not handed over, and Svicekovi without a
    // filter. A change through one is seen in the others only after a refresh.
    Cekuplata = new db::Table(p.Firma, QStringLiteral("blagcek"), this);
    Cekuplata->setObjectName(QStringLiteral("Cekuplata"));
    Cekuplata->setIndexName(QStringLiteral("RS"));
    Cekuplata->setMasterSource(blagstavkes);
    Cekuplata->setMasterFields(QStringLiteral("Record"));
    CekuplataDS = new db::DataSource(Cekuplata, this);
    CekuplataDS->setObjectName(QStringLiteral("CekuplataDS"));
    Neplacenicek = new db::Table(p.Firma, QStringLiteral("blagcek"), this);
    Neplacenicek->setObjectName(QStringLiteral("Neplacenicek"));
    Neplacenicek->setFilter(QStringLiteral("[RecBla]=null"));
    Neplacenicek->setFiltered(true);
    Svicekovi = new db::Table(p.Firma, QStringLiteral("blagcek"), this);
    Svicekovi->setObjectName(QStringLiteral("Svicekovi"));

    installSheetRules();
    installItemRules();
    installChequeRules();

    // Registered under the object names, which therefore must be set before this point. The
    // destructor lists the same five names; a table added here belongs there too.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(BlagGlava), static_cast<db::Dataset*>(BlagStavke),
                            static_cast<db::Dataset*>(Cekuplata), static_cast<db::Dataset*>(Neplacenicek),
                            static_cast<db::Dataset*>(Svicekovi)})
        p.RegisterDataset(ds->objectName(), ds);
    podaci.Program().SetModule(QStringLiteral("BlagajnaDM"), this);
}

TBlagajnaDM::~TBlagajnaDM()
{
    // The global references go before the tables do. PodaciF() may already be null here, and then
    // there is no register left to clear; otherwise each name is set to null so that no lookup
    // returns a destroyed dataset.
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"BlagGlava", "BlagStavke", "Cekuplata", "Neplacenicek", "Svicekovi"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

QString TBlagajnaDM::ActiveYear() const { return podaci.Option(QStringLiteral("Tren akt god")).toString(); }

// Limits the sheets to one kind and remembers it, because afterInsert writes Kind into a new
// sheet; without that a new sheet would fall outside the filter.
void TBlagajnaDM::SetKind(const QString& kind)
{
    Kind = kind;
    BlagGlava->setFilter(QStringLiteral("[Vrsta]=:v"), {{QStringLiteral("v"), kind}});
    BlagGlava->setFiltered(true);
    // Items' Records are numbered per year: only this year's cheques belong to them.
    Cekuplata->setFilter(QStringLiteral("[Godina]=:g"), {{QStringLiteral("g"), ActiveYear()}});
    Cekuplata->setFiltered(true);
}

bool TBlagajnaDM::HasSheet() const { return BlagGlava->active() && !BlagGlava->isEmpty(); }

bool TBlagajnaDM::SheetBooked() const
{
    // A sheet still being inserted is never booked, whatever its field holds. The answer comes
    // from the record as loaded; the rules that guard a write read FinRec from the database again.
    return HasSheet() && BlagGlava->state() != db::DataSetState::Insert &&
           !BlagGlava->fieldByName(QStringLiteral("FinRec")).isNull();
}

qint64 TBlagajnaDM::SheetRecord() const
{
    // 0 stands for no sheet; ItemRecord does the same for items, and CollectUnpaidCheque tests for
    // it.
    return HasSheet() ? BlagGlava->fieldByName(QStringLiteral("Record")).asInteger() : 0;
}

qint64 TBlagajnaDM::ItemRecord() const
{
    return BlagStavke->active() && !BlagStavke->isEmpty() ? BlagStavke->fieldByName(QStringLiteral("Record")).asInteger()
                                                          : 0;
}

QString TBlagajnaDM::CashDeskName(const QString& sifra) const
{
    // Empty text both for an unknown code and for an entry without a name. The sheet rules refuse
    // a cash desk in either case.
    return podaci.Firma
        ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Dokument glavna knjige' "
                                "AND \"Sifra\" = :s"),
                 {{QStringLiteral("s"), sifra}})
        .toString();
}

QString TBlagajnaDM::CashAccount(const QString& sifra) const
{
    return podaci.Firma
        ->scalar(QStringLiteral("SELECT \"Konto\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Dokument glavna knjige' "
                                "AND \"Sifra\" = :s"),
                 {{QStringLiteral("s"), sifra}})
        .toString();
}

// Goes in two steps: the year's chart of accounts gives the currency code, the permanent code
// lists give its short name. An account without a currency yields empty text.
QString TBlagajnaDM::CurrencyShortName(const QString& konto) const
{
    // It is called from the items' calculated fields, which may be worked out while the year's
    // database is closed.
    if (konto.isEmpty() || !podaci.Godina->isConnected())
        return {};
    const QVariant currency = podaci.Godina->scalar(QStringLiteral("SELECT \"Sifra valute\" FROM Konta WHERE \"Konto\" = :k"),
                                                    {{QStringLiteral("k"), konto}});
    if (currency.toString().isEmpty())
        return {};
    return podaci.Stalni
        ->scalar(QStringLiteral("SELECT \"Srk naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Valute' COLLATE NOCASE "
                                "AND \"Sifra\" = :v"),
                 {{QStringLiteral("v"), currency}})
        .toString();
}

QString TBlagajnaDM::BankName(const QString& sifra) const
{
    return podaci.Stalni
        ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Banke' AND \"Sifra\" = :s"),
                 {{QStringLiteral("s"), sifra}})
        .toString();
}

QString TBlagajnaDM::BankAccount(const QString& sifra) const
{
    return podaci.Stalni
        ->scalar(QStringLiteral("SELECT \"Racun1\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Banke' AND \"Sifra\" = :s"),
                 {{QStringLiteral("s"), sifra}})
        .toString();
}

ChangeKind TBlagajnaDM::FindChangeKind(const QString& sifra) const
{
    // Starts with found false, which is also the answer for an empty or unknown code, so callers
    // test found before they use the accounts.
    ChangeKind k;
    if (sifra.isEmpty())
        return k;
    const QList<db::Row> rows = podaci.Firma->select(
        QStringLiteral("SELECT \"Naziv\", \"Racun1\", \"Racun2\", \"Racun3\", \"Racun4\", \"Racun5\", \"Racun6\", "
                       "\"Anald1\", \"Analp1\", \"Anald2\", \"Analp2\", \"Anald3\", \"Analp3\", \"Racun7\", \"Racun8\", "
                       "\"Racun9\", \"Racun10\", \"Racun11\", \"Racun12\" FROM Sifrarnici WHERE \"Sifrarnik\" = :l "
                       "AND \"Sifra\" = :s ORDER BY \"Record\" LIMIT 1"),
        {{QStringLiteral("l"), kChangeKinds}, {QStringLiteral("s"), sifra}});
    if (rows.isEmpty())
        return k;
    const db::Row& r = rows.first();
    k.found = true;
    k.naziv = r.value(0).toString();
    // The select lists names, accounts, analytic flags and further accounts in blocks of six,
    // hence the offsets 1, 7 and 13. For i = 2 these are Racun3, Anald2 and Racun9. A column added
    // to the select in front of a block shifts them.
    for (int i = 0; i < 6; ++i) {
        k.konto[i] = r.value(1 + i).toString().trimmed();
        k.analytics[i] = r.value(7 + i).toBool();
        k.podek[i] = r.value(13 + i).toString();
    }
    return k;
}

// ------------------------------------------------------------------ sheets

void TBlagajnaDM::installSheetRules()
{
    db::Table& g = *BlagGlava;
    // Without the registered code list the sheet goes without these lookups, and the calculated
    // fields below then show the code alone or nothing, because str() accepts a missing field.
    if (db::Dataset* kinds = podaci.DataSet(QStringLiteral("GlKnjDok"))) {
        g.addLookup(QStringLiteral("Naziv dokumenta"), db::FieldType::Alpha, 200, kinds, QStringLiteral("Sif dokumenta"),
                    QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        g.addLookup(QStringLiteral("Konto"), db::FieldType::Alpha, 25, kinds, QStringLiteral("Sif dokumenta"),
                    QStringLiteral("Sifra"), QStringLiteral("Konto"));
    }
    g.addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 230).setDisplayLabel(QStringLiteral("Blagajna"));
    g.addCalculated(QStringLiteral("KomNaz Konto"), db::FieldType::Alpha, 230).setDisplayLabel(QStringLiteral("Konto"));
    g.addCalculated(QStringLiteral("Raz"), db::FieldType::Alpha, 4).setDisplayLabel(QStringLiteral("Raz."));
    g.onCalcFields = [this](db::Dataset& ds) {
        const QString sif = str(ds, "Sif dokumenta");
        ds[QStringLiteral("KomNaz")] = sif.isEmpty() ? QString() : sif + QLatin1Char(' ') + str(ds, "Naziv dokumenta");
        const QString konto = str(ds, "Konto");
        QString kontoNaziv;
        if (!konto.isEmpty() && podaci.Godina->isConnected())
            kontoNaziv = podaci.Godina
                             ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Konta WHERE \"Konto\" = :k"),
                                      {{QStringLiteral("k"), konto}})
                             .toString();
        ds[QStringLiteral("KomNaz Konto")] = konto.isEmpty() ? QString() : konto + QLatin1Char(' ') + kontoNaziv;
        // "Ne" while no draft was made, "Tem." for a draft, "Da" once posted.
        QString raz = QStringLiteral("Ne");
        // FinRec points to the draft in temglava, whose RecFin is set once it has been posted. A
        // NULL RecFin, or a draft that isn't found, reads as 0 and shows "Tem.".
        if (!ds[QStringLiteral("FinRec")].isNull()) {
            const qint64 posted = podaci.Godina
                                      ->scalar(QStringLiteral("SELECT \"RecFin\" FROM temglava WHERE \"Record\" = :r"),
                                               {{QStringLiteral("r"), ds[QStringLiteral("FinRec")].value()}})
                                      .toLongLong();
            raz = posted != 0 ? QStringLiteral("Da") : QStringLiteral("Tem.");
        }
        ds[QStringLiteral("Raz")] = raz;
    };
    // Starting values for a sheet whose cash desk isn't chosen yet. Number and dates are replaced
    // when Sif dokumenta is set and the desk already has sheets.
    g.afterInsert = [this](db::Dataset& ds) {
        const int year = ActiveYear().toInt();
        ds[QStringLiteral("Broj dnevnika")].setValue(1);
        ds[QStringLiteral("Od")].setValue(QDate(year, 1, 1));
        ds[QStringLiteral("Do")].setValue(QDate(year, 1, 2));
        ds[QStringLiteral("Vrsta")] = Kind;
    };
    // Choosing the cash desk numbers the sheet within that desk and sets its dates. An entry
    // without a name or without an account is cleared, since items and voucher need the account.
    field(g, "Sif dokumenta", db::FieldType::Alpha, 25).onChange = [this](db::Field& f) {
        db::Dataset& ds = f.dataset();
        const QString sif = f.asString();
        if (sif.isEmpty())
            return;
        if (CashDeskName(sif).isEmpty() || CashAccount(sif).isEmpty()) {
            f.clear();
            return;
        }
        // A sheet being inserted has no Record of its own yet; -1 matches no stored row, so
        // nothing is excluded. For a sheet being edited the exclusion keeps it from counting
        // itself as the newest one.
        const qint64 self = ds.state() == db::DataSetState::Insert ? -1 : ds[QStringLiteral("Record")].asInteger();
        const QString where = QStringLiteral("where T.\"Sif dokumenta\" = :s and T.\"Record\" <> :r");
        const db::Params params{{QStringLiteral("s"), sif}, {QStringLiteral("r"), self}};
        if (ds.state() == db::DataSetState::Insert)
            ds[QStringLiteral("Broj dnevnika")].assignNextKey(where, params);
        else
            ds[QStringLiteral("Broj dnevnika")].setValue(
                TPodaciF::NextKey(static_cast<db::Table&>(ds), QStringLiteral("Broj dnevnika"), where, params));
        // The newest sheet of the cash desk: the new one starts the day after it.
        const QVariant last = podaci.Godina->scalar(
            QStringLiteral("SELECT \"Do\" FROM blagglava WHERE \"Sif dokumenta\" = :s AND \"Record\" <> :r "
                           "ORDER BY \"Broj dnevnika\" DESC, \"Record\" DESC LIMIT 1"),
            params);
        if (!last.isNull()) {
            // If the last sheet ended on 5 March, the new one runs from 6 to 7 March. Do has to be
            // set after Od, because the change of Od moves Do by itself.
            const QDate od = last.toDate().addDays(1);
            ds[QStringLiteral("Od")].setValue(od);
            ds[QStringLiteral("Do")].setValue(od.addDays(1));
        }
    };
    shell::SetNextNumbers(&g, [](db::Dataset& ds) {
        ds[QStringLiteral("Broj dnevnika")].assignNextKey(
            QStringLiteral("where T.\"Sif dokumenta\" = :s"),
            {{QStringLiteral("s"), ds[QStringLiteral("Sif dokumenta")].value()}});
    });
    field(g, "Od", db::FieldType::Date).onChange = [](db::Field& f) {
        db::Field& to = f.dataset()[QStringLiteral("Do")];
        if (!to.isNull())
            to.setValue(to.asDate().addDays(1));
    };
    // Looks at the loaded record and so stops most edits at the start; a sheet booked since it was
    // loaded is caught in beforePost.
    g.beforeEdit = [](db::Dataset& ds) {
        if (!ds[QStringLiteral("FinRec")].isNull()) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
    };
    g.beforePost = [this](db::Dataset& ds) {
        const qint64 rec = ds.state() == db::DataSetState::Insert ? -1 : ds[QStringLiteral("Record")].asInteger();
        // Booked meanwhile (a voucher made on another workstation): no change.
        if (rec > 0 && !podaci.Godina
                            ->scalar(QStringLiteral("SELECT \"FinRec\" FROM blagglava WHERE \"Record\" = :r"),
                                     {{QStringLiteral("r"), rec}})
                            .isNull()) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
        const QDate od = ds[QStringLiteral("Od")].asDate();
        const QDate to = ds[QStringLiteral("Do")].asDate();
        // A missing end date, or one before the start, is replaced by the day after Od instead of
        // being refused.
        if (!to.isValid() || (od.isValid() && od > to)) {
            ds[QStringLiteral("Do")].setValue(od.addDays(1));
            return;
        }
        // The sheet may not be shortened past its items: with the last item on 10 March, an end of
        // 9 March is refused and 10 March is accepted. A new sheet has rec = -1 and finds no
        // items.
        const QVariant lastItem = podaci.Godina->scalar(
            QStringLiteral("SELECT max(\"Datum\") FROM blagstavke WHERE \"RecG\" = :r"), {{QStringLiteral("r"), rec}});
        if (!lastItem.isNull() && to < lastItem.toDate()) {
            ui::interaction().information(u("Neispravan unos krajnjeg datuma blagajne.Unesite ispravan datum"));
            db::abort();
        }
    };
    g.beforeDelete = [this](db::Dataset& ds) {
        const qint64 rec = ds[QStringLiteral("Record")].asInteger();
        // Both the loaded and the stored FinRec must be empty, so a voucher made on another
        // workstation since loading also stops the deletion.
        if (!ds[QStringLiteral("FinRec")].isNull() ||
            !podaci.Godina
                 ->scalar(QStringLiteral("SELECT \"FinRec\" FROM blagglava WHERE \"Record\" = :r"),
                          {{QStringLiteral("r"), rec}})
                 .isNull()) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
        // The cheques are dealt with before the items go, because they are found by the items'
        // Records. The items are then deleted by SQL, which doesn't run their own beforeDelete, so
        // returnCheques must be called here.
        for (const db::Row& item : podaci.Godina->select(
                 QStringLiteral("SELECT \"Record\" FROM blagstavke WHERE \"RecG\" = :r"), {{QStringLiteral("r"), rec}}))
            returnCheques(*podaci.Firma, item.value(0).toLongLong());
        podaci.Godina->exec(QStringLiteral("DELETE FROM blagstavke WHERE \"RecG\" = :r"), {{QStringLiteral("r"), rec}});
        // Kept for afterDelete, when the deleted record can no longer be read.
        m_deletedSifra = str(ds, "Sif dokumenta");
        m_deletedBroj = ds[QStringLiteral("Broj dnevnika")].asInteger();
    };
    g.afterDelete = [this](db::Dataset& ds) {
        // Puts the cursor on the preceding sheet of the same cash desk: after deleting number 7 it
        // looks for number 6. After number 1 there is none to look for.
        if (m_deletedBroj > 1)
            ds.locate(QStringLiteral("Sif dokumenta;Broj dnevnika"),
                      QVariantList{m_deletedSifra, m_deletedBroj - 1});
        m_deletedBroj = 0;
        if (BlagStavke->active())
            BlagStavke->refresh();
    };
}

// Cheques an item handed over return to the cash desk; the item's own cheque
// rows (taken in on a receipt, copies under a payout) go. A copy never counts
// as handed over, and a cheque handed over returns only by the payout of the
// year that handed it over.
void TBlagajnaDM::returnCheques(db::Database& firma, qint64 item) const
{
    const db::Params p{{QStringLiteral("r"), item}, {QStringLiteral("g"), ActiveYear()}};
    // IS NOT 1 also matches a NULL Kopija, as on cheques entered by hand. Copies are left out
    // because their RecBla holds the Record of the original cheque, which could happen to equal
    // this item's Record.
    firma.exec(QStringLiteral("UPDATE blagcek SET \"RecBla\" = NULL, \"GodinaBla\" = NULL WHERE \"RecBla\" = :r "
                              "AND \"GodinaBla\" = :g AND \"Kopija\" IS NOT 1"),
               p);
    // Godina is part of the key since items are numbered anew in each year: item 40 of another
    // year may have cheques under the same RecS.
    firma.exec(QStringLiteral("DELETE FROM blagcek WHERE \"Godina\" = :g AND \"RecS\" = :r"), p);
}

// ------------------------------------------------------------------ items

void TBlagajnaDM::installItemRules()
{
    db::Table& s = *BlagStavke;
    if (db::Dataset* konta = podaci.DataSet(QStringLiteral("Konta"))) {
        s.addLookup(QStringLiteral("Kurs valute"), db::FieldType::Number, 0, konta, QStringLiteral("Sifra konta"),
                    QStringLiteral("Konto"), QStringLiteral("Kurs valute"));
        s.addLookup(QStringLiteral("Naziv konta"), db::FieldType::Alpha, 200, konta, QStringLiteral("Sifra konta"),
                    QStringLiteral("Konto"), QStringLiteral("Naziv"));
    }
    if (db::Dataset* kinds = podaci.DataSet(QStringLiteral("VrPromenaBlag"))) {
        s.addLookup(QStringLiteral("NazivPromene"), db::FieldType::Alpha, 255, kinds, QStringLiteral("SifraPromene"),
                    QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        // The field names count from 0, the code list's columns from 1: Konto0 reads Racun1 and
        // Konto5 reads Racun6. Even slots are debit accounts and odd ones credit accounts, as
        // MakeVoucher uses them.
        for (int i = 0; i < 6; ++i)
            s.addLookup(QStringLiteral("Konto%1").arg(i), db::FieldType::Alpha, 10, kinds, QStringLiteral("SifraPromene"),
                        QStringLiteral("Sifra"), QStringLiteral("Racun%1").arg(i + 1));
        for (const char* m : {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"})
            s.addLookup(QString::fromLatin1(m), db::FieldType::Logical, 0, kinds, QStringLiteral("SifraPromene"),
                        QStringLiteral("Sifra"), QString::fromLatin1(m));
    }
    if (db::Dataset* vrAnal = podaci.DataSet(QStringLiteral("VrAnal")))
        for (int i = 0; i < 6; ++i) {
            // Each slot has its own analytic kind, which gives the table and filter where the code
            // is looked up. analyticName reads both, so these fields must exist before names can
            // be shown.
            const QString kind = QStringLiteral("SifVrstaAnalitike%1").arg(i);
            s.addLookup(QStringLiteral("vranaltabela%1").arg(i), db::FieldType::Alpha, 25, vrAnal, kind,
                        QStringLiteral("Sifra"), QStringLiteral("Tabela"));
            s.addLookup(QStringLiteral("vranalfilter%1").arg(i), db::FieldType::Alpha, 20, vrAnal, kind,
                        QStringLiteral("Sifra"), QStringLiteral("Konstante"));
            s.addLookup(QStringLiteral("NazivVrstaAnalitike%1").arg(i), db::FieldType::Alpha, 255, vrAnal, kind,
                        QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        }
    for (int i = 0; i < 6; ++i)
        s.addCalculated(slotNameField(i), db::FieldType::Alpha, 255);
    s.addCalculated(QStringLiteral("KomNaz konta"), db::FieldType::Alpha, 230).setDisplayLabel(QStringLiteral("Konto"));
    s.addCalculated(QStringLiteral("SkrNaz"), db::FieldType::Alpha, 5).setDisplayLabel(QStringLiteral("Dok."));
    s.addCalculated(QStringLiteral("Din Protv"), db::FieldType::Money);
    // the short name of the account's currency, beside the amount and on the cash order
    s.addCalculated(QStringLiteral("Srk naziv"), db::FieldType::Alpha, 50);
    s.addCalculated(QStringLiteral("A"), db::FieldType::Alpha, 255);
    field(s, "Iznos", db::FieldType::Money).setDisplayFormat(QStringLiteral("#,##0.00"));

    s.onCalcFields = [this](db::Dataset& ds) {
        ds[QStringLiteral("Srk naziv")] = CurrencyShortName(str(ds, "Sifra konta"));
        // The lookups of the six slots are added together or not at all, so the presence of the
        // first one speaks for the rest.
        const bool lookups = ds.findField(QStringLiteral("vranaltabela0")) != nullptr;
        QStringList a;
        for (int i = 0; i < 6; ++i) {
            const QString name = lookups ? analyticName(ds, i) : QString();
            ds[slotNameField(i)] = name;
            const QString kindName =
                lookups ? str(ds, QStringLiteral("NazivVrstaAnalitike%1").arg(i).toLatin1().constData()) : QString();
            // Slot 1 is listed as soon as its kind is set, even with no analytic chosen; the other
            // slots appear only once they have a name.
            const bool include = i == 1 ? !str(ds, "SifVrstaAnalitike1").isEmpty() : !name.isEmpty();
            if (include)
                a << name + QLatin1Char(' ') + kindName;
        }
        ds[QStringLiteral("A")] = a.isEmpty() ? QString() : a.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // The first three letters with a full stop, as a short mark for the list.
        ds[QStringLiteral("SkrNaz")] = str(ds, "Vrsta dokumenta").left(3) + QLatin1Char('.');
        const QString konto = str(ds, "Sifra konta");
        ds[QStringLiteral("KomNaz konta")] =
            konto.isEmpty() ? QString() : konto + QLatin1Char(' ') + str(ds, "Naziv konta");
        // The account's current rate only tells whether the account has one. The conversion uses
        // the Kurs stored with the item, so a later change of the rate leaves old items as they
        // were: Iznos 10 with Kurs 117 gives 1170, and without a rate Iznos is shown unchanged.
        const double rate = ds.findField(QStringLiteral("Kurs valute")) ? ds[QStringLiteral("Kurs valute")].asFloat() : 0;
        const Currency iznos = ds[QStringLiteral("Iznos")].asCurrency();
        ds[QStringLiteral("Din Protv")].setAsCurrency(rate == 0 ? iznos
                                                                : ds[QStringLiteral("Kurs")].asCurrency() * iznos);
    };
    s.afterInsert = [this](db::Dataset& ds) {
        ds[QStringLiteral("Vrsta dokumenta")] = kReceipt;   // numbers the item
        // The sheet's first day, which is certain to pass the date check in beforePost.
        ds[QStringLiteral("Datum")].setValue(BlagGlava->fieldByName(QStringLiteral("Od")).value());
        ds[QStringLiteral("Iznos")].setValue(0);
        ds[QStringLiteral("Sifra konta")] = CashAccount(str(*BlagGlava, "Sif dokumenta"));
        // The item's year goes with it, as cheques are tied to an item by year and Record
        // together.
        ds[QStringLiteral("Godina")] = ActiveYear();
    };
    // Receipts and payouts are numbered separately within a sheet, so changing the document kind
    // gives the item the next number of the other series. The item itself is excluded, by -1 while
    // it has no Record yet.
    const auto number = [](db::Dataset& ds) {
        const QString where =
            QStringLiteral("where T.\"RecG\" = :g and T.\"Vrsta dokumenta\" = :v and T.\"Record\" <> :r");
        const db::Params params{
            {QStringLiteral("g"), ds[QStringLiteral("RecG")].value()},
            {QStringLiteral("v"), ds[QStringLiteral("Vrsta dokumenta")].value()},
            {QStringLiteral("r"), ds.state() == db::DataSetState::Insert ? -1 : ds[QStringLiteral("Record")].asInteger()}};
        if (ds.state() == db::DataSetState::Insert)
            ds[QStringLiteral("Broj")].assignNextKey(where, params);
        else
            ds[QStringLiteral("Broj")].setValue(
                TPodaciF::NextKey(static_cast<db::Table&>(ds), QStringLiteral("Broj"), where, params));
    };
    field(s, "Vrsta dokumenta", db::FieldType::Alpha, 50).onChange = [number](db::Field& f) { number(f.dataset()); };
    // The same numbering is also handed to the shell, so that a rule changed here holds for both
    // ways of numbering.
    shell::SetNextNumbers(&s, number);
    s.beforePost = [this](db::Dataset& ds) {
        // The sheet as stored now: a sheet booked meanwhile takes no item.
        const QList<db::Row> sheet = podaci.Godina->select(
            QStringLiteral("SELECT \"FinRec\", \"Od\", \"Do\" FROM blagglava WHERE \"Record\" = :r"),
            {{QStringLiteral("r"), ds[QStringLiteral("RecG")].value()}});
        if (!sheet.isEmpty() && !sheet.first().value(0).isNull()) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
        const double rate = ds.findField(QStringLiteral("Kurs valute")) ? ds[QStringLiteral("Kurs valute")].asFloat() : 0;
        // An account without a rate gets 1, so the sums that multiply Iznos by Kurs need no
        // special case for domestic accounts.
        ds[QStringLiteral("Kurs")].setValue(rate != 0 ? rate : 1.0);
        const QDate d = ds[QStringLiteral("Datum")].asDate();
        // The stored dates are preferred to those in the window, which may be out of date. When
        // the sheet isn't found in the database, the loaded one serves instead.
        const QDate od = sheet.isEmpty() ? BlagGlava->fieldByName(QStringLiteral("Od")).asDate() : sheet.first().value(1).toDate();
        const QDate to = sheet.isEmpty() ? BlagGlava->fieldByName(QStringLiteral("Do")).asDate() : sheet.first().value(2).toDate();
        // Both ends are allowed: a sheet from 6 to 7 March takes items of either day.
        if (d.isValid() && (d < od || d > to)) {
            shell::ShowNumberedMessage(2059, QStringLiteral("Greska"), 0);
            db::abort();
        }
    };
    // Inside the item's write: its sheet as stored now. Deleted on another
    // workstation it takes no item; booked meanwhile it takes no change.
    s.whileWriting = [this](db::Dataset& ds) {
        // beforePost has already looked at the sheet, but that was before the write began. Only a
        // reading inside the write rules out a change in between.
        const QList<db::Row> sheet = podaci.Godina->select(
            QStringLiteral("SELECT \"FinRec\" FROM blagglava WHERE \"Record\" = :r"),
            {{QStringLiteral("r"), ds[QStringLiteral("RecG")].value()}});
        // A missing sheet stops only a record that is being edited or inserted; an item left
        // without its sheet can still be deleted.
        if (sheet.isEmpty() && ds.isEditing())
            throw db::Refused(u("Dnevnik blagajne je u medjuvremenu obrisan (na drugoj radnoj stanici). Stavka nije upisana."));
        if (!sheet.isEmpty() && !sheet.first().value(0).isNull())
            throw db::Refused(shell::NumberedMessageText(2042));
    };
    s.beforeDelete = [this](db::Dataset& ds) {
        const QList<db::Row> sheet = podaci.Godina->select(
            QStringLiteral("SELECT \"FinRec\" FROM blagglava WHERE \"Record\" = :r"),
            {{QStringLiteral("r"), ds[QStringLiteral("RecG")].value()}});
        if (!sheet.isEmpty() && !sheet.first().value(0).isNull()) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
        // Runs after the check, so a refused deletion leaves the cheques untouched. This writes to
        // the firm's database, which is why DeleteCurrentItem opens a transaction there as well.
        returnCheques(*podaci.Firma, ds[QStringLiteral("Record")].asInteger());
    };
    // returnCheques changes blagcek by SQL, past the datasets, so the open views must be read
    // again to show it.
    s.afterDelete = [this](db::Dataset&) {
        for (db::Dataset* c : {static_cast<db::Dataset*>(Cekuplata), static_cast<db::Dataset*>(Neplacenicek),
                               static_cast<db::Dataset*>(Svicekovi)})
            if (c->active())
                c->refresh();
    };
}

// ------------------------------------------------------------------ cheques

void TBlagajnaDM::installChequeRules()
{
    // The three views share lookups, format and the calculated mark. The rules for entering
    // cheques further down belong to Cekuplata alone.
    for (db::Table* t : {Cekuplata, Neplacenicek, Svicekovi}) {
        if (db::Dataset* banke = podaci.DataSet(QStringLiteral("Banke"))) {
            t->addLookup(QStringLiteral("NazivBanke"), db::FieldType::Alpha, 200, banke, QStringLiteral("Banka"),
                         QStringLiteral("Sifra"), QStringLiteral("Naziv"));
            t->addLookup(QStringLiteral("BrojRacunaBanke"), db::FieldType::Alpha, 50, banke, QStringLiteral("Banka"),
                         QStringLiteral("Sifra"), QStringLiteral("Racun1"));
        }
        t->addCalculated(QStringLiteral("Poslnanapl"), db::FieldType::Alpha, 2).setDisplayLabel(QStringLiteral("Naplaceno"));
        field(*t, "Iznos", db::FieldType::Money).setDisplayFormat(QStringLiteral("#,##0.00"));
        // "Da" means that RecBla is filled. On a cheque taken in it holds the payout that handed
        // it over, on a copy the original's Record, so a copy also shows "Da".
        t->onCalcFields = [](db::Dataset& ds) {
            ds[QStringLiteral("Poslnanapl")] =
                ds[QStringLiteral("RecBla")].isNull() ? QStringLiteral("Ne") : QStringLiteral("Da");
        };
    }
    Cekuplata->afterInsert = [this](db::Dataset& ds) {
        ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
        ds[QStringLiteral("Iznos")].setValue(0);
        // Cekuplata is filtered by this year, so a cheque without it would vanish from the list as
        // soon as it was stored.
        ds[QStringLiteral("Godina")] = ActiveYear();
    };
    // The bank is the one value required here; the message names the missing field by its caption
    // on the form.
    Cekuplata->beforePost = [](db::Dataset& ds) {
        if (ds[QStringLiteral("Banka")].isNull()) {
            shell::ShowNumberedMessage(2015, QStringLiteral("Greska"), 0,
                                       shell::MissingValuesText(ds, {ui::fieldCaption(ds[QStringLiteral("Banka")])}));
            db::abort();
        }
    };
    // A cheque goes in only with its item still stored: the year's file, read
    // inside the cheque's write, stays as read until it commits.
    Cekuplata->whileWriting = [this](db::Dataset& ds) {
        // An existing cheque may be changed without this check, which protects only against
        // attaching a new cheque to a deleted item.
        if (ds.state() != db::DataSetState::Insert || !podaci.Godina->isConnected())
            return;
        // The cheque is written to the firm's database while its item is in the year's. The year
        // is therefore read through the cheque's own connection, so that one transaction covers
        // both the check and the write.
        db::Database* year = ds.database()->readHeldUntilTransactionEnds(podaci.Godina->folder());
        if (year && year->scalar(QStringLiteral("SELECT COUNT(*) FROM blagstavke WHERE \"Record\" = :r"),
                                 {{QStringLiteral("r"), ds[QStringLiteral("RecS")].value()}})
                            .toInt() == 0)
            throw db::Refused(u("Stavka blagajne je u medjuvremenu obrisana (na drugoj radnoj stanici). Cek nije upisan."));
    };
}

// ------------------------------------------------------------------ operations

bool TBlagajnaDM::Store(db::Dataset& ds)
{
    // With no edit pending there is nothing to store, and that counts as success. Callers can call
    // Store before an operation without looking at the state first.
    if (!ds.isEditing())
        return true;
    try {
        // Opened before posting, so that what the events write on the same database is committed
        // with the record or not at all.
        db::Transaction tx(*ds.database());
        if (!shell::SafePost(ds))
            return false;
        tx.commit();
    } catch (const db::Abort&) {
        return false;   // refused by a rule, which said why
    }
    return true;
}

// Tells whether one of the item's cheques has already left through a payout. Copies are excluded
// because their RecBla is always filled and would make each payout with a collected cheque answer
// true.
bool TBlagajnaDM::ReceiptHasHandedOverCheques(qint64 item) const
{
    return podaci.Firma
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"Godina\" = :g AND \"RecS\" = :r "
                                       "AND \"RecBla\" IS NOT NULL AND \"Kopija\" IS NOT 1"),
                        {{QStringLiteral("g"), ActiveYear()}, {QStringLiteral("r"), item}})
               .toLongLong() > 0;
}

bool TBlagajnaDM::DeleteCurrentSheet()
{
    if (!HasSheet())
        return false;
    try {
        // Two transactions, because the delete rules change cheques in the firm's database and
        // items in the year's. When a rule aborts, neither commit is reached, so the cheques
        // aren't returned for a sheet that stays.
        db::Transaction firma(*podaci.Firma);
        db::Transaction godina(*podaci.Godina);
        BlagGlava->deleteRecord();
        firma.commit();
        godina.commit();
    } catch (const db::Abort&) {
        return false;
    }
    refreshAll();
    return true;
}

bool TBlagajnaDM::DeleteCurrentItem()
{
    if (!BlagStavke->active() || BlagStavke->isEmpty())
        return false;
    try {
        // As with a sheet: beforeDelete returns the cheques in the firm's database while the item
        // goes from the year's.
        db::Transaction firma(*podaci.Firma);
        db::Transaction godina(*podaci.Godina);
        BlagStavke->deleteRecord();
        firma.commit();
        godina.commit();
    } catch (const db::Abort&) {
        return false;
    }
    refreshAll();
    return true;
}

void TBlagajnaDM::refreshAll()
{
    // Views that aren't open are skipped. Sheets and items aren't refreshed here.
    for (db::Dataset* c : {static_cast<db::Dataset*>(Cekuplata), static_cast<db::Dataset*>(Neplacenicek),
                           static_cast<db::Dataset*>(Svicekovi)})
        if (c->active())
            c->refresh();
}

Currency TBlagajnaDM::ChequeSum(qint64 item) const
{
    // Sums by the item the rows belong to, copies included: for a receipt these are the cheques
    // taken in, for a payout the copies of those handed over. An item without cheques gives 0.
    return Currency::fromDouble(
        podaci.Firma
            ->scalar(QStringLiteral("SELECT coalesce(money_sum(\"Iznos\"), 0) FROM blagcek WHERE \"Godina\" = :g AND "
                                    "\"RecS\" = :r"),
                     {{QStringLiteral("g"), ActiveYear()}, {QStringLiteral("r"), item}})
            .toDouble());
}

bool TBlagajnaDM::CollectUnpaidCheque()
{
    // Needs a cheque under the cursor of the unpaid list and a stored payout as the current item;
    // a receipt can't hand over cheques.
    if (!Neplacenicek->active() || Neplacenicek->isEmpty() || ItemRecord() == 0 ||
        str(*BlagStavke, "Vrsta dokumenta") != kPayout)
        return false;
    // Records are read from the datasets before the transaction, since the SQL below works on keys
    // and not on the cursor.
    const qint64 payout = ItemRecord();
    const qint64 cheque = Neplacenicek->fieldByName(QStringLiteral("Record")).asInteger();
    const QString year = ActiveYear();
    db::Database& f = *podaci.Firma;
    {
        db::Transaction tx(f);
        // Taken by another workstation meanwhile: nothing is handed over twice.
        const int taken = f.exec(QStringLiteral("UPDATE blagcek SET \"RecBla\" = :p, \"GodinaBla\" = :g "
                                                "WHERE \"Record\" = :c AND \"RecBla\" IS NULL"),
                                 {{QStringLiteral("p"), payout}, {QStringLiteral("g"), year}, {QStringLiteral("c"), cheque}});
        // The copy lets the payout list the cheque under itself while the original stays with its
        // receipt. If payout 40 takes cheque 12, the original gets RecBla 40 and the copy gets
        // RecS 40, RecBla 12 and Kopija 1. returnCheques undoes both by the payout's Record and
        // year.
        if (taken == 1)
            f.exec(QStringLiteral("INSERT INTO blagcek (\"RecS\", \"RecBla\", \"Godina\", \"Datum\", \"Iznos\", \"Banka\", "
                                  "\"SBC\", \"BTR\", \"Lice\", \"BLK\", \"MUP\", \"T\", \"Kopija\") SELECT :p, \"Record\", "
                                  ":g, \"Datum\", \"Iznos\", \"Banka\", \"SBC\", \"BTR\", \"Lice\", \"BLK\", \"MUP\", \"T\", 1 "
                                  "FROM blagcek WHERE \"Record\" = :c"),
                   {{QStringLiteral("p"), payout}, {QStringLiteral("g"), year}, {QStringLiteral("c"), cheque}});
        tx.commit();
    }
    refreshAll();
    return true;
}

Currency TBlagajnaDM::OpeningBalance(const QString& sifDokumenta, const QDate& before) const
{
    // Counts the items of the whole cash desk dated before the given day, whichever sheet they are
    // on. The day itself isn't included, so a sheet's own first day doesn't enter its opening
    // balance. Amounts are converted at the items' own rates, a missing one counting as 1.
    const QList<db::Row> rows = podaci.Godina->select(
        QStringLiteral("SELECT s.\"Vrsta dokumenta\", coalesce(money_sum(s.\"Iznos\" * coalesce(s.\"Kurs\", 1)), 0) "
                       "FROM blagstavke s JOIN blagglava g ON g.\"Record\" = s.\"RecG\" "
                       "WHERE g.\"Sif dokumenta\" = :s AND s.\"Datum\" < :d GROUP BY s.\"Vrsta dokumenta\""),
        {{QStringLiteral("s"), sifDokumenta}, {QStringLiteral("d"), before}});
    Currency balance;
    // Receipts add and payouts subtract: 1000 received and 400 paid out leave 600. A document kind
    // that is neither is ignored, and a cash desk without earlier items starts from 0.
    for (const db::Row& r : rows) {
        const Currency v = Currency::fromDouble(r.value(1).toDouble());
        if (r.value(0).toString() == kReceipt)
            balance += v;
        else if (r.value(0).toString() == kPayout)
            balance -= v;
    }
    return balance;
}

TBlagajnaDM::SheetTotals TBlagajnaDM::CurrentSheetTotals() const
{
    SheetTotals t;
    // A sheet not yet stored has no items to sum, so all totals stay zero.
    if (!HasSheet() || BlagGlava->state() == db::DataSetState::Insert)
        return t;
    t.opening = OpeningBalance(str(*BlagGlava, "Sif dokumenta"), BlagGlava->fieldByName(QStringLiteral("Od")).asDate());
    for (const db::Row& r : podaci.Godina->select(
             QStringLiteral("SELECT \"Vrsta dokumenta\", coalesce(money_sum(\"Iznos\"), 0) FROM blagstavke "
                            "WHERE \"RecG\" = :r GROUP BY \"Vrsta dokumenta\""),
             {{QStringLiteral("r"), SheetRecord()}})) {
        const Currency v = Currency::fromDouble(r.value(1).toDouble());
        if (r.value(0).toString() == kReceipt)
            t.receipts += v;
        else if (r.value(0).toString() == kPayout)
            t.payouts += v;
    }
    return t;
}

void TBlagajnaDM::refreshDrafts()
{
    // The drafts are held by other datasets, which may be missing or closed. The sheets are
    // refreshed as well, so that FinRec and the "Raz" mark show the new voucher.
    for (const char* n : {"TemG", "TemS"})
        if (db::Dataset* ds = podaci.DataSet(QString::fromLatin1(n)); ds && ds->active())
            ds->refresh();
    BlagGlava->refresh();
}

// Reads the stored sheet, sums its items, checks that debit equals credit, builds the draft's
// lines and links the draft to the sheet, in one write of the year. Unbalanced means that nothing
// could be booked, AlreadyMade that the sheet has a voucher or a step was aborted. Other
// exceptions pass on to the caller.
TBlagajnaDM::Voucher TBlagajnaDM::MakeVoucher(const QString& izvor, const QString& podizvor, qint64* draft)
{
    if (!HasSheet())
        return Voucher::Unbalanced;
    db::Database& g = *podaci.Godina;
    const qint64 sheet = SheetRecord();
    qint64 made = 0;
    try {
        // The sheet and its items are read inside the voucher's own write: an item
        // stored meanwhile on another workstation is booked with the others.
        db::Transaction tx(g);
        const QList<db::Row> head = g.select(
            QStringLiteral("SELECT \"FinRec\", \"Sif dokumenta\", \"Broj dnevnika\", \"Do\" FROM blagglava WHERE \"Record\" = :r"),
            {{QStringLiteral("r"), sheet}});
        if (head.isEmpty())
            return Voucher::Unbalanced;
        // The stored FinRec decides, not the one on the screen, so a voucher made elsewhere since
        // the last refresh is noticed here.
        if (!head.first().value(0).isNull())
            return Voucher::AlreadyMade;
        const QString sifDok = head.first().value(1).toString();
        const QString cash = CashAccount(sifDok);
        const double cashRate =
            g.scalar(QStringLiteral("SELECT \"Kurs valute\" FROM Konta WHERE \"Konto\" = :k"), {{QStringLiteral("k"), cash}})
                .toDouble();

        // Every item of the sheet as stored, in the sheet's order.
        struct Item {
            bool receipt;
            Currency iznos, kurs;
            QString konto, opis, kind[6], analytic[6];
            ChangeKind change;
        };
        QList<Item> items;
        const QList<db::Row> rows = g.select(
            QStringLiteral("SELECT \"Vrsta dokumenta\", \"Iznos\", \"Kurs\", \"Sifra konta\", \"Opis stavke\", \"SifraPromene\", "
                           "\"SifVrstaAnalitike0\", \"SifVrstaAnalitike1\", \"SifVrstaAnalitike2\", \"SifVrstaAnalitike3\", "
                           "\"SifVrstaAnalitike4\", \"SifVrstaAnalitike5\", \"SifAnalitika0\", \"SifAnalitika1\", "
                           "\"SifAnalitika2\", \"SifAnalitika3\", \"SifAnalitika4\", \"SifAnalitika5\" FROM blagstavke "
                           "WHERE \"RecG\" = :r ORDER BY \"Record\""),
            {{QStringLiteral("r"), sheet}});
        Currency R, P, D, C;
        bool missingAccount = false;
        for (const db::Row& r : rows) {
            Item it;
            it.receipt = r.value(0).toString() == kReceipt;
            it.iznos = Currency::fromDouble(r.value(1).toDouble());
            // A NULL rate must count as 1; read as a number it would be 0 and the item would drop
            // out of the totals.
            it.kurs = r.value(2).isNull() ? Currency::fromUnits(1) : Currency::fromDouble(r.value(2).toDouble());
            it.konto = r.value(3).toString();
            it.opis = r.value(4).toString();
            it.change = FindChangeKind(r.value(5).toString());
            for (int i = 0; i < 6; ++i) {
                it.kind[i] = r.value(6 + i).toString();
                it.analytic[i] = r.value(12 + i).toString();
            }
            missingAccount = missingAccount || it.konto.isEmpty();
            // The cash side is added up in converted amounts, because items may carry different
            // rates; cashLine divides the total back into the desk's own currency.
            const Currency value = it.iznos * it.kurs;
            if (it.receipt)
                R += value;
            else if (r.value(0).toString() == kPayout)
                P += value;
            // Each filled account of the change kind adds the item's amount once, in slots 0, 2
            // and 4 to the debit and in 1, 3 and 5 to the credit.
            for (int i = 0; i < 6; ++i)
                if (it.change.found && !it.change.konto[i].isEmpty())
                    (i % 2 == 0 ? D : C) += it.iznos;
            items.append(it);
        }
        // The cash account's own side: receipts debit it, payouts credit it. A receipt of 100 at
        // rate 1 whose change kind has just the credit account in slot 1 gives C = 100 and R =
        // 100, so D becomes 100 and the sheet balances.
        D += R;
        C += P;
        // No draft exists at this point, so a sheet that is empty, doesn't balance or has an item
        // without an account is refused with nothing written.
        if (items.isEmpty() || !items.last().change.found || items.last().change.naziv.isEmpty() || C != D ||
            missingAccount)
            return Voucher::Unbalanced;

        QList<ledger::DraftLine> lines;
        // A column name can't be bound as a parameter, so it is put into the text; the callers
        // pass fixed names only. The kind itself is bound.
        const auto table = [&](const QString& kind, const char* column) {
            return podaci.Firma
                ->scalar(QStringLiteral("SELECT \"%1\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste analitika' AND "
                                        "\"Sifra\" = :k")
                             .arg(QString::fromLatin1(column)),
                         {{QStringLiteral("k"), kind}})
                .toString();
        };
        for (const Item& it : items)
            for (int i = 0; i < 6; ++i) {
                // Must match the condition used for the totals above, otherwise the draft would
                // hold other sums than those that were checked.
                if (!it.change.found || it.change.konto[i].isEmpty())
                    continue;
                ledger::DraftLine l;
                l.konto = it.change.konto[i];
                (i % 2 == 0 ? l.dug : l.pot) = it.iznos;
                l.kurs = it.kurs.toDouble();
                l.opis = it.opis;
                l.vrsta = QStringLiteral("Finansijska");
                l.izvor = izvor;
                l.podizvor = podizvor;
                l.podek = it.change.podek[i];
                l.vrstaAnalitike = it.kind[i];
                l.proj = it.analytic[i];
                // A slot without an analytic kind keeps table and filter empty and saves the two
                // queries.
                if (!it.kind[i].isEmpty()) {
                    l.tabela = table(it.kind[i], "Tabela");
                    l.filteri = table(it.kind[i], "Konstante");
                }
                lines.append(l);
            }
        // One line for the whole sheet on the cash account. With a rate of 117 a total of 1170
        // becomes an amount of 10 with kurs 117; an account without a rate keeps the total and
        // gets kurs 1, which also avoids a division by zero.
        const auto cashLine = [&](Currency total, bool debit) {
            ledger::DraftLine l;
            l.konto = cash;
            const Currency rate = Currency::fromDouble(cashRate);
            const Currency amount = rate.isZero() ? total : total / rate;
            (debit ? l.dug : l.pot) = amount;
            l.kurs = rate.isZero() ? 1.0 : cashRate;
            l.opis = QStringLiteral("Promet blagajne");
            l.vrsta = QStringLiteral("Finansijska");
            l.izvor = izvor;
            l.podizvor = podizvor;
            lines.append(l);
        };
        // Up to two lines, payouts on the credit side and receipts on the debit side. They aren't
        // offset against each other, and a side without turnover gets no line.
        if (!P.isZero())
            cashLine(P, false);
        if (!R.isZero())
            cashLine(R, true);

        // Gives the draft's record, which goes into the sheet's FinRec. That link closes the sheet
        // to edits and lets "Raz" find the draft.
        made = ledger::StoreDraft(podaci, kVoucherKind,
                                  QStringLiteral("Knjizenje blagajnickog poslovanja blg. dnev. br") +
                                      head.first().value(2).toString(),
                                  sifDok, head.first().value(3).toDate(), lines);
        // The link is set only on a sheet still without one (another workstation
        // may have made its voucher meanwhile).
        if (g.exec(QStringLiteral("UPDATE blagglava SET \"FinRec\" = :f WHERE \"Record\" = :r AND \"FinRec\" IS NULL"),
                   {{QStringLiteral("f"), made}, {QStringLiteral("r"), sheet}}) != 1)
            db::abort();
        // Called, when set, with draft and link written but not yet committed; an exception thrown
        // from it prevents the commit.
        if (beforeVoucherCommit)
            beforeVoucherCommit();
        tx.commit();
    } catch (const db::Abort&) {
        refreshDrafts();
        return Voucher::AlreadyMade;
    } catch (...) {
        // The views are brought up to date for an unexpected error too, then the same exception
        // goes on to the caller.
        refreshDrafts();
        throw;
    }
    refreshDrafts();
    // Filled in only on success, after the commit; callers that don't need the draft's record pass
    // null.
    if (draft)
        *draft = made;
    return Voucher::Made;
}

} // namespace payments
