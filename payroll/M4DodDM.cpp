/*
 * Provides a table over ObraunStal limited to the rows whose month is -1, registers it with the
 * main data module and takes it out again on destruction. A new row receives that month, the
 * active year, a starting rate and zero amounts, and two calculated columns apply the rate to the
 * amounts.
 */
#include "payroll/PayrollSubsystem.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

// The data module is declared beside the subsystem, so its code lives in the
// rules library with the declaration's meta-object, not in the windows one.
namespace payroll {

TM4DodDM::TM4DodDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("M4DodDM"));
    tabM4Dod = new db::Table(podaci.Firma, QStringLiteral("ObraunStal"), this);
    tabM4Dod->setObjectName(QStringLiteral("tabM4Dod"));
    // The value -1 cannot be a calendar month, which keeps these rows apart from the payroll rows
    // of the same table. The insert handler writes the same -1, so a new row stays inside the
    // filter.
    tabM4Dod->setFilter(QStringLiteral("[Mesec]=-1"));
    tabM4Dod->setFiltered(true);
    TPodaciF* p = &podaci;
    tabM4Dod->afterInsert = [p](db::Dataset& ds) {
        // The rate is taken over from the row with the highest "Record"; without a connection,
        // without rows or with a stored 0 it becomes 11.
        double rate = 0;
        if (p->Firma->isConnected())
            rate = p->Firma
                       ->scalar(QStringLiteral("select \"dblPIOKonst\" from ObraunStal order by \"Record\" desc limit 1"))
                       .toDouble();
        ds[QStringLiteral("dblPIOKonst")].setAsFloat(rate == 0 ? 11 : rate);
        ds[QStringLiteral("Mesec")].setAsInteger(-1);
        ds[QStringLiteral("Godina")].setValue(p->Option(QStringLiteral("Tren akt god")));
        for (const char* f : {"Osn", "19", "18a"})
            ds[QString::fromLatin1(f)].setAsFloat(0);
    };
    if (db::Dataset* stal = podaci.DataSet(QStringLiteral("ZaposleniStal")))
        tabM4Dod->addLookup(QStringLiteral("strZaposleni_Naziv"), db::FieldType::Alpha, 200, stal,
                            QStringLiteral("Sif zaposlenog"), QStringLiteral("Sifra"), QStringLiteral("KomNaz1"));
    tabM4Dod->addCalculated(QStringLiteral("curDopr"), db::FieldType::Money);
    tabM4Dod->addCalculated(QStringLiteral("curDoprNakn"), db::FieldType::Money);
    tabM4Dod->onCalcFields = [](db::Dataset& ds) {
        // The rate is a percentage: 11 with an "Osn" of 1000 gives 110.
        const double r = ds[QStringLiteral("dblPIOKonst")].asFloat() / 100;
        ds[QStringLiteral("curDopr")].setAsFloat(r * ds[QStringLiteral("Osn")].asFloat());
        ds[QStringLiteral("curDoprNakn")].setAsFloat(r * ds[QStringLiteral("19")].asFloat());
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.tabM4Dod"), tabM4Dod);
}

TM4DodDM::~TM4DodDM()
{
    // The name must not go on leading to a destroyed table. The main module may already be gone,
    // hence the test.
    if (TPodaciF* p = PodaciF())
        p->RegisterDataset(QStringLiteral("TdmDorvDataModule.tabM4Dod"), nullptr);
}

} // namespace payroll
