#pragma once
// The workbook of one goods document ("Izvoz u Excel (pregled)"): its kind and
// number as the title, then one row per line with code, name, quantity and
// the two prices as the window shows them. Rules only.
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/workbook/Workbook.h"

namespace commerce {

// One line as shown: code, name, quantity, purchase price, selling price.
using ShownLine = QStringList;

workbook::Workbook GoodsDocumentWorkbook(const QString& title, const QList<ShownLine>& lines);

} // namespace commerce
