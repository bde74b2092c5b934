#pragma once
// The picker protocol of the code-list window: a caller names what it wants in
// UniverMode, "Prenos" copies the chosen row's values into the answer
// variables by that mode and closes the picker with OK. QtCore only.
#include <QString>
#include <QStringList>
#include "platform/core/Currency.h"

namespace db {
class Dataset;
}

namespace codelists {

extern QString UniverMode;     // set by every caller before the picker shows
extern QString UniverCode;     // the chosen code (a name or a sum in some modes)
extern QString UniverValue2;   // second value of the modes that give one
extern QString UniverValue6;   // the code in mode "vrpromena u blg"
extern QString UniverFilter;   // extra condition of the materials and work-unit lists
extern double UniverRate;      // tax percentage in mode "porez u racun"
extern core::Currency UniverAmount;   // difference in mode "analitika u gk"

// One entry of the mode table.
struct PickerMode {
    enum Special { None, Rate, Amount, Value6, ChequeSum };
    PickerMode(QStringList m, QString d, QString c, QString v2, Special sp = None)
        : modes(std::move(m)), dataset(std::move(d)), codeField(std::move(c)), value2Field(std::move(v2)), special(sp)
    {
    }
    QStringList modes;     // the mode strings, compared exactly
    QString dataset;       // qualified name of the dataset read; "*" the bound one; empty: none
    QString codeField;     // field copied into UniverCode; empty: UniverCode unchanged
    QString value2Field;   // field copied into UniverValue2
    Special special = None;
};
const QList<PickerMode>& PickerModes();
// The entry of a mode, nullptr when no entry names it.
const PickerMode* FindPickerMode(const QString& mode);

// Answers the request of UniverMode from the datasets (bound: the picker's
// own); false when no entry names the mode (the picker then stays open).
bool AnswerPicker(const QString& mode, db::Dataset* bound);

} // namespace codelists
