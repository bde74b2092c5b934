// Rules of the lists behind the analytics of journal lines: the kinds of
// analytics (VrAnal), the other analytics (Proj) and the posting schemes
// (VrsteKnji with their lines knj).
#include "ledger/FinDM.h"
#include "ledger/DatasetEvents.h"
#include "ledger/RowValues.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// Sifra + " " + Naziv into the calculated field `name` of a code list.
void codeAndName(db::Dataset& list, const char* name, const char* label)
{
    const QString n = QString::fromLatin1(name);
    if (list.findField(n))
        return;
    list.addCalculated(n, db::FieldType::Alpha, 200).setDisplayLabel(QString::fromUtf8(label));
    chain(list.onCalcFields, [n](db::Dataset& ds) { ds[n] = str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv"); });
}

} // namespace

void TFinDM::installAnalyticsRules()
{
    // Kinds of analytics: numbered within their list and coded by the code-list
    // rules of the central module; here their combined name.
    db::Dataset* vrAnal = podaci.DataSet(QStringLiteral("VrAnal"));
    if (vrAnal)
        codeAndName(*vrAnal, "KomNaz", "Vrsta analitike");

    // Projects: the kind they belong to must exist; a kind that does not is
    // cleared without a message. Its name is read by key, so a search left on
    // the kinds list does not hide it.
    Proj->addCalculated(QStringLiteral("Naziv analitike"), db::FieldType::Alpha, 200);
    chain(Proj->onCalcFields, [this, vrAnal](db::Dataset& ds) {
        const QString kind = str(ds, "Sif zapos.");
        ds[QStringLiteral("Naziv analitike")] = kind.isEmpty() ? QString() : codeListName(vrAnal, kind);
    });
    db::Field* kindField = Proj->findField(QStringLiteral("Sif zapos."));
    if (!kindField)
        kindField = &Proj->addField(QStringLiteral("Sif zapos."), db::FieldType::Alpha, 25);
    kindField->onChange = [this, vrAnal](db::Field& f) {
        const QString kind = f.asString();
        if (!kind.isEmpty() && codeListName(vrAnal, kind).isEmpty())
            f.clear();
    };

    // Posting schemes: the permanent list "Vrste knjizenja" and its lines.
    db::Dataset* vrsteKnji = podaci.DataSet(QStringLiteral("VrsteKnji"));
    if (!vrsteKnji)
        return;
    codeAndName(*vrsteKnji, "komNaz", "Vrste knjiženja");

    VrsteKnjiS = new db::DataSource(vrsteKnji, this);
    knj = new db::Table(podaci.Stalni, QStringLiteral("knjizenja"), this);
    knj->setObjectName(QStringLiteral("knj"));
    knj->setFilterOptions(db::FilterOption::CaseInsensitive);
    knj->setIndexName(QStringLiteral("VK"));
    knj->setMasterSource(VrsteKnjiS);
    knj->setMasterFields(QStringLiteral("Sifra"));
    knj->addCalculated(QStringLiteral("dug"), db::FieldType::Alpha, 10);
    knj->addCalculated(QStringLiteral("potrazivanje"), db::FieldType::Alpha, 10);
    knj->addCalculated(QStringLiteral("Naziv konta"), db::FieldType::Alpha, 200);
    knj->onCalcFields = [this](db::Dataset& ds) {
        const QString stavka = str(ds, "Stavka");
        const QString konto = str(ds, "Konto");
        ds[QStringLiteral("dug")] = stavka == QLatin1String("dug") ? konto : QString();
        ds[QStringLiteral("potrazivanje")] = stavka == QLatin1String("potr") ? konto : QString();
        const std::optional<Account> a = account(konto);
        ds[QStringLiteral("Naziv konta")] = a ? a->naziv : QString();
    };
    knj->afterInsert = [this, vrsteKnji](db::Dataset& ds) {
        ds[QStringLiteral("Stavka")] = QStringLiteral("dug");
        const QString vrstaFirme =
            podaci.Stalni->isConnected()
                ? podaci.Stalni
                      ->scalar(QStringLiteral("SELECT \"Vrsta firme\" FROM Firme WHERE \"Broj\" = :b"),
                               {{QStringLiteral("b"), podaci.Option(QStringLiteral("Tren akt fir br"))}})
                      .toString()
                : QString();
        ds[QStringLiteral("Vrsta")] =
            vrstaFirme == QLatin1String("Budzetska organizacija") ? QStringLiteral("budzet") : QStringLiteral("privreda");
        // The next number among the lines of the same scheme, taken again when
        // the line is stored.
        const QVariant scheme = vrsteKnji->active() && !vrsteKnji->isEmpty()
                                    ? vrsteKnji->fieldByName(QStringLiteral("Sifra")).value()
                                    : ds[QStringLiteral("Sif vrste knji")].value();
        ds[QStringLiteral("Broj")].assignNextKey(QStringLiteral("where \"Sif vrste knji\" IS :s AND \"Record\" IS NOT :r"),
                                                 {{QStringLiteral("s"), scheme},
                                                  {QStringLiteral("r"), ds[QStringLiteral("Record")].value()}});
    };
    podaci.RegisterDataset(QStringLiteral("knj"), knj);
}

} // namespace ledger
