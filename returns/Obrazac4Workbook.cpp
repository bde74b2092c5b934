/*
 * Lays out the form 4 work table in a copy of the template. The three layouts have a query each,
 * but all return the same ten columns, so one filling loop serves them. The rows are read either
 * inside the write that fills the table, by FillObrazac4AndRead, or afterwards by the shorter
 * export overload, which passes them to the one taking rows. A change to the columns of one query
 * has to be made in the other queries and in that loop.
 */
#include "returns/Obrazac4Workbook.h"

#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "payroll/PayrollDM.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

// The query of each layout: B..H texts, I the amount, J, K texts.
QString layoutSql(Obrazac4Layout layout, const QString& table)
{
    const QString keys = QStringLiteral("\"StrJBKJS\", \"StrFK\", \"StrIdentifikacija\", \"StrIme\", \"StrPrezime\", \"StrIF\", "
                                        "\"StrOP\"");
    // the months break the ties of one person and code
    const QString order = QStringLiteral(" order by \"StrIme\", \"StrPrezime\", \"StrOP\", \"StrGodObr\", \"StrMesecObr\"");
    switch (layout) {
    case Obrazac4Layout::PerPerson:
        // Month and year are grouped too, so one person and code can give several rows: 100 and 50
        // for month 01 and 70 for month 02 come out as 150 and 70.
        return QStringLiteral("select %1, money_sum(\"DblIznos\"), \"StrMesecObr\", \"StrGodObr\" from %2 "
                              "group by %1, \"StrMesecObr\", \"StrGodObr\"")
                   .arg(keys, table) + order;
    case Obrazac4Layout::Detail:
        return QStringLiteral("select %1, \"DblIznos\", \"StrMesecObr\", \"StrGodObr\" from %2").arg(keys, table) + order +
               QStringLiteral(", rowid");
    case Obrazac4Layout::Recap:
        break;
    }
    // The empty texts hold the places of the person's columns, so the code stays at index 6 and
    // the sum at index 7 as in the other layouts.
    return QStringLiteral("select '', '', '', '', '', '', \"StrOP\", money_sum(\"DblIznos\"), '', '' from %1 "
                          "group by \"StrOP\" order by \"StrOP\"").arg(table);
}

} // namespace

PppPdPlaces DefaultObrazac4Places()
{
    return {workbook::templatesFolder(), core::joinPath(core::programFolder(), QStringLiteral("Obrazac4"))};
}

QString Obrazac4TemplateMissing(const PppPdPlaces& places) { return ReturnTemplateMissing(places, kObrazac4Template, "4"); }

QList<QVariantList> ReadObrazac4(db::Database& db, const QString& table, Obrazac4Layout layout)
{
    return db.select(layoutSql(layout, table));
}

QList<QVariantList> FillObrazac4AndRead(TPodaciF& podaci, Obrazac4Layout layout, const std::function<void()>& fill)
{
    QList<QVariantList> rows;
    FillThenRead(podaci, fill, [&](db::Database& firma) {
        // The read goes over the firm's connection, where the year's table needs its qualified
        // name; the export below uses the year's own connection and the bare name.
        rows = ReadObrazac4(firma, payroll::YearAttached::Table("primanjaTrezor"), layout);
    });
    return rows;
}

QString ExportObrazac4Workbook(TPodaciF& podaci, Obrazac4Layout layout, const PppPdPlaces& places)
{
    // Checked before the query, so nothing is read for a missing template; the overload called
    // next repeats the check for callers that come to it directly.
    if (const QString missing = Obrazac4TemplateMissing(places); !missing.isEmpty())
        throw workbook::Error(missing);
    return ExportObrazac4Workbook(podaci, layout, places, ReadObrazac4(*podaci.Godina, QStringLiteral("primanjaTrezor"), layout));
}

QString ExportObrazac4Workbook(TPodaciF&, Obrazac4Layout layout, const PppPdPlaces& places, const QList<QVariantList>& rows)
{
    if (const QString missing = Obrazac4TemplateMissing(places); !missing.isEmpty())
        throw workbook::Error(missing);
    workbook::Workbook wb = workbook::Workbook::openTemplate(
        core::resolvePath(core::joinPath(places.templates, QString::fromLatin1(kObrazac4Template))));
    workbook::Sheet& s = wb.sheet(1);
    for (int r = 5; r <= 7; ++r)   // D5 .. D7
        s.setText(r, 4, QString());
    int r = kObrazac4FirstRow;
    for (const QVariantList& row : rows) {
        for (int c = 0; c < 7; ++c)   // B .. H
            s.setText(r, 2 + c, row[c].toString());
        s.setNumber(r, 9, row[7].toDouble());   // I
        s.setText(r, 10, row[8].toString());    // J
        s.setText(r, 11, row[9].toString());    // K
        ++r;
    }
    const char* name = layout == Obrazac4Layout::PerPerson ? "Obrazac4.xlsx"
                       : layout == Obrazac4Layout::Detail  ? "Obrazac4_bez_sumiranja.xlsx"
                                                           : "Obrazac4_rekapitulacija.xlsx";
    return SaveReturnWorkbook(wb, places.output, QString::fromLatin1(name));
}

} // namespace returns
