/*
 * Builds the contracts' section of the yearly PPP form from the data set PPPUgovori, as rows, a
 * workbook and the bytes of a text file. PppContractRows is the single source of the persons for
 * both outputs, and neither filters its rows further. The workbook reuses the block drawing and
 * the first row of the permanent staff's return, so a change there shows here as well. The total
 * in the text file's header does not come from these rows but from a query of its own.
 */
#include "returns/PppContracts.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppAnnual.h"
#include "shell/PodaciF.h"

namespace returns {

using core::Currency;
using payroll_reports::Residents;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

QVariant residentsValue(Residents r)
{
    // The choice becomes the parameter rez of the data set: 1 for residents, 0 for the others, and
    // a null value when both are wanted.
    switch (r) {
    case Residents::Residents: return 1;
    case Residents::NonResidents: return 0;
    case Residents::All: break;
    }
    return {};
}

qint64 whole(const Currency& c) { return core::RoundTo(c, 0).raw() / Currency::Scale; }

} // namespace

QList<PppContractRow> PppContractRows(TPodaciF& podaci, int year, Residents residents)
{
    QList<PppContractRow> out;
    auto* q = qobject_cast<db::Query*>(podaci.DataSet(QStringLiteral("PPPUgovori")));
    // Without a query of that name the list is empty: the workbook then has no person's block and
    // the text file only its header line.
    if (!q)
        return out;
    // The data set is shared through TPodaciF and may still be open from another use, so it is
    // closed before the new parameters are set and again after reading.
    q->close();
    q->setParam(QStringLiteral("DatumDo"), QDate(year, 12, 31));
    q->setParam(QStringLiteral("rez"), residentsValue(residents));
    q->open();
    const auto text = [q](const char* f) { return QString(q->fieldByName(QString::fromUtf8(f)).asString()); };
    const auto money = [q](const char* f) { return q->fieldByName(QString::fromUtf8(f)).asCurrency(); };
    // The values are placed by position, so their order must follow the members of PppContractRow:
    // surname before name, and sumPFZ last as the health contribution.
    for (q->first(); !q->eof(); q->next())
        out.append({text("prezime"), text("ime"), text("JMBG"), text("Kucna adresa"), text("Opstina"), money("sumOP"),
                    money("sumPD"), money("sumPIO"), money("sumPFZ")});
    q->close();
    return out;
}

Currency PppContractsTotal(TPodaciF& podaci, int year)
{
    // The residents' choice plays no part here. The join needs both the number and the kind of
    // contract, as the number alone is not used as the key. A header without a payment date fails
    // the comparison and is not counted, and coalesce turns a year without lines into 0.
    return Currency::fromDouble(
        podaci.Godina
            ->scalar(QStringLiteral("select coalesce(money_sum(s.\"Oporezivi prihod\"), 0) from ugovoriStavke s "
                                    "join ugovoriGl g on g.\"Broj obracuna\" = s.\"Broj obracuna\" and "
                                    "g.\"VrstaUgovora\" = s.\"VrstaUgovora\" where g.\"Datum isplate\" <= :d"),
                     {{QStringLiteral("d"), QDate(year, 12, 31)}})
            .toDouble());
}

QString PppContractsTemplateMissing(const QString& templates)
{
    const QString path = core::joinPath(templates, QString::fromLatin1(kPppContractsTemplate));
    if (QFileInfo(core::resolvePath(path)).isFile())
        return {};
    return u("Nije pronađen obrazac PPP za ugovore \"%1\". Ništa nije popunjeno.").arg(QDir::toNativeSeparators(path));
}

QString ExportPppContractsWorkbook(TPodaciF& podaci, int year, Residents residents, const QString& templates,
                                   const QString& folder)
{
    if (const QString missing = PppContractsTemplateMissing(templates); !missing.isEmpty())
        throw workbook::Error(missing);
    const QList<PppContractRow> rows = PppContractRows(podaci, year, residents);
    workbook::Workbook wb = workbook::Workbook::openTemplate(
        core::resolvePath(core::joinPath(templates, QString::fromLatin1(kPppContractsTemplate))));
    workbook::Sheet& s = wb.sheet(1);
    int r = kPppFirstRow, k = 1;
    // Each row gets a block, also one whose amounts are zero, so the numbers run without gaps and
    // the last block is followed directly by the closing edge.
    for (const PppContractRow& p : rows) {
        // the unemployment contribution's group stays empty
        FillPppBlock(s, r, k++, {p.name + u' ' + p.surname, p.address, p.municipality, p.jmbg,
                                 {whole(p.taxable), whole(p.tax), whole(p.pio), whole(p.health), std::nullopt}});
        r += 4;
    }
    ClosePppBlocks(s, r);
    if (!QDir().mkpath(folder))
        throw workbook::Error(u("Fascikla \"%1\" ne može da se napravi.").arg(QDir::toNativeSeparators(folder)));
    return workbook::saveForUser(wb, folder, QString::fromLatin1(kPppContractsTemplate)).path;
}

QByteArray PppContractsCsv(TPodaciF& podaci, int year, Residents residents)
{
    const QList<PppContractRow> rows = PppContractRows(podaci, year, residents);
    // The number of lines is the persons plus this header: two persons give 3. The total is
    // rounded once, after summing, so it need not equal the sum of the rounded lines: 10.40 and
    // 10.40 are written as 10 and 10, but total 21.
    QStringList lines{QStringList{PppFirmText(podaci, "PIB"), QString(), PppFirmText(podaci, "Maticni broj"),
                                  QString::number(year), QString::number(rows.size() + 1),
                                  QString::number(whole(PppContractsTotal(podaci, year)))}
                          .join(u';')};
    for (const PppContractRow& p : rows)
        lines << QStringList{p.jmbg,
                             p.name,
                             p.surname,
                             QString::number(whole(p.taxable)),
                             QString::number(whole(p.tax)),
                             QString::number(whole(p.pio)),
                             QString::number(whole(p.health)),
                             QStringLiteral("0")}
                     .join(u';');
    QByteArray out;
    for (const QString& l : lines)
        out += core::toCp1250(l) + "\r\n";
    return out;
}

} // namespace returns
