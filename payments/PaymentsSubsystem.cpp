/*
 * Declares the cheque table of the firm and the item table of the year, and builds the data module
 * whose datasets read them. The module registers its datasets with TPodaciF by name and takes the
 * names out again when it is destroyed. The list of datasets to open uses these names too, so a
 * renamed dataset has to change in all three places.
 */
#include "payments/PaymentsSubsystem.h"

#include "platform/db/Schema.h"
#include "shell/PodaciF.h"

namespace payments {

void PaymentsSubsystem::declareTables()
{
    RegisterCashDeskLinkTables();
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("blagcek"))
                          .autoInc()
                          .date(QStringLiteral("Datum"))
                          .money(QStringLiteral("Iznos"))
                          .alpha(QStringLiteral("Banka"), 25)
                          .alpha(QStringLiteral("Lice"), 100)
                          .alpha(QStringLiteral("SBC"), 50)
                          .alpha(QStringLiteral("BTR"), 50)
                          .alpha(QStringLiteral("BLK"), 50)
                          .alpha(QStringLiteral("MUP"), 100)
                          .alpha(QStringLiteral("T"), 50)
                          .integer(QStringLiteral("RecBla"))
                          .integer(QStringLiteral("RecS"))
                          .alpha(QStringLiteral("Poslnanapl"), 2)
                          .alpha(QStringLiteral("godina"), 4));
    db::TableDef s = db::TableDef::named(QStringLiteral("blagstavke"));
    s.autoInc().integer(QStringLiteral("RecGla")).alpha(QStringLiteral("Sifra vrste promene"), 25).money(
        QStringLiteral("Iznos"));
    // Six numbered pairs, 0 to 5. The lookups in TBlagajnaDM build the same column names with
    // their own loop, so both counts must change together.
    for (int i = 0; i < 6; ++i) {
        s.alpha(QStringLiteral("SifVrstaAnalitike%1").arg(i), 30);
        s.alpha(QStringLiteral("SifAnalitika%1").arg(i), 25);
    }
    for (const char* m : {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"})
        s.logical(QString::fromLatin1(m));
    db::registerTable(db::DatabaseKind::Godina, s);
}

TBlagajnaDM::TBlagajnaDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("BlagajnaDM"));
    // Each table is a child of this module, which deletes it; podaci is handed a plain pointer
    // under the name, and the destructor has to clear it.
    const auto make = [&](db::Database* db, const QString& table, const QString& name) {
        auto* t = new db::Table(db, table, this);
        t->setObjectName(name);
        podaci.RegisterDataset(name, t);
        return t;
    };
    // This dataset and the next are separate objects over the same blagcek table.
    Cekuplata = make(podaci.Firma, QStringLiteral("blagcek"), QStringLiteral("Cekuplata"));
    Svicekovi = make(podaci.Firma, QStringLiteral("blagcek"), QStringLiteral("Svicekovi"));
    // Its name lookups are added only if VrAnal is already registered when this constructor runs.
    // Otherwise the dataset works without the NazivVrstaAnalitike columns, so whatever registers
    // VrAnal must be built earlier.
    BlagStavke = make(podaci.Godina, QStringLiteral("blagstavke"), QStringLiteral("BlagStavke"));
    // The kinds' names of the six analytic rows.
    if (db::Dataset* vrAnal = podaci.DataSet(QStringLiteral("VrAnal")))
        for (int i = 0; i < 6; ++i)
            BlagStavke->addLookup(QStringLiteral("NazivVrstaAnalitike%1").arg(i), db::FieldType::Alpha, 255, vrAnal,
                                  QStringLiteral("SifVrstaAnalitike%1").arg(i), QStringLiteral("Sifra"),
                                  QStringLiteral("Naziv"));
}

TBlagajnaDM::~TBlagajnaDM()
{
    // The tables are deleted by the QObject base after this body, so the names are cleared here,
    // before the registered pointers would dangle. With no TPodaciF left there is nothing to
    // clear.
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"Cekuplata", "Svicekovi", "BlagStavke"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

std::vector<std::unique_ptr<QObject>> PaymentsSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    // The constructor registers the datasets at once, so they can be found by name before the
    // caller receives the module.
    modules.push_back(std::make_unique<TBlagajnaDM>(podaci));
    return modules;
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> PaymentsSubsystem::datasets() const
{
    return {{QStringLiteral("BlagStavke"), 1240},
            {QStringLiteral("Svicekovi"), 1370},
            {QStringLiteral("Cekuplata"), 1390}};
}

} // namespace payments
