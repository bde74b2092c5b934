// The values the goods reports read from the report views DM, DD and DS.
#include "commerce/GoodsData.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {

// Adds calculated and looked-up fields to the report views and fills them by extending the
// calculation handlers those views already have. Warehouse and line rows are worked out from their
// own fields alone. A document row also runs two queries each time it is calculated: one for the
// partner's town, one for the totals of its lines. The turnover fields are then chosen from the
// kind and direction of the document.
QString u(const char* t) { return QString::fromUtf8(t); }

// The handler in place is copied into the new one before being replaced, so it runs first and the
// added code can build on the values it set.
void chain(db::Dataset::Event& event, db::Dataset::Event more)
{
    event = [before = event, more](db::Dataset& ds) {
        if (before)
            before(ds);
        more(ds);
    };
}

} // namespace

void TGoodsDM::installReportFields()
{
    // Warehouses: the name, and the place in brackets when it is set.
    chain(DM->onCalcFields, [](db::Dataset& d) {
        const QString place = d[u("Mesto")].asString();
        d[u("KomNaz")].setValue(d[u("Naziv")].asString() + (place.isEmpty() ? QString() : u(" (") + place + u(")")));
    });
    // Documents: marked when reversed; the partner's post code and town; the
    // lines' purchase and selling values and the turnover in and out.
    DD->addCalculated(u("Kon KomNaz"), db::FieldType::Alpha, 120);
    for (const char* n : {"UkuNab", "UkuProd", "UkuRaz", "novul", "novil"})
        DD->addCalculated(u(n), db::FieldType::Money);
    // Added only when the view has no such field yet.
    if (!DD->findField(u("Kon Adresa")))
        DD->addLookup(u("Kon Adresa"), db::FieldType::Alpha, 150, m_podaci.ImeFirme, u("Sifra partnera"), u("Sifra"),
                      u("Kon Adresa"));
    TPodaciF* p = &m_podaci;
    chain(DD->onCalcFields, [p](db::Dataset& d) {
        // Anything other than "Ne" gets the mark, an empty value included.
        if (d[u("Stornirano")].asString() != u("Ne"))
            d[u("KomNaz")].setValue(d[u("KomNaz")].asString() + u(" (STORNIRANO!)"));
        const QList<db::Row> town = p->Stalni->select(
            u("SELECT \"Kon PTT broj\", \"Kon Grad\" FROM ImenikFirme WHERE \"Sifra\" = :s LIMIT 1"),
            {{u("s"), d[u("Sifra partnera")].value()}});
        d[u("Kon KomNaz")].setValue(town.isEmpty() ? QString()
                                                   : town.first().at(0).toString() + QLatin1Char(' ') +
                                                         town.first().at(1).toString());
        // An aggregate without GROUP BY gives one row even for a document without lines, so
        // first() has a row to take; a null sum reads as 0.
        const db::Row sums = p->Godina
                                 ->select(u("SELECT money_sum(\"Kolicina\" * \"Nabavna cena\"), "
                                            "money_sum(\"Kolicina\" * \"Prodajna cena\") FROM MatRobStavke "
                                            "WHERE \"RecGla\" = :r"),
                                          {{u("r"), d[u("Record")].value()}})
                                 .first();
        const double nab = sums.at(0).toDouble(), prod = sums.at(1).toDouble();
        d[u("UkuNab")].setValue(nab);
        d[u("UkuProd")].setValue(prod);
        d[u("UkuRaz")].setValue(prod - nab);
        const QString kind = d[u("Vrsta dokumenta")].asString();
        if (d[u("Vrsta promene")].asString() == u("Ulaz")) {
            // A price levelling brings in only the difference: with nab 1000 and prod 1200 it
            // shows 200, another receipt 1200.
            d[u("novul")].setValue(kind == u("Nalog za nivelaciju") ? prod - nab : prod);
            d[u("novil")].clear();
        } else if (kind == u("Medjumagacinski nalog") || kind == u("Povratnica dobavljacu")) {
            // Transfer orders and returns to suppliers count as negative input, not as output:
            // prod 1200 gives novul -1200 and an empty novil.
            d[u("novul")].setValue(-prod);
            d[u("novil")].clear();
        } else {
            d[u("novul")].clear();
            d[u("novil")].setValue(prod);
        }
    });
    // Lines: their purchase and selling values and the difference.
    for (const char* n : {"IznosNab", "IznosProd", "IznosRaz"})
        DS->addCalculated(u(n), db::FieldType::Money);
    chain(DS->onCalcFields, [](db::Dataset& d) {
        const double q = d[u("Kolicina")].asFloat();
        const double nab = q * d[u("Nabavna cena")].asFloat(), prod = q * d[u("Prodajna cena")].asFloat();
        d[u("IznosNab")].setValue(nab);
        d[u("IznosProd")].setValue(prod);
        d[u("IznosRaz")].setValue(prod - nab);
    });
}

} // namespace commerce
