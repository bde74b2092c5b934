#pragma once
// What the calculation of a benefit line reads besides the line: the month's
// constants, the employee's inputs, the average of earlier pay, the unions of
// the employee and the creditors' names. A run reads the constants, the unions,
// the memberships and the creditors once (TBenefitDM::RunCache); a single post
// reads them from the files.
#include <QHash>
#include <QList>
#include <QMultiHash>
#include "hr/BenefitDM.h"

namespace hr {

struct BenefitRunCache {
    struct Konst {
        BenefitKonst values;
        bool mvj = false;
    };
    struct Employee {
        BenefitEmployee inputs;
        QString rj;   // Sifra radne jedinice
    };
    struct Union {
        QString name, account;
        Num percent;
    };

    // The constants of exactly the month and year; nullptr when the month has none.
    static const Konst* konstOf(TBenefitDM::RunCache* c, db::Database& firma, int month, int year);
    static Employee employeeOf(TBenefitDM::RunCache* c, TPodaciF& p, const QString& code);
    static EarlierPay earlierPay(db::Database& firma, const QString& code, int year, int month, std::optional<BenefitKind> kind);
    // The unions of the employee's memberships, in the order of the union list.
    static QList<Union> unionsOf(TBenefitDM::RunCache* c, TPodaciF& p, const QString& code);
    static QString bankName(TBenefitDM::RunCache* c, TPodaciF& p, const QString& bank);
};

struct TBenefitDM::RunCache {
    QHash<QPair<int, int>, std::optional<BenefitRunCache::Konst>> konst;
    bool unionsRead = false;
    QList<QPair<QString, BenefitRunCache::Union>> unions;   // by code, in list order
    QMultiHash<QString, QString> memberships;               // employee -> union code
    QHash<QString, QString> banks;
    // the work places' week and the local communities' rates
    bool placesRead = false;
    QHash<QString, WeekHours> places;
    QHash<QString, Num> communities;
    QHash<QString, BenefitRunCache::Employee> employees;
    qint64 headerRecord = 0;   // the run's own header, as read
    QList<QVariant> headerRow;
};

} // namespace hr
