#pragma once
// The Treasury form 4 workbooks: primanjaTrezor laid out in a copy of our
// template Obrasci/3_13_Obrazac_ZapFinansije.xlsx (summed per person and code,
// line by line, or summed per code), from row 13 down, saved under a free name
// in the program's folder Obrazac4 and opened for the user. The template is
// never written.
#include <functional>
#include <QList>
#include <QString>
#include <QVariantList>
#include "returns/PppPdWorkbook.h"

class TPodaciF;
namespace db {
class Database;
}

namespace returns {

inline constexpr const char* kObrazac4Template = "3_13_Obrazac_ZapFinansije.xlsx";
inline constexpr int kObrazac4FirstRow = 13;

enum class Obrazac4Layout {
    PerPerson,   // "Obrazac 4 (poslednji popunjeni)"
    Detail,      // "Obrazac 4 bez sumiranja (poslednji popunjeni)"
    Recap,       // "Obrazac 4 rekapitulacija (poslednji popunjeni)"
};

// The program's Obrasci, and its folder Obrazac4 for the workbooks.
PppPdPlaces DefaultObrazac4Places();

// The message naming the template when it is not there; empty when it is.
QString Obrazac4TemplateMissing(const PppPdPlaces& places);

// The rows of the layout from `table` of `db` (primanjaTrezor, or
// alias."primanjaTrezor" of a year attached to another connection): B..H
// texts, I the amount, J, K texts.
QList<QVariantList> ReadObrazac4(db::Database& db, const QString& table, Obrazac4Layout layout);

// A fill and the rows of the layout read back in the fill's own write
// (FillThenRead): what the workbook of the fill lays out. Throws the error that
// stopped either; then nothing of the fill is stored.
QList<QVariantList> FillObrazac4AndRead(TPodaciF& podaci, Obrazac4Layout layout, const std::function<void()>& fill);

// Fills a copy of the template with `rows` of the layout and hands it over;
// returns its path. Throws the error that stopped it (workbook::Error).
QString ExportObrazac4Workbook(TPodaciF& podaci, Obrazac4Layout layout, const PppPdPlaces& places,
                               const QList<QVariantList>& rows);
// The same for the layout of what the year's primanjaTrezor holds now.
// Throws the error that stopped it (workbook::Error, db::Error).
QString ExportObrazac4Workbook(TPodaciF& podaci, Obrazac4Layout layout, const PppPdPlaces& places);

} // namespace returns
