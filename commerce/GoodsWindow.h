#pragma once
// What the goods-document window asks of its data, without widgets: the
// window's modes by caption, the search of the header list, the date order of
// a line against the other direction's documents.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include "commerce/GoodsTables.h"

namespace db {
class Database;
class Dataset;
}

namespace commerce {

// A mode of the goods-document window: the menu command that opens it.
struct GoodsWindowMode {
    GoodsKind kind;
    QString item;            // component name of the menu item, "N2Kalkulacijaulaza1"
    QString caption;         // window caption, "Kalkulacija ulaza"
    QStringList linkedKinds; // entries of the linked-kind list
    bool purchaseReadOnly;   // issue kinds
    int help;                // help context, 0: none
};
const QList<GoodsWindowMode>& GoodsWindowModes();

// The answer of the dispatch picker: the dispatch's warehouse and number.
struct DispatchPick {
    QString warehouse;
    qint64 number = 0;
};
const GoodsWindowMode* GoodsWindowModeOf(const QString& caption);

// The header list's search: the kind always, and with a text the number
// ("Broj dok.": Broj, "Broj knji.": Broj kjnizenja) it names. A text that is
// no whole number lists nothing.
void FilterGoodsHeaders(db::Dataset& headers, const QString& kindText, bool bookingNumber, const QString& text);

// A line dated before a document of the other direction that holds the same
// article in the warehouse is refused: receipts before the latest issue
// ("Ne mozete pre izlaza uneti ulaz"), issues before the latest receipt ("Ne
// mozete pre ulaza uneti izlaz"). Empty when the date is in order. Every kind
// counts, levelling orders included.
QString LineDateRefusal(db::Database& godina, const QString& warehouse, const QString& article, QDate date,
                        bool receipt);

// The report window's print of one goods document: a command of the
// commercial reports, run by F10 of the goods-document and levelling windows
// once the report views DM and DD stand on the document (PrintGoodsDocument).
inline const QString kPrintGoodsDocumentCommand = QStringLiteral("IspisDokumentaRobnoMaterijalnog");

} // namespace commerce
