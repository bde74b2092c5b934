#include "ledger/LedgerSubsystem.h"

#include "ledger/OtvaranjeGodineF.h"
#include "platform/db/Schema.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace ledger {

void LedgerSubsystem::declareTables()
{
    using db::TableDef;
    db::registerTable(db::DatabaseKind::Godina,
                      TableDef::named(QStringLiteral("Konta"))
                          .alpha(QStringLiteral("Konto"), 10, true)
                          .alpha(QStringLiteral("Naziv"), 200, true)
                          .alpha(QStringLiteral("Tip konta"), 20, true)
                          .logical(QStringLiteral("Prihod"))
                          .logical(QStringLiteral("Rashod"))
                          .logical(QStringLiteral("Devizni konto"))
                          .alpha(QStringLiteral("Sifra valute"), 20)
                          .number(QStringLiteral("Kurs valute"))
                          .date(QStringLiteral("Datum kursa value"))
                          .money(QStringLiteral("DugPocetno"))
                          .money(QStringLiteral("PotrazivanjePocetno"))
                          .logical(QStringLiteral("EvidentiranjePrometa"))
                          .primaryKey({QStringLiteral("Konto")}));
    db::registerTable(db::DatabaseKind::Godina,
                      TableDef::named(QStringLiteral("finglava"))
                          .autoInc()
                          .date(QStringLiteral("Datum"))
                          .integer(QStringLiteral("Broj knjizenja"))
                          .integer(QStringLiteral("Broj"))
                          .alpha(QStringLiteral("Sifra dokumenta"), 25)
                          .integer(QStringLiteral("Pocetno_stanje")));
    db::registerTable(db::DatabaseKind::Godina,
                      TableDef::named(QStringLiteral("finstavke"))
                          .autoInc()
                          .integer(QStringLiteral("RecGla"))
                          .alpha(QStringLiteral("Sifra konta"), 10)
                          .money(QStringLiteral("Dug"))
                          .money(QStringLiteral("Potrazivanje"))
                          .alpha(QStringLiteral("Opis"), 250)
                          .alpha(QStringLiteral("Vrsta stavke"), 25)
                          .alpha(QStringLiteral("Sifra partnera"), 25)
                          .alpha(QStringLiteral("SifProj"), 25)
                          .alpha(QStringLiteral("SifVrstaAnalitike"), 30)
                          .alpha(QStringLiteral("Tabela"), 25)
                          .alpha(QStringLiteral("Filteri"), 25)
                          .alpha(QStringLiteral("VezniDokument"), 50)
                          .alpha(QStringLiteral("Sifra_izvora_finan"), 25)
                          .alpha(QStringLiteral("Sifra_podizvora_finan"), 25)
                          .alpha(QStringLiteral("Sifra_podekonomske_klas"), 25)
                          .index(QStringLiteral("Konto"), {QStringLiteral("Sifra konta")})
                          .index(QStringLiteral("RecGla"), {QStringLiteral("RecGla")}));
    db::registerTable(db::DatabaseKind::Firma,
                      TableDef::named(QStringLiteral("proj"))
                          .autoInc()
                          .integer(QStringLiteral("Sifra Gla"))
                          .alpha(QStringLiteral("Sifra Suf"), 5)
                          .alpha(QStringLiteral("Sifra"), 25)
                          .alpha(QStringLiteral("Naziv projekta"), 200, true)
                          .alpha(QStringLiteral("Sif zapos."), 25)
                          .memo(QStringLiteral("Opis projekta"))
                          .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")}));
}

TKontaDM::TKontaDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("KontaDM"));
    Konta = new db::Table(podaci.Godina, QStringLiteral("Konta"), this);
    Konta->setObjectName(QStringLiteral("Konta"));
    Konta->setFilterOptions(db::FilterOption::CaseInsensitive);
    Konta->afterInsert = [](db::Dataset& ds) {
        ds[QStringLiteral("Tip konta")].setValue(QStringLiteral("analiticki"));
        for (const char* f : {"Prihod", "Rashod", "Devizni konto", "EvidentiranjePrometa"})
            ds[QString::fromLatin1(f)].setAsBoolean(false);
    };
    Konta->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Konta"));
    Konta->addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 200);
    Konta->onCalcFields = [](db::Dataset& ds) {
        const QString konto = ds[QStringLiteral("Konto")].asString();
        const bool sint = ds[QStringLiteral("Tip konta")].asString() == QLatin1String("sinteticki");
        const QString naziv = ds[QStringLiteral("Naziv")].asString();
        const QString indent(2 * std::max<qsizetype>(konto.size() - 1, 0), QLatin1Char(' '));
        ds[QStringLiteral("KomNaz")].setValue(indent + konto + QLatin1Char(' ') + (sint ? naziv.toUpper() : naziv));
        ds[QStringLiteral("KomNaz1")].setValue(konto + QLatin1Char(' ') + naziv);
    };
    podaci.RegisterDataset(QStringLiteral("Konta"), Konta);

    Proj = new db::Table(podaci.Firma, QStringLiteral("proj"), this);
    Proj->setObjectName(QStringLiteral("Proj"));
    Proj->setFilterOptions(db::FilterOption::CaseInsensitive);
    shell::InstallCodeParts(*Proj);
    Proj->afterInsert = [this](db::Dataset&) { shell::AssignNextCode(*Proj); };
    shell::InstallNextCode(*Proj);
    Proj->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 250);
    Proj->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(ds[QStringLiteral("Sifra")].asString() + QLatin1Char(' ') +
                                             ds[QStringLiteral("Naziv projekta")].asString());
    };
    podaci.RegisterDataset(QStringLiteral("Proj"), Proj);
}

TKontaDM::~TKontaDM()
{
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("Konta"), nullptr);
        p->RegisterDataset(QStringLiteral("Proj"), nullptr);
    }
}

std::vector<std::unique_ptr<QObject>> LedgerSubsystem::createDataModules(TPodaciF& podaci)
{
    // The year dialog of the firm-and-year window.
    shell::AskNewYear = &ledger::AskNewYear;
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TKontaDM>(podaci));
    return modules;
}

} // namespace ledger
