#pragma once
// The picker protocol of the code-list window: a caller names what it wants
// in the program's picker mode (UniverMode()), "Prenos" answers by that mode
// with the chosen row's values (a PickerAnswer, returned by value) and closes
// the picker with OK. QtCore only.
#include <optional>
#include <QString>
#include <QStringList>
#include "platform/core/Currency.h"
#include "shell/PickerAnswer.h"

namespace db {
class Dataset;
}

namespace codelists {

using shell::PickerAnswer;

// The current program's picker mode and the extra condition of the materials
// and work-unit lists (shell::Program::pickerMode, pickerFilter).
QString& UniverMode();
QString& UniverFilter();

// One entry of the mode table.
struct PickerMode {
    enum Special { None, Rate, Amount, Value6, ChequeSum };
    PickerMode(QStringList m, QString d, QString c, QString v2, Special sp = None)
        : modes(std::move(m)), dataset(std::move(d)), codeField(std::move(c)), value2Field(std::move(v2)), special(sp)
    {
    }
    QStringList modes;     // the mode strings, compared exactly
    QString dataset;       // qualified name of the dataset read; "*" the bound one; empty: none
    QString codeField;     // field answered as the code; empty: no code
    QString value2Field;   // field answered as the second value
    Special special = None;
};
const QList<PickerMode>& PickerModes();
// The entry of a mode, nullptr when no entry names it.
const PickerMode* FindPickerMode(const QString& mode);

// Answers the request of a mode from the datasets (bound: the picker's own);
// none when no entry names the mode or its list is not open (the picker then
// stays open).
std::optional<PickerAnswer> AnswerPicker(const QString& mode, db::Dataset* bound);

} // namespace codelists
