#pragma once
// What the code-list window hands back when a code is picked. QtCore only.
#include <QString>
#include "platform/core/Currency.h"

namespace shell {

// What the code-list window hands back when a code is picked ("Prenos"), by
// the picker's mode; returned by value to the one who asked.
struct PickerAnswer {
    QString code;            // the chosen code (a name or a sum in some modes)
    QString value2;          // second value of the modes that give one
    QString value6;          // the code in mode "vrpromena u blg"
    double rate = 0;         // tax percentage in mode "porez u racun"
    core::Currency amount;   // difference in mode "analitika u gk"
};

} // namespace shell
